#pragma once
// What each row of the detail outline shows, decided from its node alone: the cell class (which
// sets the row height), the cell shown in the value column, whether the row has a check box,
// spans all columns as a group row, or is dimmed as unchanged context, and the texts and red
// markers of the value cells.

#include "difference/KWDifferenceBase.h"
#include "model/KWGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace kw {

// The class of a row's cell, which sets the row height.
enum class KWDetailCellClass { Group, SkippedItems, KerningValue, CompareTexts, SimpleValue };
// The cell prototype shown in the value column (or across a group row).
enum class KWDetailCellKind {
  GroupHeader,
  SubGroupHeader,
  DrawGlyph,
  KerningValue,
  SkippedItems,
  TextDiff,
  SimpleValue,
  DefaultCell,
};

// Where a row sits: a top-level row has no parent row.
struct KWDetailRowPlace {
  bool topLevel = false;
  bool parentIsTopLevel = false;
};

KWDetailCellClass KWDetailCellClassForNode(const KWDifferenceBase& node, KWDetailRowPlace place);
double KWDetailRowHeight(KWDetailCellClass cellClass);
KWDetailCellKind KWDetailCellKindForNode(const KWDifferenceBase& node, bool topLevel);
// Top-level rows and a glyph's group below them: one cell across all columns, no check box.
bool KWDetailIsGroupRow(const KWDifferenceBase& node, bool topLevel);
// Unchanged context and informational lines cannot be ticked.
bool KWDetailHasCheckbox(const KWDifferenceBase& node);
// Unchanged context (change 0) is shown dimmed.
bool KWDetailIsContext(const KWDifferenceBase& node);
// The node's change code, when it has one.
std::optional<int16_t> KWDetailChange(const KWDifferenceBase& node);

// A value field's text: KWValueNotSet reads "N/A" (drawn in white, on the marker).
struct KWDetailValueText {
  std::string text;
  bool notSet = false;
};
KWDetailValueText KWDetailValueTextFor(const std::string& displayString);

// The texts of a row's two value fields as the window shows them, read as on the command line
// (difference/KWDifferenceRowTitles.h): no object descriptions; none for a field left empty.
// Only value and kerning cells have values.
struct KWDetailValueTexts {
  std::optional<KWDetailValueText> left, right;
};
KWDetailValueTexts KWDetailValueTextsFor(const KWDifferenceBase& node, KWDetailCellKind kind);

// The red markers of a simple value cell: at the end of the left field for an insert, at the
// start of the right field for a delete or a missing glyph. Cell coordinates, y downwards.
std::vector<KWRect> KWSimpleValueMarkers(int16_t change, const KWRect& leftField,
                                         const KWRect& rightField);
// A kerning cell marks an empty side: the right field's start, the left field's end, or both.
std::vector<KWRect> KWKerningValueMarkers(bool leftEmpty, bool rightEmpty, const KWRect& leftField,
                                          const KWRect& rightField);

// How a row's width is shared between its title and its two value fields. `available` is the
// width for the title and both fields; `preferredField` is the field width rows line up at;
// `titleNeed` and `valueNeed` are what the title and the wider value take in full. Values
// come first: a field is never narrower than its value while the row can hold it, and the title
// elides only when the title and the values together do not fit.
struct KWDetailFieldWidths {
  double title = 0, field = 0;
};
KWDetailFieldWidths KWDetailFieldWidthsFor(double available, double preferredField,
                                           double titleNeed, double valueNeed);

// Opacity and corner radius of a marker (its colour is red).
inline constexpr double KWDetailMarkerOpacity = 0.3;
inline constexpr double KWDetailMarkerRadius = 2.0;

} // namespace kw
