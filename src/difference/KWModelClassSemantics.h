#pragma once
// The per-class table behind KWModelSemantics: which model classes define their own equality,
// similarity, display text or group title. Internal to the difference engine.

#include <optional>
#include <string>

namespace kw {

class KWObject;
struct KWClassInfo;

struct KWClassSemantics {
  // Called after the kind test has passed.
  bool (*equal)(const KWObject& receiver, const KWObject& other) = nullptr;
  bool (*similar)(const KWObject& receiver, const KWObject& other) = nullptr;
  std::optional<std::string> (*display)(const KWObject& object) = nullptr;
  std::optional<std::string> (*groupTitle)(const KWObject& object) = nullptr;
  // The other object must be of the receiver's class (instead of the receiver of the other's).
  bool reversedKindTest = false;
};

// The class's own entry (not inherited ones); null when it has none.
const KWClassSemantics* kwClassSemanticsFor(const KWClassInfo& cls);
// Classes without an equality of their own whose properties hold objects that have one: they
// are compared property by property with the engine's equality instead of the model's.
bool kwClassHoldsComparedObjects(const KWClassInfo& cls);
// A custom parameter whose value is a list.
bool kwObjectHasValueList(const KWObject& object);

} // namespace kw
