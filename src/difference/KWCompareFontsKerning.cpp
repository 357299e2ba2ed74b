// The kerning half of KWCompareFonts: pairs matched across the two versions by what their keys
// stand for. A group key matches the same group key; a glyph key matches the key of the paired
// glyph (KWGlyphPairing), so a renamed glyph or one whose id changed keeps its pairs; a key no
// glyph answers matches the same key.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWGlyphPairing.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "model/KWTolerances.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {
namespace {

// Both prefixes have the same length: the group's name starts after either.
constexpr size_t KWGroupPrefixLength = std::string_view(KWFirstGroupPrefix).size();
static_assert(KWGroupPrefixLength == std::string_view(KWSecondGroupPrefix).size());

bool isGroupKey(std::string_view key) {
  return !key.empty() && key.front() == '@';
}

std::string groupName(std::string_view key) {
  return "@" + std::string(key.size() > KWGroupPrefixLength ? key.substr(KWGroupPrefixLength)
                                                            : std::string_view());
}

std::string kerningName(const std::string& key, const KWFont& font) {
  if (isGroupKey(key))
    return groupName(key);
  std::shared_ptr<KWGlyph> glyph = KWGlyphForKerningKey(font, key);
  if (!glyph || glyph->name().empty())
    return key;
  return glyph->name();
}

std::string pointerText(const void* p) {
  return std::to_string(reinterpret_cast<uintptr_t>(p));
}

// One kerning key seen from both sides: what it stands for, its key in each font (absent where
// that font has no such glyph) and the name shown for it.
struct KWKerningSide {
  std::string identity;
  std::optional<std::string> leftKey, rightKey;
  // Whether the pair is looked up under the key on that side: a key no glyph answers in one
  // font may be a glyph's key in the other, whose pairs are that glyph's.
  bool leftStored = true, rightStored = true;
  std::shared_ptr<KWGlyph> leftGlyph, rightGlyph;
  std::string name;
  // A key no glyph answers that is a glyph's name: pairs kept under names in a font whose
  // glyphs have ids.
  bool keyedByName = false;
  uint32_t serial = 0; // the same for every side of the same identity (KWSideResolver)
};

KWKerningSide resolve(const std::string& key, bool onLeft, const KWFont& left, const KWFont& right,
                      const KWGlyphPairing& pairing) {
  KWKerningSide side;
  if (isGroupKey(key)) {
    side.identity = "g" + key;
    side.leftKey = side.rightKey = key;
    side.name = groupName(key);
    return side;
  }
  std::shared_ptr<KWGlyph> glyph = KWGlyphForKerningKey(onLeft ? left : right, key);
  if (!glyph) {
    // A key no glyph answers (left behind by a removed glyph): the same key on both sides.
    side.identity = "k" + key;
    side.leftKey = side.rightKey = key;
    side.leftStored = onLeft || !KWGlyphForKerningKey(left, key);
    side.rightStored = !onLeft || !KWGlyphForKerningKey(right, key);
    side.name = key;
    side.keyedByName = left.glyphForName(key) || right.glyphForName(key);
    return side;
  }
  std::shared_ptr<KWGlyph> leftGlyph = onLeft ? glyph : pairing.leftFor(glyph.get());
  std::shared_ptr<KWGlyph> rightGlyph = onLeft ? pairing.rightFor(glyph.get()) : glyph;
  side.identity = leftGlyph ? "l" + pointerText(leftGlyph.get()) : "r" + pointerText(glyph.get());
  if (leftGlyph)
    side.leftKey = KWKerningKeyOfGlyph(*leftGlyph);
  if (rightGlyph)
    side.rightKey = KWKerningKeyOfGlyph(*rightGlyph);
  side.leftGlyph = leftGlyph;
  side.rightGlyph = rightGlyph;
  side.name = leftGlyph ? leftGlyph->name() : rightGlyph->name();
  if (side.name.empty())
    side.name = key;
  return side;
}

// Each key resolved once per side: the same second keys recur under thousands of first keys, and
// resolving one looks up glyphs and builds several texts. The keys are those of the fonts'
// kerning, which outlive the comparison.
class KWSideResolver {
public:
  KWSideResolver(const KWFont& left, const KWFont& right, const KWGlyphPairing& pairing)
      : left_(left), right_(right), pairing_(pairing) {}

  const KWKerningSide& side(const std::string& key, bool onLeft) {
    auto& cache = onLeft ? leftSides_ : rightSides_;
    auto [it, inserted] = cache.try_emplace(std::string_view(key));
    if (inserted) {
      it->second = resolve(key, onLeft, left_, right_, pairing_);
      // Keys of both sides that stand for the same thing share a number. The identity lives in
      // the cache's node, which never moves.
      auto [serial, isNew] = serials_.try_emplace(it->second.identity, uint32_t(serials_.size()));
      it->second.serial = serial->second;
      if (isNew)
        listedIn_.push_back(0);
    }
    return it->second;
  }

