#pragma once
// The vertical metrics a preview needs to place one layer: the first eight fields in the order the
// previews expect, then the two heights that only informational displays use.

namespace kw {

struct KWGlyphMetrics {
  double width = 0;
  double ascender = 0;
  double descender = 0; // negative below the baseline
  double italicAngle = 0;
  double vertWidth = 0;
  double slantHeight = 0;
  double topHeight = 0;
  double bottomHeight = 0;
  double capHeight = 0;
  double xHeight = 0;
};

} // namespace kw
