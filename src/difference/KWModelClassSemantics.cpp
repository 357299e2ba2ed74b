#include "difference/KWModelClassSemantics.h"

#include "model/KWCustomParameter.h"

namespace kw {

const KWClassSemantics* kwClassSemanticsFor(const KWClassInfo&) {
  return nullptr;
}

bool kwClassHoldsComparedObjects(const KWClassInfo&) {
  return false;
}

bool kwObjectHasValueList(const KWObject& object) {
  auto* parameter = dynamic_cast<const KWCustomParameter*>(&object);
  return parameter && parameter->hasValueList();
}

} // namespace kw
