#pragma once
// What a preview draws, independent of any drawing toolkit: a list of filled and stroked shapes
// with their colours, in view units with y growing upwards from the view's lower-left corner.
// The window paints it with QPainter, the command line writes it as SVG.

#include "model/KWBezierPath.h"
#include "model/KWGeometry.h"

#include <cstdint>
#include <vector>

namespace kw {

struct KWPreviewRGBA {
  double red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const KWPreviewRGBA&) const = default;
};

// Colours the previews leave to the desktop's colour scheme are named by role and resolved by the
// back end; all others are fixed.
enum class KWPreviewColorRole : uint8_t { Fixed, Background, Text, SecondaryLabel };

struct KWPreviewColor {
  KWPreviewColorRole role = KWPreviewColorRole::Fixed;
  KWPreviewRGBA rgba;
  bool operator==(const KWPreviewColor&) const = default;

  static constexpr KWPreviewColor fixed(double r, double g, double b, double a) {
    return {KWPreviewColorRole::Fixed, {r, g, b, a}};
  }
  static constexpr KWPreviewColor named(KWPreviewColorRole role) { return {role, {}}; }
};

// The role colours of one colour scheme.
struct KWPreviewPalette {
  KWPreviewRGBA background{1, 1, 1, 1};
  KWPreviewRGBA text{0, 0, 0, 1};
  // Opaque, so that where two outlines overlap the overlap keeps exactly this colour.
  KWPreviewRGBA secondaryLabel{0.5, 0.5, 0.5, 1};

  static KWPreviewPalette light() { return {}; }
  KWPreviewRGBA resolve(const KWPreviewColor& color) const;
};

struct KWPreviewPrimitive {
  enum Kind : uint8_t {
    FillRect,   // `rect`
    FillPath,   // `path`, non-zero winding
    StrokePath, // `path`, `lineWidth` wide
    // `path` filled only where `mask` (non-zero winding) does not cover: what one outline has
    // and the other has not.
    FillOutside,
  };
  Kind kind = FillRect;
  KWPreviewColor color;
  KWRect rect;
  KWBezierPath path;
  KWBezierPath mask;
  double lineWidth = 0;
};

struct KWPreviewPicture {
  KWRect bounds;
  std::vector<KWPreviewPrimitive> primitives;

  void fillRect(const KWRect& rect, const KWPreviewColor& color);
  void fillPath(KWBezierPath path, const KWPreviewColor& color);
  void strokePath(KWBezierPath path, const KWPreviewColor& color, double lineWidth);
  void fillOutside(KWBezierPath path, KWBezierPath mask, const KWPreviewColor& color);
};

// Path helpers shared by the previews.
// A circle in `square` and the diagonal from its lower-left to its upper-right corner, one path.
KWBezierPath KWPreviewCircleWithDiagonal(const KWRect& square);
KWBezierPath KWPreviewCircle(KWPoint centre, double radius);
KWBezierPath KWPreviewRectPath(const KWRect& rect);
// The rectangle with its longer side shrunk equally from both ends to the shorter one's length.
KWRect KWPreviewSquareInRect(const KWRect& rect);
// translate(origin) then scale(scale): font units to view units.
KWAffineTransform KWPreviewTransform(KWPoint origin, double scale);

// The crossed-out circle that stands for a missing glyph or layer, in `square` (made square),
// stroked red at opacity 0.6, one twentieth of the square's height wide.
void KWPreviewDrawEmptySign(const KWRect& rect, KWPreviewPicture& picture);

} // namespace kw
