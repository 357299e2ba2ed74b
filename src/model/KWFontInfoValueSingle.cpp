#include "model/KWFontInfoValueSingle.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWFontInfoValueSingle::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("key", kwField(&KWFontInfoValueSingle::key));
    t.add("value", kwField(&KWFontInfoValueSingle::value));
    return t;
  }();
  static const KWClassInfo info{"KWFontInfoValueSingle", nullptr, &table};
  return info;
}

KWObjectRef KWFontInfoValueSingle::copy() const {
  auto c = std::make_shared<KWFontInfoValueSingle>(*this);
  return c;
}

} // namespace kw
