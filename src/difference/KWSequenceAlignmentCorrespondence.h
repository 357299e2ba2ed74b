#pragma once
// What a list alignment asks of the two lists' elements, by position. The difference engine
// implements it with the model objects' equality and similarity; the alignment never sees the
// elements themselves.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kw {

class KWSequenceCorrespondence {
public:
  virtual ~KWSequenceCorrespondence() = default;

  virtual bool equal(int32_t leftIndex, int32_t rightIndex) const = 0;
  // Whether the element has a similarity test at all (independent of any partner).
  virtual bool leftHasSimilarityTest(int32_t leftIndex) const = 0;
  virtual bool rightHasSimilarityTest(int32_t rightIndex) const = 0;
  // Asked of the left element; only called when it has a similarity test.
  virtual bool similar(int32_t leftIndex, int32_t rightIndex) const = 0;
  // Whether equal elements pair before similar ones: the alignment then keeps the runs of equal
  // elements first and pairs by similarity only in the gaps between them. Wanted where
  // similarity alone is ambiguous (two elements of one list are similar to each other), so that
  // applying one difference cannot change which of the other elements pair up.
  virtual bool pairsEqualFirst() const { return false; }
};

// Remembers every answer of a correspondence over a window of positions, so that each
// (possibly expensive) callback runs at most once per pair or element.
class KWCorrespondenceMemo {
public:
  KWCorrespondenceMemo(const KWSequenceCorrespondence& correspondence, int32_t leftStart,
                       int32_t leftEnd, int32_t rightStart, int32_t rightEnd);

  // Equal, or else the left element has a similarity test that accepts the right one; only
  // equal while equalOnly is set.
  bool corresponds(int32_t leftIndex, int32_t rightIndex) {
    uint8_t& cell = cellAt(leftIndex, rightIndex);
    if (equalOnly_)
      return equalInCell(cell, leftIndex, rightIndex);
    if (!(cell & KnownCorresponds)) {
      bool value =
          equalInCell(cell, leftIndex, rightIndex) ||
          (leftHasSimilarityTest(leftIndex) && correspondence_.similar(leftIndex, rightIndex));
      cell |= KnownCorresponds | (value ? Corresponds : 0);
    }
    return cell & Corresponds;
  }

  void setEqualOnly(bool equalOnly) { equalOnly_ = equalOnly; }

  bool equal(int32_t leftIndex, int32_t rightIndex) {
    return equalInCell(cellAt(leftIndex, rightIndex), leftIndex, rightIndex);
  }

  bool leftHasSimilarityTest(int32_t leftIndex) {
    return testOf(leftTests_[leftIndex - leftStart_],
                  [&] { return correspondence_.leftHasSimilarityTest(leftIndex); });
  }
  bool rightHasSimilarityTest(int32_t rightIndex) {
    return testOf(rightTests_[rightIndex - rightStart_],
                  [&] { return correspondence_.rightHasSimilarityTest(rightIndex); });
  }

private:
  enum : uint8_t { KnownEqual = 1, Equal = 2, KnownCorresponds = 4, Corresponds = 8 };

  uint8_t& cellAt(int32_t leftIndex, int32_t rightIndex) {
    uint64_t key = uint64_t(leftIndex - leftStart_) * uint64_t(rightCount_) +
                   uint64_t(rightIndex - rightStart_);
    return dense_.empty() ? sparse_[key] : dense_[key];
  }

  bool equalInCell(uint8_t& cell, int32_t leftIndex, int32_t rightIndex) {
    if (!(cell & KnownEqual))
      cell |= KnownEqual | (correspondence_.equal(leftIndex, rightIndex) ? Equal : 0);
    return cell & Equal;
  }

  template <typename Ask>
  static bool testOf(int8_t& slot, Ask ask) {
    if (slot < 0)
      slot = ask() ? 1 : 0;
    return slot == 1;
  }

  const KWSequenceCorrespondence& correspondence_;
  int32_t leftStart_;
  int32_t rightStart_;
  int32_t rightCount_;
  // One cell per pair when that fits comfortably; very large windows, where only a sliver of
  // the pairs is ever asked, fall back to a hash map.
  std::vector<uint8_t> dense_;
  std::unordered_map<uint64_t, uint8_t> sparse_;
  std::vector<int8_t> leftTests_; // -1 not asked yet
  std::vector<int8_t> rightTests_;
  bool equalOnly_ = false;
};

} // namespace kw
