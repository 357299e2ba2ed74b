#pragma once
// Which master of one version stands for which master of the other. Masters of the same id pair
// first; the masters left over on both sides (a master that took a new id) then pair in the
// order each side lists them, and the rest exist on one side only. Pairing by id keeps every
// master's rows about that master when masters are added in front, removed or reordered, so a
// partial commit or discard leaves the other rows as they were.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;
class KWFontMaster;

using KWMasterList = std::vector<std::shared_ptr<KWFontMaster>>;

class KWMasterPairing {
public:
  // One entry per master of either list; a side is null where that side lacks the master.
  struct Pair {
    std::shared_ptr<KWFontMaster> left, right;
  };

  // Null entries of the lists take part in no pair.
  KWMasterPairing(const KWMasterList& left, const KWMasterList& right);
  KWMasterPairing(const KWFont& left, const KWFont& right);

  // Every master once: the left masters in their order, each with its partner, and each master
  // only the right side has just before the pair whose right master follows it there.
  const std::vector<Pair>& pairs() const { return pairs_; }

  std::shared_ptr<KWFontMaster> rightFor(const KWFontMaster* left) const;
  std::shared_ptr<KWFontMaster> leftFor(const KWFontMaster* right) const;

  // The id a master id of the left side has on the right: its partner's id; none when that
  // master has no partner; the id itself when no left master has it (a layer of no master).
  std::optional<std::string> rightId(const std::string& leftId) const;
  // The same from the right side to the left.
  std::optional<std::string> leftId(const std::string& rightId) const;

  // Whether every pair with both sides has one id on both.
  bool sameIds() const;

private:
  std::vector<Pair> pairs_;
};

} // namespace kw
