#include "workflow/KWSplitLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kw {

KWSplitLayout::KWSplitLayout(size_t paneCount, int orientation)
    : orientation_(orientation), lengths_(paneCount, 0.0), frames_(paneCount) {}

void KWSplitLayout::setPaneCount(size_t count) {
  lengths_.resize(count, 0.0);
  frames_.resize(count);
  sizing_.reset();
  drag_.reset();
}

void KWSplitLayout::setOrientation(int orientation) {
  orientation_ = orientation;
  sizing_.reset();
}

const std::vector<KWSplitRect>& KWSplitLayout::layout(double width, double height) {
  width_ = width;
  height_ = height;
  const size_t count = lengths_.size();
  if (count == 0)
    return frames_;
  const double total = orientation_ == 0 ? width : height;
  const double available = std::max(0.0, total - handleWidth * static_cast<double>(count - 1));
  if (!sizing_)
    updateSizingConstraint();

  std::vector<double> lengths(count, 0.0);
  std::vector<bool> held(count, false);
  double remaining = available;
  auto hold = [&](size_t index, double length) {
    length = std::clamp(length, 0.0, remaining);
    lengths[index] = length;
    held[index] = true;
    remaining -= length;
  };
  // The first pane, by the strongest rule that speaks for it.
  if (collapsed_) {
    hold(0, 0.0);
  } else if (drag_) {
    hold(0, std::max(minimumWidth_, total - *drag_));
  } else if (paneIndex_ == 0 && sizing_) {
    hold(0, std::max(minimumWidth_, *sizing_));
  } else if (minimumWidth_ > 0 && lengths_[0] < minimumWidth_) {
    hold(0, minimumWidth_);
  }
  if (paneIndex_ != 0 && paneIndex_ < count && sizing_ && !held[paneIndex_])
    hold(paneIndex_, *sizing_);

  // The rest share what is left in proportion to their current sizes (equally when all are 0).
  double weights = 0;
  size_t free = 0;
  for (size_t i = 0; i < count; ++i)
    if (!held[i]) {
      weights += lengths_[i];
      ++free;
    }
  if (free == 0) {
    // Every pane is held: the last one takes up the difference.
    lengths[count - 1] += remaining;
  } else {
    for (size_t i = 0; i < count; ++i)
      if (!held[i])
        lengths[i] =
            weights > 0 ? remaining * lengths_[i] / weights : remaining / static_cast<double>(free);
  }

  double position = 0;
  for (size_t i = 0; i < count; ++i) {
    frames_[i] = orientation_ == 0 ? KWSplitRect{position, 0, lengths[i], height}
                                   : KWSplitRect{0, position, width, lengths[i]};
    position += lengths[i] + handleWidth;
  }
  // A collapsed pane's size is not remembered: expanding brings back the size before.
  if (!collapsed_)
    lengths_ = lengths;
  else
    for (size_t i = 1; i < count; ++i)
      lengths_[i] = lengths[i];
  return frames_;
}

void KWSplitLayout::updateSizingConstraint() {
  if (paneIndex_ < lengths_.size())
    sizing_ = lengths_[paneIndex_];
}

KWSplitRect KWSplitLayout::rectOfHandleAtIndex(size_t index) const {
  if (index >= numberOfHandles())
    return {};
  const KWSplitRect& pane = frames_[index];
  if (orientation_ == 0)
    return {pane.x + pane.width, 0, handleHitThickness, height_};
  return {0, pane.y + pane.height - handleHitThickness / 2, width_, handleHitThickness};
}

int KWSplitLayout::handleIndexForPoint(double x, double y) const {
  return numberOfHandles() > 0 && rectOfHandleAtIndex(0).contains(x, y) ? 0 : -1;
}

double KWSplitLayout::distanceFor(double x, double y) const {
  // From the pointer to the container's trailing (right or bottom) edge.
  const double fromTrailing = orientation_ == 0 ? width_ - x : height_ - y;
  return std::round(fromTrailing + handleWidth / 2);
}

bool KWSplitLayout::beginDrag(double x, double y) {
  if (handleIndexForPoint(x, y) != 0)
    return false;
  updateSizingConstraint();
  drag_ = distanceFor(x, y);
  return true;
}

void KWSplitLayout::dragTo(double x, double y) {
  if (drag_)
    drag_ = distanceFor(x, y);
}

void KWSplitLayout::endDrag() {
  if (!drag_)
    return;
  // The pane's size under the drag rule becomes the kept size.
  layout(width_, height_);
  drag_.reset();
  updateSizingConstraint();
}

void KWSplitLayout::collapse() {
  if (collapsed_)
    return;
  if (paneIndex_ != 0)
    throw std::logic_error("Not Implemented");
  collapsed_ = true;
}

void KWSplitLayout::toggle() {
  if (collapsed_)
    expand();
  else
    collapse();
}

KWSplitGeometryRecord KWSplitLayout::savePositionsOfHandles() const {
  KWSplitGeometryRecord record;
  record.handlesCount = numberOfHandles();
  record.orientation = static_cast<unsigned>(orientation_);
  record.frame = {0, 0, width_, height_};
  record.views = frames_;
  if (collapsed_ && !frames_.empty()) {
    // Saved as it will come back: a pane saved at no width would return too narrow to use.
    KWSplitLayout expanded = *this;
    expanded.expand();
    record.views = expanded.layout(width_, height_);
  }
  record.views.resize(numberOfHandles() + 1);
  return record;
}

void KWSplitLayout::restorePositionsOfHandlesWithDictionary(
    const std::optional<KWSplitGeometryRecord>& record) {
  if (!record || record->handlesCount != numberOfHandles() ||
      record->orientation != static_cast<unsigned>(orientation_))
    return;
  drag_.reset();
  collapsed_ = false;
  for (size_t i = 0; i <= record->handlesCount && i < record->views.size(); ++i) {
    // Stored as single-precision values.
    const KWSplitRect& view = record->views[i];
    KWSplitRect& frame = frames_[i];
    if (orientation_ == 0) {
      frame.x = static_cast<float>(view.x);
      frame.width = static_cast<float>(view.width);
    } else {
      frame.y = static_cast<float>(view.y);
      frame.height = static_cast<float>(view.height);
    }
    lengths_[i] = extent(frame);
  }
  // Recreated from the restored sizes at the next layout.
  sizing_.reset();
}

} // namespace kw
