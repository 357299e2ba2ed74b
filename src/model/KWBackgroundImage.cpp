#include "model/KWBackgroundImage.h"

#include "model/KWPropertyBuilders.h"

namespace kw {

const KWClassInfo& KWBackgroundImage::staticClassInfo() {
  static const KWPropertyTable table = [] {
    KWPropertyTable t;
    t.add("imagePath", kwField(&KWBackgroundImage::imagePath));
    t.add("alpha", kwAccessor<KWBackgroundImage>([](const KWBackgroundImage& i) { return i.alpha; },
                                                 [](KWBackgroundImage& i, const Value& v) {
                                                   i.alpha = v.isPresent() ? v.integerValue() : 50;
                                                 }));
    t.add("crop", kwField(&KWBackgroundImage::crop));
    return t;
  }();
  static const KWClassInfo info{"KWBackgroundImage", &KWTransformableElement::staticClassInfo(),
                                &table};
  return info;
}

KWObjectRef KWBackgroundImage::copy() const {
  auto c = std::make_shared<KWBackgroundImage>();
  copyTransformTo(*c);
  c->imagePath = imagePath;
  c->alpha = alpha;
  c->crop = crop;
  return c;
}

} // namespace kw
