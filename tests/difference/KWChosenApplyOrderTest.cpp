// Rows chosen for a discard are applied in the order they need, whatever order they were chosen
// in: the result is the one the tree gives when the same rows are ticked and applied.

#include "difference/KWChosenApplyOrder.h"

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// A font of one glyph with one closed contour of line nodes at (x, 0).
std::string contour(const std::vector<int>& xs) {
  // Each node is written as [x, 0, "line"], joined by commas: {0, 300} gives [0, 0, "line"], [300,
  // 0, "line"].
  std::string nodes;
  for (size_t i = 0; i < xs.size(); ++i)
    nodes += (i ? ", [" : "[") + std::to_string(xs[i]) + ", 0, \"line\"]";
  return R"({"formatVersion": 1, "fontMasters": [{"id": "m1", "name": "Regular"}], "glyphs": [)"
         R"({"name": "o", "layers": [{"layerId": "m1", "width": 500, "shapes": [)"
         R"({"closed": true, "nodes": [)" +
         nodes + "]}]}]}]}";
}

// Reads the text under the name "case"; a parse failure fails the test with its description, and
// whatever the reader returned is passed on.
std::shared_ptr<KWFont> read(const std::string& text) {
  KWError error;
  auto font = KWFontFromJSON(text, "case", &error);
  EXPECT_TRUE(font) << error.localizedDescription;
  return font;
}

// The two ways of applying are compared by this written text, byte for byte.
std::string written(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error));
  return text;
}

// Each side is compared with its own font's masters.
KWDifferenceList compare(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

// Keeps, in tree order, the key-value leaves that are neither copies nor informational: the rows
// that can be applied. Both compares of the same texts are indexed alike, so changes[i] must name
// the same row in each tree.
void collectChanges(const KWDifferenceList& nodes, KWDifferenceList& out) {
  for (const KWDifferenceRef& node : nodes) {
    if (node->children() && !node->children()->empty())
      collectChanges(*node->children(), out);
    else if (auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(node.get());
             leaf && leaf->change() != KWChangeCopy &&
             node->type() != KWDifferenceTypeInformational)
      out.push_back(node);
  }
}

struct Pair {
  const char* name;
  std::vector<int> working, head;
};

const Pair kPairs[] = {
    {"two nodes removed at one place", {0, 300}, {0, 100, 200, 300}},
    {"two nodes added at one place", {0, 100, 200, 300}, {0, 300}},
    {"nodes moved, added and removed",
     {0, 110, 200, 310, 320, 500, 600},
     {0, 100, 200, 300, 400, 500}},
    {"nodes reversed", {300, 200, 100, 0}, {0, 100, 200, 300}},
};

class ChosenApplyOrder : public ::testing::TestWithParam<Pair> {};

// Every subset of the rows, chosen first to last.
TEST_P(ChosenApplyOrder, DiscardingRowsChosenInAnyOrderActsAsTickingThem) {
  const Pair& pair = GetParam();
  const std::string workingText = contour(pair.working), headText = contour(pair.head);
  auto head = read(headText);
  size_t count = 0;
  {
    // Counted on a read of its own, so no working copy used below carries an applied change.
    auto working = read(workingText);
    KWDifferenceList changes;
    collectChanges(compare(*working, *head), changes);
    count = changes.size();
  }
  ASSERT_GT(count, 1u);
  // Every nonempty subset: with 3 rows, mask runs from 1 to 7, and mask 5 (binary 101) picks rows
  // 0 and 2.
  for (size_t mask = 1; mask < (size_t(1) << count); ++mask) {
    auto chosenWorking = read(workingText);
    const KWDifferenceList tree = compare(*chosenWorking, *head);
    KWDifferenceList changes;
    collectChanges(tree, changes);
    KWDifferenceList chosen;
    for (size_t i = 0; i < count; ++i)
      if (mask & (size_t(1) << i))
        chosen.push_back(changes[i]);
    // The chosen rows, listed by ascending index, are reordered by KWChosenNodesInApplyOrder
    // before each one takes head's value.
    for (const KWDifferenceRef& node : KWChosenNodesInApplyOrder(chosen, false))
      node->useRight();

    // The reference: a fresh working copy whose same rows are ticked and then applied from the
    // roots, as the tree applies them.
    auto tickedWorking = read(workingText);
    KWDifferenceList roots = compare(*tickedWorking, *head);
    changes.clear();
    collectChanges(roots, changes);
    for (size_t i = 0; i < count; ++i)
      if (mask & (size_t(1) << i))
        changes[i]->setMarkedState(KWMarkedStateOn);
    for (const KWDifferenceRef& root : roots)
      root->useRightIfMarked();
    // The mask in the message names the subset whose results differ.
    EXPECT_EQ(written(*chosenWorking), written(*tickedWorking)) << "rows " << mask;
  }
}

INSTANTIATE_TEST_SUITE_P(Contours, ChosenApplyOrder, ::testing::ValuesIn(kPairs),
                         [](const auto& info) {
                           // Characters other than letters and digits become underscores, since
                           // test names allow only letters, digits and underscores: "nodes
                           // reversed" becomes "nodes_reversed".
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

} // namespace
} // namespace kw
