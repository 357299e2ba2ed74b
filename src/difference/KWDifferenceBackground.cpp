#include "difference/KWDifferenceBackground.h"

#include "model/KWObject.h"

namespace kw {
namespace {

// True when the whole background was written (or removed) into `target`.
bool applyWhole(const Value& source, const Value& existing, const Value& target) {
  // A copy of the group (a filtered tree) has no objects: its children then do the work.
  const KWObjectRef& layer = target.objectValue();
  if (!layer || (source.isPresent() && existing.isPresent()))
    return false;
  layer->setValueForKey(source.copy(), "background");
  return true;
}

} // namespace

// Not the group's own rule for a value on one side only: without objects it would do nothing.
void KWDifferenceBackground::useLeft() {
  if (!applyWhole(leftValue(), rightValue(), rightObject()))
    for (const KWDifferenceRef& child : childrenInApplyOrder(true))
      child->useLeft();
}

void KWDifferenceBackground::useRight() {
  if (!applyWhole(rightValue(), leftValue(), leftObject()))
    for (const KWDifferenceRef& child : childrenInApplyOrder(false))
      child->useRight();
}

KWDifferenceBackgroundPresence::KWDifferenceBackgroundPresence(Value leftLayer, Value rightLayer,
                                                               Value leftBackground,
                                                               Value rightBackground)
    : KWDifferenceKeyValue(std::string("background"), std::move(leftLayer), std::move(rightLayer),
                           std::move(leftBackground), std::move(rightBackground), KWChangeChange) {
  setTitle(std::string("background"));
  setType(KWDifferenceTypeKeyValue);
  setChange(leftValue().isAbsent() ? KWChangeInsert : KWChangeDelete);
}

KWDifferenceRef KWDifferenceBackgroundPresence::newInstance() const {
  return std::make_shared<KWDifferenceBackgroundPresence>();
}

void KWDifferenceBackgroundPresence::useLeft() {
  applyWhole(leftValue(), rightValue(), rightObject());
}

void KWDifferenceBackgroundPresence::useRight() {
  applyWhole(rightValue(), leftValue(), leftObject());
}

} // namespace kw
