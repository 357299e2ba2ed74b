/*
 * Answers a growing text field's preferred size. While the field is edited, the height is the text
 * height plus 5, clamped to 22…300. Otherwise the cached size is answered until an emptied text
 * clears it.
 */
#include "workflow/KWTextGrowth.h"

#include <algorithm>

namespace kw {

KWTextGrowthSize KWTextGrowth::intrinsicContentSize(KWTextGrowthSize standard,
                                                    std::optional<double> textHeight) {
  // Outside editing the cache wins even when the standard size has changed.
  if (!isEditing_ && lastIntrinsicSize_)
    return *lastIntrinsicSize_;
  double height = standard.height;
  if (isEditing_)
    height = (textHeight ? *textHeight : 0) + 5;
  KWTextGrowthSize size;
  size.height = std::clamp(height, minimumHeight, maximumHeight);
  // A negative width means none and passes through unchanged.
  size.width = standard.width >= 0 ? std::max(standard.width, minimumWidth) : standard.width;
  lastIntrinsicSize_ = size;
  return size;
}

void KWTextGrowth::textDidChange(bool isEmpty) {
  if (isEmpty)
    lastIntrinsicSize_.reset();
}

KWLineRect KWSeparatorLineRect(double frameWidth, double frameHeight, KWLineRect area) {
  if (frameHeight > frameWidth)
    return {area.x + 2, area.y, 1, area.height};
  return {area.x, area.y + 2, area.width, 1};
}

} // namespace kw
