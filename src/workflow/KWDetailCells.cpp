/*
 * Decides from a difference node, and for some answers from its place in the outline, how the
 * detail outline draws its row: the cell class that sets the row height, the cell kind for the
 * value column, the group-row and check-box flags, the value texts and the red marker rectangles.
 * The functions share no state; the cell class feeds KWDetailRowHeight and the cell kind feeds
 * KWDetailValueTextsFor. Unchanged context is read only from a key-value node's change code.
 */
#include "workflow/KWDetailCells.h"

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWDifferenceRowTitles.h"

#include <algorithm>

namespace kw {

namespace {

// Tested by dynamic type alone, so a group of any difference type counts.
bool isGroup(const KWDifferenceBase& node) {
  return dynamic_cast<const KWDifferenceGroup*>(&node) != nullptr;
}

bool isCode(const KWDifferenceBase& node) {
  return node.title() && *node.title() == "code";
}

// A 29-wide strip whose right edge lies 1 past the field's: for x 100 and width 80 it covers 152
// to 181, starting 1 above the field.
KWRect endOfLeft(const KWRect& field) {
  return {{field.origin.x + field.size.width - 28, field.origin.y - 1}, {29, field.size.height}};
}

// A 29-wide strip that starts 1 left of and 1 above the field.
KWRect startOfRight(const KWRect& field) {
  return {{field.origin.x - 1, field.origin.y - 1}, {29, field.size.height}};
}

} // namespace

// Only key-value nodes carry a change code. Any other node answers none, and none never equals
// KWChangeCopy, so groups are never context.
std::optional<int16_t> KWDetailChange(const KWDifferenceBase& node) {
  if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node))
    return keyValue->change();
  return std::nullopt;
}

bool KWDetailIsContext(const KWDifferenceBase& node) {
  return KWDetailChange(node) == KWChangeCopy;
}

// Order matters: top-level rows, and groups directly under them, are Group before anything else.
// Informational or context rows then take SkippedItems even when they are kerning or code.
KWDetailCellClass KWDetailCellClassForNode(const KWDifferenceBase& node, KWDetailRowPlace place) {
  if (place.topLevel || (isGroup(node) && place.parentIsTopLevel))
    return KWDetailCellClass::Group;
  if (node.type() == KWDifferenceTypeInformational || KWDetailIsContext(node))
    return KWDetailCellClass::SkippedItems;
  if (node.type() == KWDifferenceTypeKerning)
    return KWDetailCellClass::KerningValue;
  if (isCode(node))
    return KWDetailCellClass::CompareTexts;
  return KWDetailCellClass::SimpleValue;
}

double KWDetailRowHeight(KWDetailCellClass cellClass) {
  switch (cellClass) {
  case KWDetailCellClass::SkippedItems:
    return 21;
  case KWDetailCellClass::KerningValue:
    return 37;
  case KWDetailCellClass::CompareTexts:
    return 220;
  case KWDetailCellClass::Group:
  case KWDetailCellClass::SimpleValue:
    return 30;
  }
  // Reached only for a value outside the enum's cases.
  return 30;
}

// This differs from the cell class: context is not checked here, so a context kerning row gets the
// KerningValue kind but the SkippedItems class. Groups below the top level are SubGroupHeader at
// any depth.
KWDetailCellKind KWDetailCellKindForNode(const KWDifferenceBase& node, bool topLevel) {
  if (topLevel)
    return KWDetailCellKind::GroupHeader;
  if (isGroup(node))
    return KWDetailCellKind::SubGroupHeader;
  if (node.type() == KWDifferenceTypeGlyph)
    return KWDetailCellKind::DrawGlyph;
  if (node.type() == KWDifferenceTypeKerning)
    return KWDetailCellKind::KerningValue;
  if (node.type() == KWDifferenceTypeInformational)
    return KWDetailCellKind::SkippedItems;
  if (isCode(node))
    return KWDetailCellKind::TextDiff;
  if (node.leftValue().isAbsent() && node.rightValue().isAbsent())
    return KWDetailCellKind::DefaultCell;
  return KWDetailCellKind::SimpleValue;
}

bool KWDetailIsGroupRow(const KWDifferenceBase& node, bool topLevel) {
  // Only glyph-typed groups span the row; other groups below the top level are ordinary rows.
  return topLevel || (isGroup(node) && node.type() == KWDifferenceTypeGlyph);
}

bool KWDetailHasCheckbox(const KWDifferenceBase& node) {
  return !KWDetailIsContext(node) && node.type() != KWDifferenceTypeInformational;
}

KWDetailValueText KWDetailValueTextFor(const std::string& displayString) {
  if (displayString == KWValueNotSet)
    return {"N/A", true};
  return {displayString, false};
}

// For available 300, preferred 100, title 150 and value 60, the fields shrink to max(60, 75) = 75,
// leaving 150 for the title. For available 100 and value 70, each field is capped at 50 and the
// title gets 0. A negative width counts as 0.
KWDetailFieldWidths KWDetailFieldWidthsFor(double available, double preferredField,
                                           double titleNeed, double valueNeed) {
  available = std::max(0.0, available);
  double field = std::max(preferredField, valueNeed);
  // Give the title room by narrowing the fields down to what their values need.
  if (titleNeed + 2 * field > available)
    field = std::max(valueNeed, (available - titleNeed) / 2);
  // Not even the values fit: they share the row, and the title gives way entirely.
  field = std::min(field, available / 2);
  return {available - 2 * field, field};
}

// Only kerning, glyph and simple-value kinds fill texts; every other kind leaves both sides none.
KWDetailValueTexts KWDetailValueTextsFor(const KWDifferenceBase& node, KWDetailCellKind kind) {
  KWDetailValueTexts texts;
  switch (kind) {
  case KWDetailCellKind::KerningValue: {
    // A side without the pair shows an empty field, which the marker points at.
    auto number = [](const Value& value) {
      // An absent value gives an empty string rather than none, so the field is still drawn.
      if (value.isAbsent())
        return std::string();
      return value.isString() ? value.stringValue() : value.description();
    };
    texts.left = KWDetailValueText{number(node.leftValue()), false};
    texts.right = KWDetailValueText{number(node.rightValue()), false};
    break;
  }
  case KWDetailCellKind::DrawGlyph:
  case KWDetailCellKind::SimpleValue:
    // KWShownValue can answer none, leaving that side unset.
    if (auto shown = KWShownValue(node.leftValueDisplayString()))
      texts.left = KWDetailValueTextFor(*shown);
    if (auto shown = KWShownValue(node.rightValueDisplayString()))
      texts.right = KWDetailValueTextFor(*shown);
    break;
  default:
    break;
  }
  return texts;
}

std::vector<KWRect> KWSimpleValueMarkers(int16_t change, const KWRect& leftField,
                                         const KWRect& rightField) {
  // Any other change code gets no marker.
  switch (change) {
  case KWChangeInsert:
    return {endOfLeft(leftField)};
  case KWChangeDelete:
  case KWChangeMissingGlyph:
    return {startOfRight(rightField)};
  default:
    return {};
  }
}

std::vector<KWRect> KWKerningValueMarkers(bool leftEmpty, bool rightEmpty, const KWRect& leftField,
                                          const KWRect& rightField) {
  std::vector<KWRect> markers;
  // When both sides are empty, the right field's marker comes first.
  if (rightEmpty)
    markers.push_back(startOfRight(rightField));
  if (leftEmpty)
    markers.push_back(endOfLeft(leftField));
  return markers;
}

} // namespace kw
