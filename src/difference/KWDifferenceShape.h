#pragma once
// A whole glyph that exists in one font only (KWRowKind::missingInRight: only in the working
// copy; KWRowKind::missingInLeft: only in HEAD). key is the glyph name, leftObject/rightObject the
// two fonts, leftValue/rightValue the first compared master of each side; change 4, type 2.

#include "difference/KWDifferenceKeyValue.h"

namespace kw {

class KWDifferenceShape : public KWDifferenceKeyValue {
public:
  KWDifferenceShape();

  // Commit: a glyph only on the left is inserted into the right font before the first of its
  // left-side followers that the right font has (at the end when none); a glyph only on the
  // right is removed from the right font.
  void useLeft() override;
  // Discard: a glyph only on the right is appended to the left font, and the compared master's
  // layer is stored under the left master's id; a glyph only on the left is removed.
  void useRight() override;

protected:
  KWDifferenceRef newInstance() const override;
};

} // namespace kw
