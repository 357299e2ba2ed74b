/*
 * Exercises KWSplitLayout, a two-pane divider whose pane frames are recomputed by layout(width,
 * height) from restored records, drags, collapse state and a minimum width. Each test first
 * restores a geometry record and calls layout before reading frames(). A drag runs beginDrag on
 * the handle's hit rectangle, then dragTo, then a further layout to apply it. Saved records come
 * back unchanged only into a layout with the same handle count and orientation.
 */
#include "workflow/KWSplitLayout.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kw {
namespace {

// Two panes side by side in an 800 × 600 container, the first 200 wide.
KWSplitLayout twoPanes(size_t paneIndex = 0) {
  // Orientation 0 places the panes along x; orientation 1, used in the last test, stacks them
  // along y.
  KWSplitLayout layout(2, 0);
  layout.setPaneIndex(paneIndex);
  // The record holds a handle count of 1, orientation 0, the container frame and one frame per
  // pane. The panes leave a one-unit line at x 200, since 200 + 1 + 599 = 800.
  KWSplitGeometryRecord record{1, 0, {0, 0, 800, 600}, {{0, 0, 200, 600}, {201, 0, 599, 600}}};
  layout.restorePositionsOfHandlesWithDictionary(record);
  layout.layout(800, 600);
  return layout;
}

double rightEdge(const KWSplitRect& rect) {
  return rect.x + rect.width;
}

TEST(KWSplitLayoutTest, DragRuleValueAndThePaneEdgeItGives) {
  KWSplitLayout layout = twoPanes();
  ASSERT_DOUBLE_EQ(rightEdge(layout.frames()[0]), 200);
  // 200.5 lies inside the handle's hit rectangle {200, 0, 2, 600}, so a drag starts.
  ASSERT_TRUE(layout.beginDrag(200.5, 10));
  layout.dragTo(300, 10);
  EXPECT_EQ(layout.dragDistance(), 501); // round(800 - 300 + 0.5)
  layout.layout(800, 600);
  // The first pane gets the container width less the drag distance, 800 - 501 = 299.
  EXPECT_DOUBLE_EQ(rightEdge(layout.frames()[0]), 299);
  // The second pane starts after the one-unit line and reaches the container's edge.
  EXPECT_DOUBLE_EQ(layout.frames()[1].x, 300);
  EXPECT_DOUBLE_EQ(rightEdge(layout.frames()[1]), 800);
}

TEST(KWSplitLayoutTest, KeptPaneHoldsItsDraggedSizeWhenTheContainerGrows) {
  // Both choices of kept pane are checked: the kept pane keeps its width and the other pane takes
  // up the extra 400.
  for (size_t paneIndex : {0u, 1u}) {
    SCOPED_TRACE(paneIndex);
    KWSplitLayout layout = twoPanes(paneIndex);
    ASSERT_TRUE(layout.beginDrag(200.5, 10));
    layout.dragTo(300, 10);
    layout.endDrag();
    EXPECT_FALSE(layout.isDragging());
    const double kept = layout.frames()[paneIndex].width;
    layout.layout(1200, 600);
    EXPECT_DOUBLE_EQ(layout.frames()[paneIndex].width, kept);
    EXPECT_DOUBLE_EQ(rightEdge(layout.frames()[1]), 1200);
  }
}

TEST(KWSplitLayoutTest, HandleHitRectangle) {
  KWSplitLayout layout = twoPanes();
  // The hit rectangle spans x from 200 up to but not including 202, so 201.5 hits, while 202 and
  // 199.9 miss.
  EXPECT_EQ(layout.handleIndexForPoint(200 + 1.5, 300), 0);
  EXPECT_EQ(layout.handleIndexForPoint(200 + 2, 300), -1);
  EXPECT_EQ(layout.handleIndexForPoint(199.9, 300), -1);
  EXPECT_EQ(layout.rectOfHandleAtIndex(0), (KWSplitRect{200, 0, 2, 600}));
  // An index past the single handle yields an empty rectangle.
  EXPECT_EQ(layout.rectOfHandleAtIndex(1), KWSplitRect{});
  // A press beside the handle starts no drag.
  EXPECT_FALSE(layout.beginDrag(250, 10));
  EXPECT_FALSE(layout.isDragging());
}

TEST(KWSplitLayoutTest, CollapseAndExpand) {
  KWSplitLayout layout = twoPanes();
  layout.collapse();
  layout.collapse(); // the same as once
  layout.layout(800, 600);
  EXPECT_TRUE(layout.isCollapsed());
  // While collapsed, the first pane has zero width and the second takes the whole 800.
  EXPECT_DOUBLE_EQ(layout.frames()[0].width, 0);
  EXPECT_DOUBLE_EQ(rightEdge(layout.frames()[1]), 800);
  layout.toggle();
  layout.layout(800, 600);
  EXPECT_FALSE(layout.isCollapsed());
  // Toggling back restores the widths from before the collapse.
  EXPECT_DOUBLE_EQ(layout.frames()[0].width, 200);
  EXPECT_DOUBLE_EQ(layout.frames()[1].width, 599);

  // The collapse rule is required: it beats the minimum width and a drag.
  layout.setMinimumWidth(150);
  layout.collapse();
  layout.beginDrag(0.5, 10);
  layout.dragTo(300, 10);
  EXPECT_DOUBLE_EQ(layout.layout(800, 600)[0].width, 0);

  // When the kept pane is 1, collapse throws instead.
  KWSplitLayout other = twoPanes(1);
  EXPECT_THROW(other.collapse(), std::logic_error);
  // EXPECT_THROW does not inspect the message, so the call is repeated to read it.
  try {
    other.collapse();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Not Implemented");
  }
}

TEST(KWSplitLayoutTest, MinimumWidthBeatsTheDrag) {
  KWSplitLayout layout = twoPanes();
  layout.setMinimumWidth(160);
  ASSERT_TRUE(layout.beginDrag(200.5, 10));
  layout.dragTo(40, 10);
  EXPECT_DOUBLE_EQ(layout.layout(800, 600)[0].width, 160);
  // Nor can a drag push the other pane out of the container.
  layout.dragTo(2000, 10);
  layout.layout(800, 600);
  // Dragging to 2000 clamps the second pane to 0 and leaves the first at 800 - 1 = 799.
  EXPECT_DOUBLE_EQ(layout.frames()[1].width, 0);
  EXPECT_DOUBLE_EQ(layout.frames()[0].width, 799);
}

TEST(KWSplitLayoutTest, SaveAndRestore) {
  KWSplitLayout layout = twoPanes();
  KWSplitGeometryRecord saved = layout.savePositionsOfHandles();
  EXPECT_EQ(saved.handlesCount, 1u);
  EXPECT_EQ(saved.orientation, 0u);
  EXPECT_EQ(saved.frame, (KWSplitRect{0, 0, 800, 600}));
  ASSERT_EQ(saved.views.size(), 2u);
  layout.restorePositionsOfHandlesWithDictionary(saved);
  layout.layout(800, 600);
  EXPECT_EQ(layout.frames(), saved.views);

  // Records for another shape are ignored, and so is none.
  KWSplitGeometryRecord stacked = saved;
  stacked.orientation = 1;
  stacked.views[0].width = 500;
  layout.restorePositionsOfHandlesWithDictionary(stacked);
  layout.restorePositionsOfHandlesWithDictionary(std::nullopt);
  KWSplitGeometryRecord three = saved;
  three.handlesCount = 2;
  layout.restorePositionsOfHandlesWithDictionary(three);
  layout.layout(800, 600);
  EXPECT_EQ(layout.frames(), saved.views);
}

TEST(KWSplitLayoutTest, APaneCollapsedWhenSavedComesBackAtItsEarlierSize) {
  // As when the window closes with the pane collapsed and opens again in the next session.
  KWSplitLayout layout = twoPanes();
  layout.collapse();
  layout.layout(800, 600);
  ASSERT_DOUBLE_EQ(layout.frames()[0].width, 0);
  const KWSplitGeometryRecord saved = layout.savePositionsOfHandles();
  EXPECT_TRUE(layout.isCollapsed()); // saving does not change the live layout
  EXPECT_DOUBLE_EQ(layout.frames()[0].width, 0);

  // A new layout restored from a record saved while collapsed starts expanded, at 200 and 599.
  KWSplitLayout next(2, 0);
  next.restorePositionsOfHandlesWithDictionary(saved);
  next.layout(800, 600);
  EXPECT_FALSE(next.isCollapsed());
  EXPECT_DOUBLE_EQ(next.frames()[0].width, 200);
  EXPECT_DOUBLE_EQ(next.frames()[1].width, 599);
}

TEST(KWSplitLayoutTest, StackedPanesDragAlongY) {
  KWSplitLayout layout(2, 1);
  layout.restorePositionsOfHandlesWithDictionary(
      KWSplitGeometryRecord{1, 1, {0, 0, 400, 600}, {{0, 0, 400, 100}, {0, 101, 400, 499}}});
  layout.layout(400, 600);
  EXPECT_EQ(layout.handleIndexForPoint(10, 100.5), 0);
  ASSERT_TRUE(layout.beginDrag(10, 100.5));
  layout.dragTo(10, 250);
  layout.endDrag();
  layout.layout(400, 600);
  // The same rule as in the side-by-side case, applied along y: a drag to y 250 leaves the first
  // pane 250 - 1 = 249 high.
  EXPECT_DOUBLE_EQ(layout.frames()[0].height, 249);
  EXPECT_DOUBLE_EQ(layout.frames()[1].y + layout.frames()[1].height, 600);
}

} // namespace
} // namespace kw
