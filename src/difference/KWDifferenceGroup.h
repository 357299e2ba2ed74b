#pragma once
// An inner node. It owns its children and is their parent; its check mark is always the
// combination of theirs and is announced to observers whenever one of them changes.

#include "difference/KWDifferenceBase.h"

namespace kw {

class KWDifferenceGroup : public KWDifferenceBase, public KWDifferenceParent {
public:
  KWDifferenceGroup() = default;
  // Must be owned by a std::shared_ptr before children are set, since they refer back to it.
  static std::shared_ptr<KWDifferenceGroup> make(std::optional<std::string> title,
                                                 KWDifferenceList children = {});
  // A root or sentinel group of that kind, titled with its localized title.
  static std::shared_ptr<KWDifferenceGroup> make(KWRowKind kind, KWDifferenceList children = {});

  std::string description() const override { return descriptionIndent(0); }
  // Same title, type, key, values and the same (shared) children, which report to the copy
  // from then on; not the objects.
  KWDifferenceRef copy() const override;
  // Stores the list and becomes the parent of every node in it.
  void setChildren(std::optional<KWDifferenceList> children) override;
  // The children's marks combined; 0 without children.
  int64_t markedState() const override;
  // Sets every child (each tells this group), then tells this group's parent.
  void setMarkedState(int64_t state) override;
  // leftValue's display form, or KWValueNotSet.
  std::optional<std::string> leftValueDisplayString() const override;
  std::optional<std::string> rightValueDisplayString() const override;
  // A value only on the left with a key is copied into rightObject whole; otherwise the
  // children are applied, last first.
  void useLeft() override;
  void useRight() override;
  // Pairs children in order, skipping over extra children on either side.
  bool applyMarkedStateOfDifference(const KWDifferenceBase& other) override;

  // The subtree, one node a line, indented with one tab a level (none for a negative depth).
  std::string descriptionIndent(int32_t depth) const;

  // Announces the recomputed mark, then tells the parent: a change climbs to the root.
  void updateMarkedState() override;
  void invalidateMarkedState() override;
  void stopCachingMarkedState() override;

  const Value& leftObject() const { return leftObject_; }
  void setLeftObject(Value object) { leftObject_ = std::move(object); }
  const Value& rightObject() const { return rightObject_; }
  void setRightObject(Value object) { rightObject_ = std::move(object); }

protected:
  KWDifferenceRef newInstance() const override;

private:
  void announceRecomputed();
  void countMarkingChild();

  Value leftObject_;
  Value rightObject_;
  // The combined mark, kept because every change below is announced by each group up to the
  // root: recomputing whole subtrees there made ticking a large font quadratic in depth and
  // breadth. Valid only while every change below reaches this group through its children's
  // parent links; a group whose children were taken over by another (a filtered copy) or that
  // is not owned by a shared_ptr computes afresh each time.
  mutable std::optional<int64_t> cachedMarkedState_;
  bool cachesMarkedState_ = true;
  // While this group marks its children one by one, the marks of its children are counted, so
  // that each child's announcement recomputes the combination at once instead of walking the
  // children again (which made ticking a wide group quadratic).
  struct ChildMarkCounts {
    long on = 0, off = 0, mixed = 0;
    void add(int64_t state, long delta);
    int64_t combined() const;
  };
  std::optional<ChildMarkCounts> markingCounts_;
  const KWDifferenceBase* markingChild_ = nullptr;
  int64_t markingChildState_ = 0; // as counted
};

} // namespace kw
