#include "difference/KWDifferenceKerning.h"

#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

namespace kw {
namespace {

// The key of a kerning name in `font` now: a glyph that was missing when the fonts were compared
// may have been added since (the whole-glyph node of the same commit), and its pairs must follow
// it there rather than be dropped.
std::string currentKey(const KWFont& font, const std::optional<std::string>& key,
                       const std::string& name) {
  if (key && !key->empty())
    return *key;
  if (name.empty() || name[0] == '@')
    return std::string();
  auto glyph = font.glyphForName(name);
  return glyph ? glyph->id() : std::string();
}

// `value` into the master's font under the two keys, or the pair removed when it is absent.
// The model ignores a pair under an absent (empty) key: a glyph missing in that font has none.
void writePair(const Value& masterValue, const std::optional<std::string>& firstKey,
               const std::optional<std::string>& secondKey, const std::string& firstName,
               const std::string& secondName, const Value& value, uint8_t direction) {
  auto master = masterValue.objectAs<KWFontMaster>();
  if (!master)
    return;
  std::shared_ptr<KWFont> font = master->font();
  if (!font)
    return;
  const std::string first = currentKey(*font, firstKey, firstName);
  const std::string second = currentKey(*font, secondKey, secondName);
  if (value.isPresent())
    // The value as stored on the other side: rounding it to single precision (as the
    // comparison does) would write noise such as -20.100000381469727 into the file.
    font->setKerningForFontMasterID(master->id, first, second, value.doubleValue(), direction);
  else
    font->removeKerningForFontMasterID(master->id, first, second, direction);
}

} // namespace

KWDifferenceKerning::KWDifferenceKerning() {
  setTitle(std::string("difference"));
  setType(KWDifferenceTypeKerning);
  setChange(KWChangeChange);
}

KWDifferenceRef KWDifferenceKerning::newInstance() const {
  return std::make_shared<KWDifferenceKerning>();
}

void KWDifferenceKerning::useLeft() {
  writePair(rightObject(), rightFirstKey_, rightSecondKey_, firstName_, secondName_, leftValue(),
            direction_);
}

void KWDifferenceKerning::useRight() {
  writePair(leftObject(), leftFirstKey_, leftSecondKey_, firstName_, secondName_, rightValue(),
            direction_);
}

} // namespace kw
