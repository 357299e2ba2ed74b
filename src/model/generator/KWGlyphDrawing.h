#pragma once
// The outline design of one generated glyph, drawn once in a unit box and fitted to each master:
// heavier masters get wider glyphs and smaller counters, but every master has the same contours
// with the same node types, as interpolation needs.

#include "model/KWGeometry.h"
#include "model/KWNode.h"
#include "model/generator/KWGlyphCatalogue.h"

#include <memory>
#include <vector>

namespace kw {

class KWPath;
class KWRandom;
struct KWFontGeneratorOptions;

class KWGlyphDrawing {
public:
  KWGlyphDrawing(KWGlyphShapeKind kind, KWRandom& random, const KWFontGeneratorOptions& options);

  bool hasContours() const { return !contours_.empty(); }
  // Advance width for a master at weight position t (0 lightest, 1 heaviest).
  double width(double t) const;
  std::vector<std::shared_ptr<KWPath>> paths(double t, double capHeight, double xHeight,
                                             double descender, double ascender) const;

  // A closed contour of `onCurveCount` segments (lines and curves) around an ellipse in `box`,
  // counter-clockwise unless `clockwise`; integer coordinates.
  static std::vector<KWNodeData> contour(KWRandom& random, KWRect box, size_t onCurveCount,
                                         bool clockwise);

private:
  struct Contour {
    std::vector<KWNodeData> nodes; // unit coordinates
    bool counter = false;          // shrinks as the weight grows
  };

  KWGlyphShapeKind kind_;
  double baseWidth_ = 0;
  double sideBearing_ = 0;
  std::vector<Contour> contours_;
};

} // namespace kw
