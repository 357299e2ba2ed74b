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

  // Whether every pair with both sides has one id on both.
  bool sameIds() const;

private:
  std::vector<Pair> pairs_;
};

// The id that a master id of `from` has in `to`: its partner's id; none when the master has no
// partner there; the id itself when no master of `from` has it (a layer of no master).
std::optional<std::string> KWMappedMasterId(const KWFont& from, const KWFont& to,
                                            const std::string& id);

} // namespace kw
