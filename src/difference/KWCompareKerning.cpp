// The kerning half of KWCompareFonts: pairs matched across the two versions by kerning name.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKerning.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

#include <cmath>
#include <string_view>
#include <unordered_set>

namespace kw {
namespace {

constexpr size_t KWGroupPrefixLength = 7; // "@MMK_L_" and "@MMK_R_"

bool isGroupKey(std::string_view key) {
  return !key.empty() && key.front() == '@';
}

std::string kerningName(std::string_view key, const KWFont& font) {
  if (isGroupKey(key))
    return "@" + std::string(key.size() > KWGroupPrefixLength ? key.substr(KWGroupPrefixLength)
                                                              : std::string_view());
  std::shared_ptr<KWGlyph> glyph = font.glyphForId(key);
  if (!glyph || glyph->name().empty())
    return std::string(key);
  return glyph->name();
}

// The key under which a font stores a kerning name: the group key for "@group", else the id of
// the glyph of that name. Without such a glyph the name may be a key no glyph answers (a pair
// left behind by a removed glyph is named by its key): then the key itself, when `stored` holds
// it, so such pairs stay visible instead of silently dropping out of the comparison; otherwise
// absent.
template <class Map>
std::optional<std::string> kerningKey(const std::string& name, const KWFont& font,
                                      const char* groupPrefix, const Map* stored) {
  if (isGroupKey(name))
    return groupPrefix + name.substr(1);
  if (std::shared_ptr<KWGlyph> glyph = font.glyphForName(name))
    return glyph->id();
  if (stored && stored->count(name))
    return name;
  return std::nullopt;
}

// Names in order of first appearance, each once.
class KWNameList {
public:
  void add(std::string name) {
    if (seen_.insert(name).second)
      names_.push_back(std::move(name));
  }
  const std::vector<std::string>& names() const { return names_; }

private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> seen_;
};

template <class Row>
void addNamesOfKeys(KWNameList& names, const Row* row, const KWFont& font) {
  if (!row)
    return;
  for (const auto& entry : *row)
    names.add(kerningName(entry.first, font));
}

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
  const KWKerningPairs* leftPairs = pairsOf(left, leftMaster, direction);
  const KWKerningPairs* rightPairs = pairsOf(right, rightMaster, direction);
  KWDifferenceList result;
  if (!leftPairs && !rightPairs)
    return result;

  KWNameList firstNames;
  addNamesOfKeys(firstNames, leftPairs, left);
  addNamesOfKeys(firstNames, rightPairs, right);

  for (const std::string& first : firstNames.names()) {
    std::optional<std::string> leftFirst = kerningKey(first, left, KWFirstGroupPrefix, leftPairs);
    std::optional<std::string> rightFirst =
        kerningKey(first, right, KWFirstGroupPrefix, rightPairs);
    const auto* leftRow = entryFor(leftPairs, leftFirst);
    const auto* rightRow = entryFor(rightPairs, rightFirst);
    if (!leftRow && !rightRow)
      continue;

    KWNameList secondNames;
    addNamesOfKeys(secondNames, leftRow, left);
    addNamesOfKeys(secondNames, rightRow, right);

    for (const std::string& second : secondNames.names()) {
      std::optional<std::string> leftSecond =
          kerningKey(second, left, KWSecondGroupPrefix, leftRow);
      std::optional<std::string> rightSecond =
          kerningKey(second, right, KWSecondGroupPrefix, rightRow);
      const double* x = entryFor(leftRow, leftSecond);
      const double* y = entryFor(rightRow, rightSecond);
      // Single precision, as the values are kept by the font editor; an absent value is 0.
      float difference = (x ? float(*x) : 0.0f) - (y ? float(*y) : 0.0f);
      if (!(std::fabs(double(difference)) > 0.1))
        continue;
      auto node = std::make_shared<KWDifferenceKerning>();
      node->setDirection(direction);
      node->setLeftFirstKey(leftFirst);
      node->setLeftSecondKey(leftSecond);
      node->setRightFirstKey(rightFirst);
      node->setRightSecondKey(rightSecond);
      node->setLeftValue(x ? Value(*x) : Value());
      node->setRightValue(y ? Value(*y) : Value());
      node->setLeftObject(objectOrAbsent(leftMaster));
      node->setRightObject(objectOrAbsent(rightMaster));
      node->setFirstName(first);
      node->setSecondName(second);
      result.push_back(std::move(node));
    }
  }
  return result;
}

} // namespace kw
