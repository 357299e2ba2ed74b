/*
 * Pairs the masters of two lists in three steps. First, masters of the same id pair through a
 * multimap from id to right index. Next, the leftovers pair in list order. Last, each right-only
 * master is placed before the first pair whose right master comes after it. The result is pairs_,
 * which every query walks from the front, so each lookup returns the first matching entry.
 */
#include "difference/KWMasterPairing.h"

#include "model/KWFont.h"
#include "model/KWFontMaster.h"

#include <unordered_map>

namespace kw {

KWMasterPairing::KWMasterPairing(const KWMasterList& left, const KWMasterList& right) {
  // Right masters by id; the first unused one of an id pairs (ids should be unique, but a file
  // may repeat one).
  std::unordered_multimap<std::string, size_t> rightById;
  // Null right entries are left out of the map, so they can never be chosen as a partner.
  for (size_t i = 0; i < right.size(); ++i)
    if (right[i])
      rightById.emplace(right[i]->id, i);
  std::vector<bool> rightUsed(right.size(), false);
  std::vector<std::optional<size_t>> partnerOfLeft(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    if (!left[i])
      continue;
    // Among right masters of the same id, the lowest unused index wins, whatever order equal_range
    // yields them in. For example, right ids [A, A] and left ids [A, A] give left 0 with right 0
    // and left 1 with right 1.
    auto [from, to] = rightById.equal_range(left[i]->id);
    for (auto it = from; it != to; ++it)
      if (!rightUsed[it->second] && (!partnerOfLeft[i] || it->second < *partnerOfLeft[i]))
        partnerOfLeft[i] = it->second;
    if (partnerOfLeft[i])
      rightUsed[*partnerOfLeft[i]] = true;
  }
  // The masters left over pair in order.
  size_t nextRight = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    if (!left[i] || partnerOfLeft[i])
      continue;
    // nextRight only moves forward, so leftovers pair in order. Left leftovers at 2 and 5 with
    // right leftovers at 1 and 3 give the pairs 2–1 and 5–3.
    while (nextRight < right.size() && (!right[nextRight] || rightUsed[nextRight]))
      ++nextRight;
    // Once the right side runs out, the remaining left masters stay without a partner.
    if (nextRight == right.size())
      break;
    partnerOfLeft[i] = nextRight;
    rightUsed[nextRight] = true;
  }
  // Right-only masters go before the first pair whose right master follows them.
  std::vector<std::vector<size_t>> rightOnlyAt(left.size() + 1);
  for (size_t r = 0; r < right.size(); ++r) {
    if (!right[r] || rightUsed[r])
      continue;
    size_t at = left.size();
    // The slot is the first left index whose partner lies after r, or left.size() if none does.
    // For example, with left [A, B] paired to right 0 and 2, a right-only master at 1 goes just
    // before B.
    for (size_t i = 0; i < left.size(); ++i)
      if (partnerOfLeft[i] && *partnerOfLeft[i] > r) {
        at = i;
        break;
      }
    rightOnlyAt[at].push_back(r);
  }
  // Slot i is emitted before left master i, and the extra slot left.size() after all of them, so
  // trailing right-only masters come last.
  for (size_t i = 0; i <= left.size(); ++i) {
    for (size_t r : rightOnlyAt[i])
      pairs_.push_back({nullptr, right[r]});
    if (i < left.size() && left[i])
      pairs_.push_back({left[i], partnerOfLeft[i] ? right[*partnerOfLeft[i]] : nullptr});
  }
}

KWMasterPairing::KWMasterPairing(const KWFont& left, const KWFont& right)
    : KWMasterPairing(left.fontMasters(), right.fontMasters()) {}

std::shared_ptr<KWFontMaster> KWMasterPairing::rightFor(const KWFontMaster* left) const {
  for (const Pair& pair : pairs_)
    if (pair.left.get() == left && left)
      return pair.right;
  return nullptr;
}

std::shared_ptr<KWFontMaster> KWMasterPairing::leftFor(const KWFontMaster* right) const {
  for (const Pair& pair : pairs_)
    if (pair.right.get() == right && right)
      return pair.left;
  return nullptr;
}

bool KWMasterPairing::sameIds() const {
  for (const Pair& pair : pairs_)
    if (pair.left && pair.right && pair.left->id != pair.right->id)
      return false;
  return true;
}

std::optional<std::string> KWMasterPairing::rightId(const std::string& leftId) const {
  for (const Pair& pair : pairs_)
    if (pair.left && pair.left->id == leftId)
      return pair.right ? std::optional<std::string>(pair.right->id) : std::nullopt;
  // An id that no left master has maps to itself.
  return leftId;
}

std::optional<std::string> KWMasterPairing::leftId(const std::string& rightId) const {
  for (const Pair& pair : pairs_)
    if (pair.right && pair.right->id == rightId)
      return pair.left ? std::optional<std::string>(pair.left->id) : std::nullopt;
  return rightId;
}

} // namespace kw
