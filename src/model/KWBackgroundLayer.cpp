/*
 * Registers the background layer as a block record of the layer's stored fields, swaps its key
 * table for one with a single derived foreground entry, and resolves component masters through the
 * foreground layer.
 */
#include "model/KWBackgroundLayer.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWBackgroundLayer::staticClassInfo() {
  static const KWRecordFields record = [] {
    auto r =
        kwRecord<KWBackgroundLayer>("background layer", KWRecordLayout::Block, storedFields(false));
    // Key access to the stored fields is the layer's own.
    r.properties = KWPropertyTable();
    r.properties.add("foreground", kwDerived<KWBackgroundLayer>(
                                       [](const KWBackgroundLayer& l) { return l.foreground(); }));
    return r;
  }();
  static const KWClassInfo info{"KWBackgroundLayer", &KWLayer::staticClassInfo(),
                                &record.properties, &record};
  return info;
}

void KWBackgroundLayer::setForeground(const std::shared_ptr<KWLayer>& layer) {
  foreground_ = layer;
}

// With a live foreground, components drawn in the background resolve against the foreground's
// master; when foreground() answers null, the layer's own answer is used.
std::string KWBackgroundLayer::masterIdForComponents() const {
  auto f = foreground();
  return f ? f->masterIdForComponents() : KWLayer::masterIdForComponents();
}

KWObjectRef KWBackgroundLayer::copy() const {
  return kwCopy(*this);
}

} // namespace kw
