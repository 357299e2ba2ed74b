#pragma once
// The layout rules of a collapsible split view, without a toolkit: panes side by side
// (orientation 0) or stacked (1), a one-unit line between neighbours, a minimum size for the
// first pane, one pane (paneIndex) that keeps its size when the container is resized, a drag of
// the first handle, and a collapse of the first pane. Rules win by priority: collapse (required)
// over the first pane's minimum (999) over the drag (490) over the kept size (489); panes not
// held by a rule share what is left in proportion to their sizes.
//
// Positions are along the split axis, measured from the container's leading (left or top) edge.

#include <cstddef>
#include <optional>
#include <vector>

namespace kw {

struct KWSplitRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const KWSplitRect&) const = default;
};

// The saved geometry: the container's frame and each pane's frame.
struct KWSplitGeometryRecord {
  size_t handlesCount = 0;
  unsigned orientation = 0;
  KWSplitRect frame;
  std::vector<KWSplitRect> views;
};

class KWSplitLayout {
public:
  static constexpr double handleWidth = 1.0;
  // A handle is easier to hit than to see.
  static constexpr double handleHitThickness = 2.0;

  explicit KWSplitLayout(size_t paneCount = 2, int orientation = 0);

  size_t paneCount() const { return lengths_.size(); }
  // New panes start with no size of their own; the kept size is taken again at the next layout.
  void setPaneCount(size_t count);
  size_t numberOfHandles() const { return lengths_.empty() ? 0 : lengths_.size() - 1; }
  int orientation() const { return orientation_; }
  // Drops the kept size; the next layout takes it from the panes as they are.
  void setOrientation(int orientation);
  size_t paneIndex() const { return paneIndex_; }
  void setPaneIndex(size_t index) { paneIndex_ = index; }
  void setMinimumWidth(double minimum) { minimumWidth_ = minimum; }

  // Lays the panes out in a container of `width` × `height` and answers their frames.
  const std::vector<KWSplitRect>& layout(double width, double height);
  const std::vector<KWSplitRect>& frames() const { return frames_; }

  KWSplitRect rectOfHandleAtIndex(size_t index) const;
  // 0 when the point is on the first handle, -1 otherwise: only the first handle can be grabbed.
  int handleIndexForPoint(double x, double y) const;

  // Pointer down; false (nothing happens) when the point is not on the first handle.
  bool beginDrag(double x, double y);
  void dragTo(double x, double y);
  // The dragged size becomes the size the kept pane holds.
  void endDrag();
  bool isDragging() const { return drag_.has_value(); }
  // The drag rule's value: the distance from the first pane's trailing edge to the container's.
  std::optional<double> dragDistance() const { return drag_; }
  std::optional<double> sizingValue() const { return sizing_; }

  // Collapsing is defined for paneIndex 0 only; other indexes throw std::logic_error("Not
  // Implemented").
  void collapse();
  void expand() { collapsed_ = false; }
  void toggle();
  bool isCollapsed() const { return collapsed_; }

  // A collapsed first pane is saved at the size expanding would give it.
  KWSplitGeometryRecord savePositionsOfHandles() const;
  // Ignored unless the handle count and orientation match.
  void restorePositionsOfHandlesWithDictionary(const std::optional<KWSplitGeometryRecord>& record);

private:
  double extent(const KWSplitRect& rect) const {
    return orientation_ == 0 ? rect.width : rect.height;
  }
  double distanceFor(double x, double y) const;
  void updateSizingConstraint();

  int orientation_ = 0;
  size_t paneIndex_ = 0;
  double minimumWidth_ = 0;
  std::vector<double> lengths_; // current pane sizes along the axis; their proportions
  std::optional<double> sizing_;
  std::optional<double> drag_;
  bool collapsed_ = false;
  double width_ = 0, height_ = 0;
  std::vector<KWSplitRect> frames_;
};

} // namespace kw
