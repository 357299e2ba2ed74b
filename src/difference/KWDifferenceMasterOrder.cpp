#include "difference/KWDifferenceMasterOrder.h"

#include "difference/KWFollowOrder.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

#include <algorithm>

namespace kw {
namespace {

Value fontValue(KWFont& font) {
  std::shared_ptr<KWObject> owner = font.weak_from_this().lock();
  return owner ? Value(owner) : Value();
}

Value namesOf(const std::vector<std::shared_ptr<KWFontMaster>>& masters) {
  Value::List names;
  for (const std::shared_ptr<KWFontMaster>& master : masters)
    names.push_back(Value(master->nameUI()));
  return Value(std::move(names));
}

int64_t indexIn(const KWMasterList& masters, const KWFontMaster* master) {
  for (size_t i = 0; i < masters.size(); ++i)
    if (masters[i].get() == master)
      return int64_t(i);
  return -1;
}

// Puts `target`'s masters in the order of their partners in `reference`, as they pair now.
void reorder(KWFont& target, const KWFont& reference, bool referenceIsLeft) {
  const KWMasterPairing pairing =
      referenceIsLeft ? KWMasterPairing(reference, target) : KWMasterPairing(target, reference);
  struct Entry {
    int64_t position;
    size_t behind;
    std::shared_ptr<KWFontMaster> master;
  };
  std::vector<Entry> entries;
  int64_t previous = -1;
  size_t behind = 0;
  for (const std::shared_ptr<KWFontMaster>& master : target.fontMasters()) {
    std::shared_ptr<KWFontMaster> partner =
        referenceIsLeft ? pairing.leftFor(master.get()) : pairing.rightFor(master.get());
    if (partner) {
      previous = indexIn(reference.fontMasters(), partner.get());
      behind = 0;
    }
    entries.push_back({previous, ++behind, master});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.position != b.position ? a.position < b.position : a.behind < b.behind;
  });
  bool same = true;
  for (size_t i = 0; i < entries.size(); ++i)
    same = same && entries[i].master == target.fontMasters()[i];
  if (!same) {
    while (!target.fontMasters().empty())
      target.removeFontMasterAtIndex(target.fontMasters().size() - 1);
    for (Entry& entry : entries)
      target.addFontMaster(std::move(entry.master));
  }
  // Each glyph's layers, stored in the order they are kept, take the order of the reference's
  // glyph, as the masters they belong to did: no row shows that order.
  auto mapped = [&](const std::string& id) {
    std::shared_ptr<KWFontMaster> master = reference.fontMasterForId(id);
    std::shared_ptr<KWFontMaster> partner =
        !master
            ? nullptr
            : (referenceIsLeft ? pairing.rightFor(master.get()) : pairing.leftFor(master.get()));
    return partner ? partner->id : id;
  };
  for (const std::shared_ptr<KWGlyph>& glyph : target.dazura())
    if (std::shared_ptr<KWGlyph> other = reference.glyphForName(glyph->name()))
      KWFollowLayerOrder(*glyph, *other, mapped);
}

} // namespace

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
  if (std::is_sorted(byRightPosition.begin(), byRightPosition.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; }))
    return nullptr;
  std::sort(byRightPosition.begin(), byRightPosition.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<KWFontMaster>> rightOrder;
  for (const auto& entry : byRightPosition)
    rightOrder.push_back(entry.second);
  auto node = std::make_shared<KWDifferenceMasterOrder>(std::string("masterOrder"), fontValue(left),
                                                        fontValue(right), namesOf(leftOrder),
                                                        namesOf(rightOrder), KWChangeChange);
  node->setTitle(std::string("masterOrder"));
  node->setType(KWDifferenceTypeKeyValue);
  return node;
}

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
