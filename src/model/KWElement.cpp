/*
 * Builds the element base's property table once, holding only the derived layer key, which reads
 * layer() through the non-owning link; the info has no record.
 */
#include "model/KWElement.h"

#include "model/KWLayer.h"
#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWElement::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("layer", kwDerived<KWElement>([](const KWElement& e) { return e.layer(); }));
    return t;
  }();
  static const KWClassInfo info{"KWElement", nullptr, &table};
  return info;
}

} // namespace kw
