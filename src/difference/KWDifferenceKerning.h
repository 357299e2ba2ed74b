#pragma once
// One kerning pair whose value differs between the two versions of a master. It carries the
// pair's keys in both fonts (glyph ids differ between versions; names do not), so committing
// writes the working-copy value under the HEAD font's keys and discarding writes the HEAD value
// under the working copy's keys. leftObject/rightObject are the two masters.

#include "difference/KWDifferenceKeyValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kw {

class KWGlyph;

class KWDifferenceKerning : public KWDifferenceKeyValue {
public:
  // Title "difference", type 3, change 3.
  KWDifferenceKerning();

  // The right master's font takes the left value under the right keys; an absent left value
  // removes the pair there. Nothing without a right master.
  void useLeft() override;
  // The mirror image, into the left master's font under the left keys.
  void useRight() override;
  // True when the side written to takes no value: the pair is removed there.
  bool removesWhenApplied(bool left) const override;

  uint8_t direction() const { return direction_; }
  void setDirection(uint8_t direction) { direction_ = direction; }
  // Absent where the font has no glyph of that name.
  const std::optional<std::string>& leftFirstKey() const { return leftFirstKey_; }
  void setLeftFirstKey(std::optional<std::string> key) { leftFirstKey_ = std::move(key); }
  const std::optional<std::string>& leftSecondKey() const { return leftSecondKey_; }
  void setLeftSecondKey(std::optional<std::string> key) { leftSecondKey_ = std::move(key); }
  const std::optional<std::string>& rightFirstKey() const { return rightFirstKey_; }
  void setRightFirstKey(std::optional<std::string> key) { rightFirstKey_ = std::move(key); }
  const std::optional<std::string>& rightSecondKey() const { return rightSecondKey_; }
  void setRightSecondKey(std::optional<std::string> key) { rightSecondKey_ = std::move(key); }
  // The glyphs the keys stand for, where they are glyph keys: applying writes under the key the
  // glyph has then, which a rename or id change of the same commit may have changed.
  void setGlyphs(std::shared_ptr<KWGlyph> leftFirst, std::shared_ptr<KWGlyph> leftSecond,
                 std::shared_ptr<KWGlyph> rightFirst, std::shared_ptr<KWGlyph> rightSecond);
  // The glyph a side's key stood for at comparison time, or null (a group or a key no glyph
  // answers, or a glyph the side lacks).
  const std::shared_ptr<KWGlyph>& glyph(bool left, bool first) const {
    return left ? (first ? leftFirstGlyph_ : leftSecondGlyph_)
                : (first ? rightFirstGlyph_ : rightSecondGlyph_);
  }
  // Kerning names: a glyph name, or "@" + group name.
  const std::string& firstName() const { return firstName_; }
  void setFirstName(std::string name) { firstName_ = std::move(name); }
  const std::string& secondName() const { return secondName_; }
  void setSecondName(std::string name) { secondName_ = std::move(name); }
  // Whether a side's key is a glyph's name although the glyph has an id (pairs kept under
  // names): such a pair and the one under the glyph's id are two pairs of the same glyphs.
  void setKeyedByName(bool first, bool second) {
    firstKeyedByName_ = first;
    secondKeyedByName_ = second;
  }
  // The pair as the user reads it: "V c", with a side kept under a glyph name marked "name:c"
  // so that it is told apart from the pair under the glyph's id.
  std::string pairTitle() const;

protected:
  KWDifferenceRef newInstance() const override;

private:
  uint8_t direction_ = 0;
  std::optional<std::string> leftFirstKey_, leftSecondKey_, rightFirstKey_, rightSecondKey_;
  std::string firstName_, secondName_;
  bool firstKeyedByName_ = false, secondKeyedByName_ = false;
  std::shared_ptr<KWGlyph> leftFirstGlyph_, leftSecondGlyph_, rightFirstGlyph_, rightSecondGlyph_;
};

} // namespace kw
