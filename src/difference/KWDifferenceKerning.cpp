#include "difference/KWDifferenceKerning.h"

#include "model/KWFont.h"
#include "model/KWFontMaster.h"

namespace kw {
namespace {

// `value` into the master's font under the two keys, or the pair removed when it is absent.
// The model ignores a pair under an absent (empty) key: a glyph missing in that font has none.
void writePair(const Value& masterValue, const std::optional<std::string>& firstKey,
               const std::optional<std::string>& secondKey, const Value& value, uint8_t direction) {
  auto master = masterValue.objectAs<KWFontMaster>();
  if (!master)
    return;
  std::shared_ptr<KWFont> font = master->font();
  if (!font)
    return;
  const std::string first = firstKey.value_or(std::string());
  const std::string second = secondKey.value_or(std::string());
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
  writePair(rightObject(), rightFirstKey_, rightSecondKey_, leftValue(), direction_);
}

void KWDifferenceKerning::useRight() {
  writePair(leftObject(), leftFirstKey_, leftSecondKey_, rightValue(), direction_);
}

} // namespace kw
