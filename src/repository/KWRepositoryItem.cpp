/*
 * Outline items: a changed file or a directory, each with a git delta type, a path, an optional
 * old path and optional difference roots. setDifferences observes each root's marked state and
 * re-announces every change under the item's own identity, so a row can follow marks changed
 * deeper in the tree. markedState combines the roots' marks and setMarkedState pushes one mark to
 * all of them. Copies are created through the virtual newInstance and filled by copyFieldsTo, so
 * each copy keeps its subclass. Path and child changes are announced as WillChange/DidChange pairs
 * around the assignment.
 */
#include "repository/KWRepositoryItem.h"

#include "difference/KWCellStateValueCombiner.h"

#include <cstdio>

namespace kw {

void KWRepositoryItem::setPath(std::string path) {
  // WillChange comes before the assignment and carries no value; DidChange follows it with the new
  // file name.
  KWObservationRegistry::shared().announce(this, "fileName", KWObservationPhase::WillChange, {});
  path_ = std::move(path);
  KWObservationRegistry::shared().announce(this, "fileName", KWObservationPhase::DidChange,
                                           Value(fileName()));
}

std::string KWRepositoryItem::fileName() const {
  // "fonts/Sans.glyphs" gives "Sans.glyphs", a path without a slash is returned whole, and
  // "fonts/" gives "".
  size_t slash = path_.find_last_of('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void KWRepositoryItem::setDifferences(std::optional<KWDifferenceList> differences) {
  // Dropping the old tokens first means roots from the previous list stop relaying before the new
  // list is observed.
  differenceObservations_.clear();
  differences_ = std::move(differences);
  if (!differences_)
    return;
  for (const auto& node : *differences_) {
    if (!node)
      continue;
    // Re-announce our own mark without a value: observers read markedState() themselves.
    differenceObservations_.push_back(KWObserve(
        node->observationIdentity(), KWMarkedStateKey,
        [this](const void*, std::string_view, KWObservationPhase phase, const Value&) {
          // The phase is forwarded unchanged, so each change of a root's mark reaches the item's
          // observers as a WillChange/DidChange pair.
          KWObservationRegistry::shared().announce(this, KWMarkedStateKey, phase, Value());
        }));
  }
}

int64_t KWRepositoryItem::markedState() const {
  KWCellStateValueCombiner combiner;
  if (differences_)
    for (const auto& node : *differences_)
      if (node)
        combiner.addState(node->markedState());
  return combiner.combinedState();
}

// Without differences the call does nothing, so markedState stays as it was.
void KWRepositoryItem::setMarkedState(int64_t state) {
  if (!differences_)
    return;
  for (const auto& node : *differences_)
    if (node)
      node->setMarkedState(state);
}

KWRepositoryItemRef KWRepositoryItem::newInstance() const {
  return std::make_shared<KWRepositoryItem>();
}

void KWRepositoryItem::copyFieldsTo(KWRepositoryItem& target) const {
  target.deltaType_ = deltaType_;
  target.path_ = path_;
  target.oldPath_ = oldPath_;
  // Going through setDifferences gives the copy its own observations of the same nodes rather than
  // sharing the original's tokens.
  target.setDifferences(differences_);
}

KWRepositoryItemRef KWRepositoryItem::copy() const {
  KWRepositoryItemRef item = newInstance();
  copyFieldsTo(*item);
  return item;
}

std::string KWRepositoryItem::description() const {
  char head[64];
  // The header is limited to 64 bytes, including the terminator.
  std::snprintf(head, sizeof head, "<%s %p>", isLeaf() ? "KWRepositoryFile" : "KWRepositoryItem",
                static_cast<const void*>(this));
  return std::string(head) + "  " + std::to_string(deltaType_) + "  '" + path_ + "' ('" +
         oldPath_.value_or("(null)") + "')";
}

KWRepositoryItemRef KWRepositoryFile::newInstance() const {
  return std::make_shared<KWRepositoryFile>();
}

void KWRepositoryDirectory::addChild(KWRepositoryItemRef child) {
  // Appending to a copy and handing it to setChildren makes the append announce "count" like any
  // other replacement.
  KWRepositoryItemList children = children_;
  children.push_back(std::move(child));
  setChildren(std::move(children));
}

void KWRepositoryDirectory::setChildren(KWRepositoryItemList children) {
  KWObservationRegistry::shared().announce(this, "count", KWObservationPhase::WillChange, {});
  children_ = std::move(children);
  KWObservationRegistry::shared().announce(this, "count", KWObservationPhase::DidChange,
                                           Value(children_.size()));
}

KWRepositoryItemRef KWRepositoryDirectory::newInstance() const {
  return std::make_shared<KWRepositoryDirectory>();
}

KWRepositoryItemRef KWRepositoryDirectory::copy() const {
  // The children vector is copied, but it holds the same child objects.
  auto item = std::make_shared<KWRepositoryDirectory>();
  copyFieldsTo(*item);
  item->children_ = children_;
  return item;
}

std::string KWRepositoryDirectory::description() const {
  std::string text = KWRepositoryItem::description();
  // The base description writes "KWRepositoryItem" here, exactly 16 characters after the '<',
  // because isLeaf() is false for a directory.
  text.replace(1, 16, "KWRepositoryDirectory");
  text += "  (";
  for (size_t i = 0; i < children_.size(); ++i)
    text += (i ? ", " : "") + children_[i]->description();
  return text + ")";
}

} // namespace kw
