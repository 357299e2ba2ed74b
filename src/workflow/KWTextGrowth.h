#pragma once
// The preferred size of a text field that grows with its text (a commit message): while the
// user edits, its height follows the laid-out text between 22 and 300 units; otherwise it keeps
// the size last computed. Also the line a separator draws.

#include <optional>

namespace kw {

struct KWTextGrowthSize {
  double width = 0;
  double height = 0;
  bool operator==(const KWTextGrowthSize&) const = default;
};

class KWTextGrowth {
public:
  static constexpr double minimumHeight = 22;
  static constexpr double maximumHeight = 300;
  static constexpr double minimumWidth = 100;

  // `standard`: the field's own preferred size (a negative width means none). `textHeight`: the
  // height the editor's layout uses for the text, when the field is being edited and has one.
  KWTextGrowthSize intrinsicContentSize(KWTextGrowthSize standard,
                                        std::optional<double> textHeight);

  void textDidBeginEditing() { isEditing_ = true; }
  void textDidEndEditing() { isEditing_ = false; }
  // Before the layout asks again: an emptied field forgets its size.
  void textDidChange(bool isEmpty);

  bool isEditing() const { return isEditing_; }
  bool hasLastIntrinsicSize() const { return lastIntrinsicSize_.has_value(); }

private:
  bool isEditing_ = false;
  std::optional<KWTextGrowthSize> lastIntrinsicSize_;
};

struct KWLineRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const KWLineRect&) const = default;
};

// The line a separator of `frameWidth` × `frameHeight` fills inside `area` (the area to draw):
// one unit wide and 2 units in from the leading edge when the separator is taller than wide,
// otherwise one unit high and 2 units in (toward the top in a top-down coordinate system).
KWLineRect KWSeparatorLineRect(double frameWidth, double frameHeight, KWLineRect area);

} // namespace kw
