/*
 * Carries the behaviour every difference node shares: descriptions for logging, shallow copies
 * that keep the concrete class, the order children are applied in, and check-mark changes.
 * Applying marked parts walks down the tree. A fully ticked node is applied whole through useLeft
 * or useRight, and a mixed one passes the call to its children in childrenInApplyOrder. Setting a
 * mark announces it and tells the parent to recompute its own.
 */
#include "difference/KWDifferenceBase.h"

#include "base/KWLog.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace kw {

std::string KWDescriptionOrNull(const std::optional<std::string>& text) {
  return text ? *text : std::string("(null)");
}

// Demangles the dynamic type name and falls back to the raw mangled name when demangling fails,
// then drops everything up to the last "::", so kw::KWDifferenceColor reads KWDifferenceColor.
std::string KWDifferenceBase::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos)
    name.erase(0, colon + 2);
  return name;
}

std::string KWDifferenceBase::description() const {
  const int64_t state = markedState();
  // Only states 0 and 1 get their own marks; every other state, mixed included, shows as the dash.
  const char* mark = state == 0 ? " " : state == 1 ? "√" : "–";
  char identity[32];
  std::snprintf(identity, sizeof identity, "%p", observationIdentity());
  return "<" + className() + " " + identity + "> (" + mark + ") " + KWDescriptionOrNull(title_);
}

KWDifferenceRef KWDifferenceBase::newInstance() const {
  return std::make_shared<KWDifferenceBase>();
}

// Parent, children and the check mark are not copied here; copy() hands over the children itself.
void KWDifferenceBase::copyBaseFieldsTo(KWDifferenceBase& target) const {
  target.title_ = title_;
  target.type_ = type_;
  target.rowKind_ = rowKind_;
  target.key_ = key_;
  target.leftValue_ = leftValue_;
  target.rightValue_ = rightValue_;
}

KWDifferenceRef KWDifferenceBase::copy() const {
  KWDifferenceRef result = newInstance();
  // A subclass that forgot newInstance() would silently turn into its base class.
  if (typeid(*result) != typeid(*this))
    throw std::logic_error(className() + " must override newInstance()");
  copyBaseFieldsTo(*result);
  // The children are handed over as the same node pointers; nothing here copies the child nodes
  // themselves.
  result->setChildren(children_);
  return result;
}

KWDifferenceList KWDifferenceBase::childrenInApplyOrder(bool left) const {
  if (!children())
    return {};
  // Example: children A, B, C where only B removes become C, B, A when reversed, then B, C, A.
  // stable_partition keeps the reversed order inside each part, and null children land in the
  // later part.
  KWDifferenceList ordered(children()->rbegin(), children()->rend());
  std::stable_partition(ordered.begin(), ordered.end(), [left](const KWDifferenceRef& child) {
    return child && child->removesWhenApplied(left);
  });
  return ordered;
}

bool KWDifferenceBase::removesWhenApplied(bool) const {
  return false;
}

void KWDifferenceBase::useLeftIfMarked() {
  const int64_t state = markedState();
  if (state == 0)
    return;
  // State 1 applies the whole subtree at once through the subclass's useLeft. Any other non-zero
  // state falls through to the children, so a mixed node is never applied itself.
  if (state == 1) {
    KWLog("-[KWDifferenceBase useLeftIfMarked]", "Using left of " + description());
    useLeft();
    return;
  }
  // Mixed: descend. Last child first, like useLeft, so that list positions stay valid when
  // several ticked list nodes of one list are applied.
  for (const KWDifferenceRef& child : childrenInApplyOrder(true))
    if (child)
      child->useLeftIfMarked();
}

void KWDifferenceBase::useRightIfMarked() {
  const int64_t state = markedState();
  if (state == 0)
    return;
  if (state == 1) {
    KWLog("-[KWDifferenceBase useRightIfMarked]", "Using right of " + description());
    useRight();
    return;
  }
  for (const KWDifferenceRef& child : childrenInApplyOrder(false))
    if (child)
      child->useRightIfMarked();
}

std::optional<std::string> KWDifferenceBase::leftValueDisplayString() const {
  return std::nullopt;
}

std::optional<std::string> KWDifferenceBase::rightValueDisplayString() const {
  return std::nullopt;
}

void KWDifferenceBase::useLeft() {}

void KWDifferenceBase::useRight() {}

bool KWDifferenceBase::applyMarkedStateOfDifference(const KWDifferenceBase&) {
  return false;
}

// Key and the two values are not compared, so two nodes with the same class, title and type count
// as equal whatever they point at.
bool KWDifferenceBase::isEqualToDifference(const KWDifferenceBase& other) const {
  return typeid(*this) == typeid(other) && title_ == other.title_ && type_ == other.type_;
}

void KWDifferenceBase::announceMarkedState(KWObservationPhase phase, int64_t state) const {
  KWObservationRegistry::shared().announce(observationIdentity(), KWMarkedStateKey, phase,
                                           Value(state));
}

void KWDifferenceBase::setMarkedState(int64_t state) {
  // Both announcements carry the new state and bracket the store.
  announceMarkedState(KWObservationPhase::WillChange, state);
  storeMarkedState(state);
  // Before the announcement, so an observer reading an ancestor's mark sees the new one.
  if (auto p = parent())
    p->invalidateMarkedState();
  announceMarkedState(KWObservationPhase::DidChange, state);
}

} // namespace kw
