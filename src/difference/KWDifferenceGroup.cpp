#include "difference/KWDifferenceGroup.h"

#include "base/KWLocalization.h"
#include "difference/KWCellStateValueCombiner.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWObject.h"

namespace kw {
namespace {

std::string displayForm(const Value& value) {
  if (value.isAbsent())
    return std::string(KWValueNotSet);
  if (auto text = kwDisplayStringOf(value))
    return *text;
  return value.description();
}

} // namespace

std::shared_ptr<KWDifferenceGroup> KWDifferenceGroup::make(std::optional<std::string> title,
                                                           KWDifferenceList children) {
  auto group = std::make_shared<KWDifferenceGroup>();
  group->setTitle(std::move(title));
  group->setChildren(std::move(children));
  return group;
}

std::shared_ptr<KWDifferenceGroup> KWDifferenceGroup::make(KWRowKind kind,
                                                           KWDifferenceList children) {
  auto group = make(KWLocalizedString(KWRowKindTitle(kind)), std::move(children));
  group->setRowKind(kind);
  return group;
}

KWDifferenceRef KWDifferenceGroup::newInstance() const {
  return std::make_shared<KWDifferenceGroup>();
}

KWDifferenceRef KWDifferenceGroup::copy() const {
  // Of the concrete class, so a copy applies its changes the way the original does.
  auto result = std::static_pointer_cast<KWDifferenceGroup>(newInstance());
  copyBaseFieldsTo(*result);
  result->setChildren(children());
  return result;
}

void KWDifferenceGroup::setChildren(std::optional<KWDifferenceList> children) {
  KWDifferenceBase::setChildren(std::move(children));
  // Aliasing pointer: shares ownership with this node, points at its parent interface.
  std::shared_ptr<KWDifferenceParent> self;
  if (auto owner = weak_from_this().lock())
    self = std::shared_ptr<KWDifferenceParent>(owner, static_cast<KWDifferenceParent*>(this));
  else
    cachesMarkedState_ = false; // children cannot report to us
  if (this->children())
    for (const KWDifferenceRef& child : *this->children()) {
      if (!child)
        continue;
      auto previous = child->parent();
      if (previous && previous != self)
        previous->stopCachingMarkedState();
      if (auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(child);
          group && !group->cachesMarkedState_)
        cachesMarkedState_ = false;
      child->setParent(self);
    }
  invalidateMarkedState();
}

int64_t KWDifferenceGroup::markedState() const {
  if (cachesMarkedState_ && cachedMarkedState_)
    return *cachedMarkedState_;
  KWCellStateValueCombiner combiner;
  if (children())
    for (const KWDifferenceRef& child : *children()) {
      if (!child)
        continue;
      combiner.addState(child->markedState());
      // Once mixed the result cannot change; stop early, large fonts have wide groups.
      if (combiner.combinedState() == -1)
        break;
    }
  if (cachesMarkedState_)
    cachedMarkedState_ = combiner.combinedState();
  return combiner.combinedState();
}

void KWDifferenceGroup::invalidateMarkedState() {
  // Always climb: an ancestor may hold a mark computed without asking this group (it stopped
  // at an earlier mixed child), so an empty cache here says nothing about theirs.
  cachedMarkedState_.reset();
  if (auto p = parent())
    p->invalidateMarkedState();
}

void KWDifferenceGroup::stopCachingMarkedState() {
  cachesMarkedState_ = false;
  cachedMarkedState_.reset();
  if (auto p = parent())
    p->stopCachingMarkedState();
}

void KWDifferenceGroup::setMarkedState(int64_t state) {
  announceMarkedState(KWObservationPhase::WillChange, state);
  if (children()) {
    // A copy of the list: an observer may replace the children while we set them.
    const KWDifferenceList list = *children();
    ChildMarkCounts counts;
    for (const KWDifferenceRef& child : list)
      if (child)
        counts.add(child->markedState(), 1);
    markingCounts_ = counts;
    for (const KWDifferenceRef& child : list) {
      if (!child)
        continue;
      markingChild_ = child.get();
      markingChildState_ = child->markedState();
      child->setMarkedState(state);
      // Also for a child that does not report to its parent (an informational line).
      countMarkingChild();
    }
    markingCounts_.reset();
    markingChild_ = nullptr;
    // Counted, not walked: an observer may have replaced children meanwhile.
    cachedMarkedState_.reset();
  }
  if (KWObservationRegistry::shared().hasObservers(observationIdentity(), KWMarkedStateKey))
    announceMarkedState(KWObservationPhase::DidChange, markedState());
  if (auto p = parent())
    p->updateMarkedState();
}

void KWDifferenceGroup::announceRecomputed() {
  // Recomputing walks the subtree; skip it when nobody listens.
  if (!KWObservationRegistry::shared().hasObservers(observationIdentity(), KWMarkedStateKey))
    return;
  const int64_t state = markedState();
  announceMarkedState(KWObservationPhase::WillChange, state);
  announceMarkedState(KWObservationPhase::DidChange, state);
}

void KWDifferenceGroup::ChildMarkCounts::add(int64_t state, long delta) {
  long& count = state == KWMarkedStateOn ? on : state == KWMarkedStateOff ? off : mixed;
  count += delta;
}

int64_t KWDifferenceGroup::ChildMarkCounts::combined() const {
  // As KWCellStateValueCombiner: the common state, -1 once two differ, 0 for none.
  if (mixed > 0 || (on > 0 && off > 0))
    return KWMarkedStateMixed;
  return on > 0 ? KWMarkedStateOn : KWMarkedStateOff;
}

// The child being marked reports each change below it on its way up, before it is done: its
// count is replaced by its mark as it stands now.
void KWDifferenceGroup::countMarkingChild() {
  const int64_t now = markingChild_->markedState();
  markingCounts_->add(markingChildState_, -1);
  markingCounts_->add(now, 1);
  markingChildState_ = now;
}

void KWDifferenceGroup::updateMarkedState() {
  invalidateMarkedState();
  if (markingCounts_ && markingChild_) {
    countMarkingChild();
    if (cachesMarkedState_)
      cachedMarkedState_ = markingCounts_->combined();
  }
  announceRecomputed();
  if (auto p = parent())
    p->updateMarkedState();
}

std::optional<std::string> KWDifferenceGroup::leftValueDisplayString() const {
  return displayForm(leftValue());
}

std::optional<std::string> KWDifferenceGroup::rightValueDisplayString() const {
  return displayForm(rightValue());
}

void KWDifferenceGroup::useLeft() {
  if (rightValue().isAbsent() && leftValue().isPresent() && key()) {
    // The whole sub-object exists only in the working copy: take it over as one value.
    Value copied = leftValue().copy();
    if (copied.isPresent())
      if (const KWObjectRef& target = rightObject_.objectValue())
        target->setValueForKey(copied, *key());
    return;
  }
  for (const KWDifferenceRef& child : childrenInApplyOrder(true))
    if (child)
      child->useLeft();
}

void KWDifferenceGroup::useRight() {
  for (const KWDifferenceRef& child : childrenInApplyOrder(false))
    if (child)
      child->useRight();
}

bool KWDifferenceGroup::applyMarkedStateOfDifference(const KWDifferenceBase& other) {
  if (!isEqualToDifference(other) || !children() || !other.children())
    return false;
  // Copies: applying marks notifies observers, which must not invalidate our iteration.
  const KWDifferenceList mine = *children();
  const KWDifferenceList theirs = *other.children();
  if (mine.empty())
    return true;
  auto takes = [](const KWDifferenceRef& node, const KWDifferenceRef& from) {
    return node && from && node->applyMarkedStateOfDifference(*from);
  };
  size_t i = 0;
  size_t j = 0;
  while (j < theirs.size()) {
    const KWDifferenceRef& a = mine[i];
    const KWDifferenceRef& b = theirs[j];
    ++i;
    if (takes(a, b)) {
      ++j;
    } else {
      bool matched = false;
      // A later child of ours may stand for b (the old tree lacks our earlier children) ...
      for (size_t k = i; k < mine.size(); ++k)
        if (takes(mine[k], b)) {
          i = k + 1;
          ++j;
          matched = true;
          break;
        }
      if (!matched) {
        // ... or a later child of theirs for a (the old tree had extra children).
        ++j;
        for (size_t m = j; m < theirs.size(); ++m)
          if (takes(a, theirs[m])) {
            j = m + 1;
            break;
          }
      }
    }
    if (i >= mine.size())
      break;
  }
  return true;
}

std::string KWDifferenceGroup::descriptionIndent(int32_t depth) const {
  std::string text = KWDifferenceBase::description() + "\n";
  if (!children())
    return text;
  const std::string tabs(depth < 0 ? 0 : size_t(depth) + 1, '\t');
  for (const KWDifferenceRef& child : *children()) {
    if (!child)
      continue;
    text += tabs;
    if (auto group = std::dynamic_pointer_cast<KWDifferenceGroup>(child))
      text += group->descriptionIndent(depth + 1);
    else
      text += child->description() + "\n";
  }
  return text;
}

} // namespace kw
