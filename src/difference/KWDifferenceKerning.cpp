#include "difference/KWDifferenceKerning.h"

#include "difference/KWGlyphPairing.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

namespace kw {
namespace {

// The key of one side of a pair in `font` now: the key its glyph has now (a rename or id change
// of the same commit moves the glyph's pairs), else the key found at comparison time, else the
// key of the glyph of that name, which a whole-glyph node of the same commit may have added.
std::string currentKey(const KWFont& font, const std::shared_ptr<KWGlyph>& glyph,
                       const std::optional<std::string>& key, const std::string& name) {
  if (glyph) {
    const std::string& glyphKey = KWKerningKeyOfGlyph(*glyph);
    if (glyph->font().get() == &font)
      return glyphKey;
    // Removed by the same commit: its pairs are left under its key, unless another glyph took
    // the key meanwhile (a new glyph given the removed one's id); those pairs are that glyph's.
    return KWGlyphForKerningKey(font, glyphKey) ? std::string() : glyphKey;
  }
  if (key && !key->empty())
    return *key;
  if (name.empty() || name[0] == '@')
    return std::string();
  auto named = font.glyphForName(name);
  return named ? KWKerningKeyOfGlyph(*named) : std::string();
}

// A pair kept under a glyph's name stands for that glyph as one under its id does: it is not
// written into a font that lacks the glyph (a key no glyph of either font answers is kept as
// it is).
bool namesGlyphMissingIn(const KWFont* source, const KWFont& target, const std::string& key) {
  return source && !key.empty() && key[0] != '@' && !KWGlyphForKerningKey(target, key) &&
         source->glyphForName(key) && !target.glyphForName(key);
}

std::shared_ptr<KWFont> fontOf(const Value& masterValue) {
  auto master = masterValue.objectAs<KWFontMaster>();
  return master ? master->font() : nullptr;
}

// `value` into the master's font under the two keys, or the pair removed when it is absent.
// The model ignores a pair under an absent (empty) key: a glyph missing in that font has none.
void writePair(const Value& masterValue, const KWFont* source,
               const std::shared_ptr<KWGlyph>& firstGlyph,
               const std::shared_ptr<KWGlyph>& secondGlyph,
               const std::optional<std::string>& firstKey,
               const std::optional<std::string>& secondKey, const std::string& firstName,
               const std::string& secondName, const Value& value, uint8_t direction) {
  auto master = masterValue.objectAs<KWFontMaster>();
  if (!master)
    return;
  std::shared_ptr<KWFont> font = master->font();
  if (!font)
    return;
  const std::string first = currentKey(*font, firstGlyph, firstKey, firstName);
  const std::string second = currentKey(*font, secondGlyph, secondKey, secondName);
  if (value.isPresent()) {
    if (namesGlyphMissingIn(source, *font, first) || namesGlyphMissingIn(source, *font, second))
      return;
    // The value as stored on the other side: rounding it to single precision (as the
    // comparison does) would write noise such as -20.100000381469727 into the file.
    font->setKerningForFontMasterID(master->id, first, second, value.doubleValue(), direction);
  } else {
    font->removeKerningForFontMasterID(master->id, first, second, direction);
  }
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
  writePair(rightObject(), fontOf(leftObject()).get(), rightFirstGlyph_, rightSecondGlyph_,
            rightFirstKey_, rightSecondKey_, firstName_, secondName_, leftValue(), direction_);
}

void KWDifferenceKerning::setGlyphs(std::shared_ptr<KWGlyph> leftFirst,
                                    std::shared_ptr<KWGlyph> leftSecond,
                                    std::shared_ptr<KWGlyph> rightFirst,
                                    std::shared_ptr<KWGlyph> rightSecond) {
  leftFirstGlyph_ = std::move(leftFirst);
  leftSecondGlyph_ = std::move(leftSecond);
  rightFirstGlyph_ = std::move(rightFirst);
  rightSecondGlyph_ = std::move(rightSecond);
}

std::string KWDifferenceKerning::pairTitle() const {
  auto side = [](const std::string& name, bool keyedByName) {
    return keyedByName ? "name:" + name : name;
  };
  return side(firstName_, firstKeyedByName_) + " " + side(secondName_, secondKeyedByName_);
}

bool KWDifferenceKerning::removesWhenApplied(bool left) const {
  return (left ? leftValue() : rightValue()).isAbsent();
}

void KWDifferenceKerning::useRight() {
  writePair(leftObject(), fontOf(rightObject()).get(), leftFirstGlyph_, leftSecondGlyph_,
            leftFirstKey_, leftSecondKey_, firstName_, secondName_, rightValue(), direction_);
}

} // namespace kw
