/*
 * Tests how KWTextGrowth sizes a growing text field: the width is kept unless below 100, and the
 * height while editing follows the laid-out text plus 5, kept between 22 and 300. The size reached
 * while editing is kept after editing ends until a text change marks the field empty. A separate
 * helper places a one-unit separator line along the long side of its bounds.
 */
#include "workflow/KWTextGrowth.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

TEST(KWTextGrowthTest, HeightFollowsTheTextWithinBounds) {
  struct Case {
    KWTextGrowthSize standard;
    bool editing;
    std::optional<double> textHeight;
    KWTextGrowthSize expected;
  };
  // While editing, the height is the text height plus 5, clamped to 22 through 300, so 400 gives
  // 300. Otherwise the standard height is used and raised to 22 when lower. A width of -1 is
  // passed through unchanged.
  const Case cases[] = {
      {{200, 17}, false, std::nullopt, {200, 22}}, // empty field: standard height, at least 22
      {{200, 30}, false, std::nullopt, {200, 30}}, // a taller standard height stays
      {{200, 17}, true, 400.0, {200, 300}},        // long text stops at 300
      {{200, 17}, true, 60.0, {200, 65}},          // laid-out height + 5
      {{200, 17}, true, std::nullopt, {200, 22}},  // no layout: 5, raised to 22
      {{60, 17}, false, std::nullopt, {100, 22}},  // narrow standard width raised to 100
      {{-1, 17}, false, std::nullopt, {-1, 22}},   // no preferred width: none
  };
  for (const Case& c : cases) {
    // A fresh object per case keeps any stored last size from carrying over to the next case.
    KWTextGrowth growth;
    if (c.editing)
      growth.textDidBeginEditing();
    EXPECT_EQ(growth.intrinsicContentSize(c.standard, c.textHeight), c.expected);
  }
}

TEST(KWTextGrowthTest, KeepsTheLastSizeAfterEditingUntilTheFieldEmpties) {
  KWTextGrowth growth;
  growth.textDidBeginEditing();
  // The last size is 120 + 5 = 125, and it is still reported after editing ends and after a change
  // with false.
  EXPECT_EQ(growth.intrinsicContentSize({200, 17}, 120.0).height, 125);
  growth.textDidEndEditing();
  EXPECT_EQ(growth.intrinsicContentSize({200, 17}, std::nullopt).height, 125);
  growth.textDidChange(false);
  EXPECT_EQ(growth.intrinsicContentSize({200, 17}, std::nullopt).height, 125);
  // A change with true drops the stored size, so the field falls back to the 22 minimum.
  growth.textDidChange(true);
  EXPECT_FALSE(growth.hasLastIntrinsicSize());
  EXPECT_EQ(growth.intrinsicContentSize({200, 17}, std::nullopt).height, 22);
}

TEST(KWTextGrowthTest, SeparatorDrawsAlongItsLongSide) {
  // The line is one unit thick and spans the long side: 40 high for the 1 × 40 bounds, and 200
  // wide, offset 2 down, for the 200 × 5 bounds.
  EXPECT_EQ(KWSeparatorLineRect(1, 40, {0, 0, 1, 40}), (KWLineRect{2, 0, 1, 40}));
  EXPECT_EQ(KWSeparatorLineRect(200, 5, {0, 0, 200, 5}), (KWLineRect{0, 2, 200, 1}));
}

} // namespace
} // namespace kw