  // A new list of sides, and whether a side is new to the list `list` (then it is in it).
  uint32_t newList() { return ++lists_; }
  bool enter(const KWKerningSide& side, uint32_t list) {
    if (listedIn_[side.serial] == list)
      return false;
    listedIn_[side.serial] = list;
    return true;
  }

private:
  const KWFont& left_;
  const KWFont& right_;
  const KWGlyphPairing& pairing_;
  std::unordered_map<std::string_view, KWKerningSide> leftSides_, rightSides_;
  std::unordered_map<std::string_view, uint32_t> serials_;
  std::vector<uint32_t> listedIn_; // by serial: the last list that took the side
  uint32_t lists_ = 0;
};

// Sides in order of first appearance, each once. Thousands of these lists are made per
// comparison, one per first key, so membership is a number kept by the resolver, not a set.
class KWSideList {
public:
  explicit KWSideList(KWSideResolver& resolver) : resolver_(resolver), id_(resolver.newList()) {}

  template <class Row>
  void addKeys(const Row* row, bool onLeft) {
    if (!row)
      return;
    for (const auto& entry : *row) {
      const KWKerningSide& side = resolver_.side(entry.first, onLeft);
      if (resolver_.enter(side, id_))
        sides_.push_back(&side);
    }
  }
  const std::vector<const KWKerningSide*>& sides() const { return sides_; }

private:
  KWSideResolver& resolver_;
  uint32_t id_;
  std::vector<const KWKerningSide*> sides_;
};

template <class Map>
const typename Map::mapped_type* entryFor(const Map* map, const std::optional<std::string>& key) {
  if (!map || !key)
    return nullptr;
  auto it = map->find(*key);
  return it == map->end() ? nullptr : &it->second;
}

const KWKerningPairs* pairsOf(const KWFont& font, const std::shared_ptr<KWFontMaster>& master,
                              uint8_t direction) {
  // A side without a master has no kerning.
  return master ? font.kerningPairs(master->id, direction) : nullptr;
}

Value objectOrAbsent(const std::shared_ptr<KWFontMaster>& master) {
  return master ? Value(master) : Value();
}

} // namespace

std::vector<std::string> KWCompareFonts::kerningNamesForKeys(const std::vector<std::string>& keys,
                                                             const KWFont& font) {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const std::string& key : keys)
    names.push_back(kerningName(key, font));
  return names;
}

KWDifferenceList KWCompareFonts::compareKerningForFont(
    KWFont& left, KWFont& right, const std::shared_ptr<KWFontMaster>& leftMaster,
    const std::shared_ptr<KWFontMaster>& rightMaster, uint8_t direction) {
  return compareKerningForFont(left, right, leftMaster, rightMaster, direction,
                               KWGlyphPairing(left, right));
}

KWDifferenceList
KWCompareFonts::compareKerningForFont(KWFont& left, KWFont& right,
                                      const std::shared_ptr<KWFontMaster>& leftMaster,
                                      const std::shared_ptr<KWFontMaster>& rightMaster,
                                      uint8_t direction, const KWGlyphPairing& pairing) {
  const KWKerningPairs* leftPairs = pairsOf(left, leftMaster, direction);
  const KWKerningPairs* rightPairs = pairsOf(right, rightMaster, direction);
  KWDifferenceList result;
  if (!leftPairs && !rightPairs)
    return result;

  KWSideResolver resolver(left, right, pairing);
  KWSideList firsts(resolver);
  firsts.addKeys(leftPairs, true);
  firsts.addKeys(rightPairs, false);

  for (const KWKerningSide* firstSide : firsts.sides()) {
    const KWKerningSide& first = *firstSide;
    const auto* leftRow = first.leftStored ? entryFor(leftPairs, first.leftKey) : nullptr;
    const auto* rightRow = first.rightStored ? entryFor(rightPairs, first.rightKey) : nullptr;
    if (!leftRow && !rightRow)
      continue;

    KWSideList seconds(resolver);
    seconds.addKeys(leftRow, true);
    seconds.addKeys(rightRow, false);

    for (const KWKerningSide* secondSide : seconds.sides()) {
      const KWKerningSide& second = *secondSide;
      const double* x = second.leftStored ? entryFor(leftRow, second.leftKey) : nullptr;
      const double* y = second.rightStored ? entryFor(rightRow, second.rightKey) : nullptr;
      if (!x && !y)
        continue;
      // Single precision, as the values are kept by the font editor. A pair on one side only is
      // always a change, whatever its value: a 0 glyph pair is an exception that overrides its
      // groups' kerning, so its presence matters.
      if (x && y && !(std::fabs(double(float(*x) - float(*y))) > KWUnitTolerance))
        continue;
      auto node = std::make_shared<KWDifferenceKerning>();
      node->setDirection(direction);
      node->setLeftFirstKey(first.leftKey);
      node->setLeftSecondKey(second.leftKey);
      node->setRightFirstKey(first.rightKey);
      node->setRightSecondKey(second.rightKey);
      node->setLeftValue(x ? Value(*x) : Value());
      node->setRightValue(y ? Value(*y) : Value());
      node->setLeftObject(objectOrAbsent(leftMaster));
      node->setRightObject(objectOrAbsent(rightMaster));
      node->setGlyphs(first.leftGlyph, second.leftGlyph, first.rightGlyph, second.rightGlyph);
      node->setFirstName(first.name);
      node->setSecondName(second.name);
      node->setKeyedByName(first.keyedByName, second.keyedByName);
      result.push_back(std::move(node));
    }
  }
  return result;
}

} // namespace kw
