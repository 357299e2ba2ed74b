#pragma once
// Root of every node of the difference tree; used directly for informational lines that cannot
// be applied ("skipped 3", side-bearing lines). Left is always the working copy, right HEAD.
//
// Nodes live in std::shared_ptr. Subclasses override newInstance() so that copy() keeps the
// concrete class.

#include "difference/KWDifferenceParent.h"
#include "difference/KWRowKind.h"
#include "model/KWObservation.h"
#include "model/KWValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWDifferenceBase;
using KWDifferenceRef = std::shared_ptr<KWDifferenceBase>;
using KWDifferenceList = std::vector<KWDifferenceRef>;

// Check marks.
inline constexpr int64_t KWMarkedStateOff = 0;
inline constexpr int64_t KWMarkedStateOn = 1;
inline constexpr int64_t KWMarkedStateMixed = -1;

// Change codes.
enum : int16_t {
  KWChangeCopy = 0,   // unchanged context; never applied
  KWChangeInsert = 1, // only on the right (HEAD)
  KWChangeDelete = 2, // only on the left (working copy)
  KWChangeChange = 3,
  KWChangeMissingGlyph = 4,
};

// Presentation kinds (`type`).
enum : uint64_t {
  KWDifferenceTypeDefault = 0,
  KWDifferenceTypeKeyValue = 1,
  KWDifferenceTypeGlyph = 2,
  KWDifferenceTypeKerning = 3,
  KWDifferenceTypeWidth = 4,
  KWDifferenceTypeInformational = 6,
};

// The property observers watch for check-mark announcements.
inline constexpr const char* KWMarkedStateKey = "markedState";

class KWDifferenceBase : public std::enable_shared_from_this<KWDifferenceBase> {
public:
  KWDifferenceBase() = default;
  virtual ~KWDifferenceBase() = default;
  KWDifferenceBase(const KWDifferenceBase&) = delete;
  KWDifferenceBase& operator=(const KWDifferenceBase&) = delete;

  // Class name without namespace, for descriptions.
  std::string className() const;
  // The identity observers subscribe with (the same for every static type of the node).
  const void* observationIdentity() const { return static_cast<const KWDifferenceBase*>(this); }

  virtual std::string description() const;
  // Shallow: same class, title, type, key, values and (shared) children; no change code,
  // objects, display texts or check mark.
  virtual KWDifferenceRef copy() const;
  // Apply exactly the marked part of the subtree.
  virtual void useLeftIfMarked();
  virtual void useRightIfMarked();
  virtual std::optional<std::string> leftValueDisplayString() const;
  virtual std::optional<std::string> rightValueDisplayString() const;
  // Right side takes the left value (commit) / left side takes the right value (discard).
  // Informational lines change nothing.
  virtual void useLeft();
  virtual void useRight();
  // Whether applying the node in that direction (useLeft when `left`) takes a value away rather
  // than writing one. Such nodes of a group are applied before the others, so that a value
  // written under a key is never taken away again by another node of the same key.
  virtual bool removesWhenApplied(bool left) const;
  // Copies the marks of the equivalent node of an earlier comparison; true when recognised.
  virtual bool applyMarkedStateOfDifference(const KWDifferenceBase& other);
  virtual bool isEqualToDifference(const KWDifferenceBase& other) const;

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  // What the row is, as the comparer that built it says; titles may be translated.
  KWRowKind rowKind() const { return rowKind_; }
  void setRowKind(KWRowKind kind) { rowKind_ = kind; }
  uint64_t type() const { return type_; }
  void setType(uint64_t type) { type_ = type; }
  const std::optional<std::string>& key() const { return key_; }
  void setKey(std::optional<std::string> key) { key_ = std::move(key); }
  const Value& leftValue() const { return leftValue_; }
  void setLeftValue(Value value) { leftValue_ = std::move(value); }
  const Value& rightValue() const { return rightValue_; }
  void setRightValue(Value value) { rightValue_ = std::move(value); }

  // Absent when the node is a root or its group was destroyed.
  std::shared_ptr<KWDifferenceParent> parent() const { return parent_.lock(); }
  void setParent(std::weak_ptr<KWDifferenceParent> parent) { parent_ = std::move(parent); }

  const std::optional<KWDifferenceList>& children() const { return children_; }
  virtual void setChildren(std::optional<KWDifferenceList> children) {
    children_ = std::move(children);
  }

  // 0 off, 1 on, -1 mixed. Every change is announced to observers of "markedState".
  virtual int64_t markedState() const { return markedState_; }
  // Informational lines only store the mark; they do not tell their parent.
  virtual void setMarkedState(int64_t state);

protected:
  // An empty node of the concrete class; every subclass overrides it.
  virtual KWDifferenceRef newInstance() const;
  void copyBaseFieldsTo(KWDifferenceBase& target) const;
  void storeMarkedState(int64_t state) { markedState_ = state; }
  void announceMarkedState(KWObservationPhase phase, int64_t state) const;
  // The children in the order they are applied in that direction: removals first
  // (removesWhenApplied), then last first, so positions in a list computed before anything was
  // applied stay valid for the nodes still to come.
  KWDifferenceList childrenInApplyOrder(bool left) const;

private:
  std::optional<std::string> title_;
  uint64_t type_ = 0;
  KWRowKind rowKind_ = KWRowKind::other;
  std::optional<std::string> key_;
  Value leftValue_;
  Value rightValue_;
  std::weak_ptr<KWDifferenceParent> parent_;
  std::optional<KWDifferenceList> children_;
  int64_t markedState_ = 0;
};

// "(null)" for an absent text, as a debugging line prints it.
std::string KWDescriptionOrNull(const std::optional<std::string>& text);

} // namespace kw
