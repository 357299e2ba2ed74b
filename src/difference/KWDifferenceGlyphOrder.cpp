/*
 * Detects and applies a difference in glyph order between two fonts. compare lines up the glyphs
 * the pairing links, finds the stretch where the two orders part, and builds one node that shows
 * that stretch by name on each side. The node keeps the pairing, so useLeft and useRight can
 * reorder the other font by partner positions. KWInsertGlyphBesideNeighbours places an added glyph
 * before its next neighbour from the source side.
 */
#include "difference/KWDifferenceGlyphOrder.h"

#include "difference/KWFollowOrder.h"
#include "difference/KWFontValue.h"
#include "difference/KWGlyphPairing.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"

#include <algorithm>
#include <functional>

namespace kw {
namespace {

// Names shown for the stretch that differs; long stretches are cut.
constexpr size_t KWShownNames = 12;

// Example with from 2 and to 20: indices 2 to 13 give twelve names, then "…" is added at index 14
// and the loop stops, 13 entries in all. A stretch of exactly twelve names gets no ellipsis.
Value namesOf(const std::vector<const KWGlyph*>& glyphs, size_t from, size_t to) {
  Value::List names;
  for (size_t i = from; i <= to && i < glyphs.size(); ++i) {
    if (names.size() == KWShownNames) {
      names.push_back(Value(std::string("…")));
      break;
    }
    names.push_back(Value(glyphs[i]->name()));
  }
  return Value(std::move(names));
}

// Puts `target`'s glyphs in the order of their partners in `reference`. A glyph's partner is
// the one recorded at comparison time, else the reference glyph of the same name (a glyph the
// same commit added); a glyph without one keeps following its present predecessor.
void reorder(KWFont& target, const KWFont& reference,
             const std::function<std::shared_ptr<KWGlyph>(const KWGlyph*)>& partnerOf) {
  std::vector<std::optional<int64_t>> positions;
  positions.reserve(target.countOfDazura());
  for (const std::shared_ptr<KWGlyph>& glyph : target.dazura()) {
    std::shared_ptr<KWGlyph> partner = partnerOf(glyph.get());
    // A recorded partner that belongs to some other font does not count, so the name lookup is
    // used instead.
    if (partner && partner->font().get() != &reference)
      partner = nullptr;
    if (!partner)
      partner = reference.glyphForName(glyph->name());
    const int64_t position = partner ? reference.indexOfGlyph(partner.get()) : KWNotFound;
    positions.push_back(position != KWNotFound ? std::optional<int64_t>(position) : std::nullopt);
  }
  std::vector<std::shared_ptr<KWGlyph>> ordered;
  ordered.reserve(positions.size());
  for (size_t item : KWOrderByPartners(positions))
    ordered.push_back(target.dazura()[item]);
  // Only an actual change of order is written back through setDazura.
  if (!std::equal(ordered.begin(), ordered.end(), target.dazura().begin(), target.dazura().end()))
    target.setDazura(std::move(ordered));
}

} // namespace

std::shared_ptr<KWDifferenceGlyphOrder>
KWDifferenceGlyphOrder::compare(KWFont& left, KWFont& right,
                                std::shared_ptr<const KWGlyphPairing> shared) {
  const KWGlyphPairing& pairing = *shared;
  // The shared glyphs in the left order and, by their partners, in the right order.
  std::vector<const KWGlyph*> leftOrder, rightOrder;
  std::vector<std::pair<int64_t, const KWGlyph*>> byRightPosition;
  for (const std::shared_ptr<KWGlyph>& glyph : left.dazura())
    if (std::shared_ptr<KWGlyph> partner = pairing.rightFor(glyph.get())) {
      leftOrder.push_back(glyph.get());
      byRightPosition.emplace_back(right.indexOfGlyph(partner.get()), glyph.get());
    }
  // Increasing right positions, read in left order, mean the shared glyphs stand in the same order
  // on both sides, so there is no node. An empty list also counts as sorted and returns here.
  if (std::is_sorted(byRightPosition.begin(), byRightPosition.end()))
    return nullptr;
  std::sort(byRightPosition.begin(), byRightPosition.end());
  for (const auto& entry : byRightPosition)
    rightOrder.push_back(entry.second);
  // The orders differ somewhere, so both scans stop inside the vectors. Example: left a b c d
  // against right a c b d gives first 1 and last 2, shown as b c against c b.
  size_t first = 0;
  while (leftOrder[first] == rightOrder[first])
    ++first;
  size_t last = leftOrder.size() - 1;
  while (leftOrder[last] == rightOrder[last])
    --last;
  // Each side's stretch under that side's names.
  std::vector<const KWGlyph*> rightNames;
  rightNames.reserve(rightOrder.size());
  // rightOrder holds left glyphs. Mapping them to their right partners makes the right column show
  // the right font's names.
  for (const KWGlyph* glyph : rightOrder)
    rightNames.push_back(pairing.rightFor(glyph).get());

  auto node = std::make_shared<KWDifferenceGlyphOrder>(
      std::string("glyphOrder"), KWFontValue(left), KWFontValue(right),
      namesOf(leftOrder, first, last), namesOf(rightNames, first, last), KWChangeChange);
  node->setTitle(std::string("glyphOrder"));
  node->setType(KWDifferenceTypeKeyValue);
  node->pairing_ = std::move(shared);
  return node;
}

void KWDifferenceGlyphOrder::useLeft() {
  auto left = leftObject().objectAs<KWFont>();
  auto right = rightObject().objectAs<KWFont>();
  if (left && right)
    reorder(*right, *left, [this](const KWGlyph* glyph) { return pairing_->leftFor(glyph); });
}

void KWDifferenceGlyphOrder::useRight() {
  auto left = leftObject().objectAs<KWFont>();
  auto right = rightObject().objectAs<KWFont>();
  if (left && right)
    reorder(*left, *right, [this](const KWGlyph* glyph) { return pairing_->rightFor(glyph); });
}

void KWInsertGlyphBesideNeighbours(const KWFont& sourceFont, const KWGlyph& source, KWFont& target,
                                   std::shared_ptr<KWGlyph> glyph) {
  // Example: source order x y z, with source y and a target holding x and z, inserts at z's index.
  // With no follower found, or with source absent from sourceFont, the glyph goes to the end.
  size_t index = target.countOfDazura();
  const int64_t position = sourceFont.indexOfGlyph(&source);
  if (position != KWNotFound) {
    for (size_t i = size_t(position) + 1; i < sourceFont.countOfDazura(); ++i) {
      std::shared_ptr<KWGlyph> follower = target.glyphForName(sourceFont.glyphAtIndex(i)->name());
      const int64_t at = follower ? target.indexOfGlyph(follower.get()) : KWNotFound;
      if (at != KWNotFound) {
        index = size_t(at);
        break;
      }
    }
  }
  target.insertGlyph(std::move(glyph), index);
}

} // namespace kw
