/*
 * Detects and applies a difference in the order of the masters both fonts have. compare takes the
 * left masters that have a partner, notes each partner's index in the right list, and returns null
 * when those indices already ascend; otherwise it makes a key/value row whose values are the
 * master names, each side in its own order. Applying the row calls reorder on the font being
 * changed. reorder rebuilds that font's master list from a fresh pairing and then has each glyph
 * with a same-named glyph in the other font follow that glyph's layer order.
 */
#include "difference/KWDifferenceMasterOrder.h"

#include "difference/KWFollowOrder.h"
#include "difference/KWFontValue.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

#include <algorithm>

namespace kw {
namespace {

// The row shows user-facing names, not ids, so two masters with the same name look alike in it.
Value namesOf(const std::vector<std::shared_ptr<KWFontMaster>>& masters) {
  Value::List names;
  for (const std::shared_ptr<KWFontMaster>& master : masters)
    names.push_back(Value(master->nameUI()));
  return Value(std::move(names));
}

// Matches by pointer identity, not by id; -1 when `master` is not in the list.
int64_t indexIn(const KWMasterList& masters, const KWFontMaster* master) {
  for (size_t i = 0; i < masters.size(); ++i)
    if (masters[i].get() == master)
      return int64_t(i);
  return -1;
}

// Puts `target`'s masters in the order of their partners in `reference`, as they pair now.
void reorder(KWFont& target, const KWFont& reference, bool referenceIsLeft) {
  // KWMasterPairing takes the left font first, so the argument order depends on which side the
  // reference is.
  const KWMasterPairing pairing =
      referenceIsLeft ? KWMasterPairing(reference, target) : KWMasterPairing(target, reference);
  // One entry per target master: its partner's index in the reference, or nullopt when it has no
  // partner.
  std::vector<std::optional<int64_t>> positions;
  for (const std::shared_ptr<KWFontMaster>& master : target.fontMasters()) {
    std::shared_ptr<KWFontMaster> partner =
        referenceIsLeft ? pairing.leftFor(master.get()) : pairing.rightFor(master.get());
    positions.push_back(
        partner ? std::optional<int64_t>(indexIn(reference.fontMasters(), partner.get()))
                : std::nullopt);
  }
  const std::vector<size_t> order = KWOrderByPartners(positions);
  // An ascending order means the list already follows the reference, so it is left untouched;
  // otherwise the masters are copied out, every master is removed from the end, and they are added
  // back in the new order.
  if (!std::is_sorted(order.begin(), order.end())) {
    const KWMasterList masters = target.fontMasters();
    while (!target.fontMasters().empty())
      target.removeFontMasterAtIndex(target.fontMasters().size() - 1);
    for (size_t item : order)
      target.addFontMaster(masters[item]);
  }
  // Each glyph's layers, stored in the order they are kept, take the order of the reference's
  // glyph, as the masters they belong to did: no row shows that order.
  auto mapped = [&](const std::string& id) {
    // An id the pairing cannot map is passed through unchanged.
    return (referenceIsLeft ? pairing.rightId(id) : pairing.leftId(id)).value_or(id);
  };
  for (const std::shared_ptr<KWGlyph>& glyph : target.dazura())
    if (std::shared_ptr<KWGlyph> other = reference.glyphForName(glyph->name()))
      KWFollowLayerOrder(*glyph, *other, mapped);
}

} // namespace

// Null or unpaired left masters are skipped, so they never make the order differ.
std::shared_ptr<KWDifferenceMasterOrder>
KWDifferenceMasterOrder::compare(KWFont& left, KWFont& right, const KWMasterList& leftMasters,
                                 const KWMasterList& rightMasters, const KWMasterPairing& pairing) {
  // The paired masters in the left order and, by their partners, in the right order.
  std::vector<std::shared_ptr<KWFontMaster>> leftOrder;
  std::vector<std::pair<int64_t, std::shared_ptr<KWFontMaster>>> byRightPosition;
  for (const std::shared_ptr<KWFontMaster>& master : leftMasters)
    if (std::shared_ptr<KWFontMaster> partner = master ? pairing.rightFor(master.get()) : nullptr) {
      leftOrder.push_back(master);
      byRightPosition.emplace_back(indexIn(rightMasters, partner.get()), partner);
    }
  // Example: left A, B, C whose partners sit at right indices 1, 0, 2 are not ascending, so a row
  // is made; sorting gives the right order as B's partner, A's partner, C's partner. Equal indices
  // count as sorted.
  if (std::is_sorted(byRightPosition.begin(), byRightPosition.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; }))
    return nullptr;
  std::sort(byRightPosition.begin(), byRightPosition.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<KWFontMaster>> rightOrder;
  for (const auto& entry : byRightPosition)
    rightOrder.push_back(entry.second);
  // The fonts are the row's objects, which useLeft and useRight read back as KWFont.
  auto node = std::make_shared<KWDifferenceMasterOrder>(
      std::string("masterOrder"), KWFontValue(left), KWFontValue(right), namesOf(leftOrder),
      namesOf(rightOrder), KWChangeChange);
  node->setTitle(std::string("masterOrder"));
  node->setType(KWDifferenceTypeKeyValue);
  return node;
}

// Nothing happens when either font cannot be read back.
void KWDifferenceMasterOrder::useLeft() {
  auto left = leftObject().objectAs<KWFont>();
  auto right = rightObject().objectAs<KWFont>();
  if (left && right)
    reorder(*right, *left, true);
}

void KWDifferenceMasterOrder::useRight() {
  auto left = leftObject().objectAs<KWFont>();
  auto right = rightObject().objectAs<KWFont>();
  if (left && right)
    reorder(*left, *right, false);
}

} // namespace kw
