/*
 * Designs one generated glyph once, in a unit box, and fits that design to each master's metrics.
 * The constructor consumes the random stream in a fixed order: width, side bearing, contour count,
 * then the nodes of each contour. The same stream therefore gives the same design. paths() scales
 * the stored unit nodes into a box built from the master's metrics, so every master gets the same
 * contours and node types. Only the width and the counter size change with the weight t.
 */
#include "model/generator/KWGlyphDrawing.h"

#include "model/KWPath.h"
#include "model/generator/KWFontGenerator.h"
#include "model/generator/KWRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kw {

namespace {

// Segments of a unit-box contour around the centre (cx, cy) with radii (rx, ry). The closed
// contour's last node is its start point, as font files store it.
std::vector<KWNodeData> ellipseContour(KWRandom& r, double cx, double cy, double rx, double ry,
                                       size_t onCurveCount, bool clockwise) {
  // Fewer than three on-curve points cannot enclose an area, so smaller counts are raised to
  // three.
  onCurveCount = std::max<size_t>(onCurveCount, 3);
  std::vector<KWPoint> points;
  const double step = 2 * std::numbers::pi / double(onCurveCount);
  for (size_t i = 0; i < onCurveCount; ++i) {
    // Jitter within a third of a step keeps the points in angular order: no self-crossing.
    const double jitter = (r.unit() - 0.5) * step / 3;
    // The jitter spans plus or minus a sixth of a step. With four points the step is π/2, so each
    // angle moves by at most π/12.
    double angle = double(i) * step + jitter;
    if (clockwise)
      angle = -angle;
    // Pulls each point in by up to 15% of the radius, so contours are not perfect ellipses.
    const double squash = 0.85 + 0.15 * r.unit();
    points.push_back({cx + rx * squash * std::cos(angle), cy + ry * squash * std::sin(angle)});
  }
  std::vector<KWNodeData> nodes;
  // Each segment ends at the next point. The last segment ends at points[0], so the final node
  // closes the contour at its start.
  for (size_t i = 0; i < onCurveCount; ++i) {
    const KWPoint a = points[i], b = points[(i + 1) % onCurveCount];
    // About 55% of segments become curves with two off-curve nodes. Each curve also draws a second
    // random number for the fourth node field, so segment types change how much of the stream is
    // consumed.
    if (r.chance(0.55)) {
      // Off-curve handles a third of the way in, pushed outwards from the centre.
      auto handle = [&](double f) {
        const double x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
        return KWNodeData{cx + (x - cx) * 1.12, cy + (y - cy) * 1.12, KWNodeType::OffCurve};
      };
      nodes.push_back(handle(1.0 / 3));
      nodes.push_back(handle(2.0 / 3));
      nodes.push_back({b.x, b.y, KWNodeType::Curve, r.chance(0.6)});
    } else {
      nodes.push_back({b.x, b.y, KWNodeType::Line});
    }
  }
  return nodes;
}

} // namespace

KWGlyphDrawing::KWGlyphDrawing(KWGlyphShapeKind kind, KWRandom& r,
                               const KWFontGeneratorOptions& options)
    : kind_(kind) {
  switch (kind) {
  case KWGlyphShapeKind::Uppercase:
    // Upper-case widths run from 520 to 720 in steps of 10, before the weight adds up to 60.
    baseWidth_ = double(r.between(52, 72) * 10);
    break;
  case KWGlyphShapeKind::Lowercase:
    baseWidth_ = double(r.between(42, 60) * 10);
    break;
  case KWGlyphShapeKind::Figure:
    baseWidth_ = 560; // tabular
    break;
  case KWGlyphShapeKind::Punctuation:
    baseWidth_ = double(r.between(22, 30) * 10);
    break;
  case KWGlyphShapeKind::Space:
    baseWidth_ = 250;
    break;
  case KWGlyphShapeKind::Mark:
    baseWidth_ = 0;
    break;
  case KWGlyphShapeKind::Filler:
    baseWidth_ = 1000;
    break;
  }
  // The side bearing is 30 to 80 units. It is drawn even for spaces, so the random stream stays
  // aligned across all kinds.
  sideBearing_ = double(r.between(3, 8) * 10);
  if (kind == KWGlyphShapeKind::Space)
    return;
  // Minimums are clamped to at least one path and three nodes. Maximums below the minimum are
  // raised to it, so between() never gets an inverted range.
  const size_t lowPaths = std::max<size_t>(options.minPathsPerGlyph, 1);
  const size_t highPaths = std::max(options.maxPathsPerGlyph, lowPaths);
  const size_t pathCount = kind == KWGlyphShapeKind::Punctuation || kind == KWGlyphShapeKind::Mark
                               ? 1
                               : size_t(r.between(int64_t(lowPaths), int64_t(highPaths)));
  const size_t lowNodes = std::max<size_t>(options.minNodesPerPath, 3);
  const size_t highNodes = std::max(options.maxNodesPerPath, lowNodes);
  for (size_t p = 0; p < pathCount; ++p) {
    const size_t nodes = size_t(r.between(int64_t(lowNodes), int64_t(highNodes)));
    Contour c;
    // The first contour fills the box counter-clockwise. The second is a clockwise counter inside
    // it. Later ones are small ellipses above the body.
    if (p == 0) {
      c.nodes = ellipseContour(r, 0.5, 0.5, 0.5, 0.5, nodes, false);
    } else if (p == 1) {
      c.nodes = ellipseContour(r, 0.5, 0.5, 0.25, 0.3, nodes, true);
      c.counter = true;
    } else {
      // Dots and bars stacked above the body, like i, j and accents drawn in.
      const double cy = 1.1 + 0.2 * double(p - 2);
      c.nodes = ellipseContour(r, 0.5, cy, 0.12, 0.07, nodes, false);
    }
    contours_.push_back(std::move(c));
  }
}

// Marks, fillers and figures keep one width in every master. Other kinds grow by round(60·t), so
// an upper-case 600 becomes 630 at t = 0.5.
double KWGlyphDrawing::width(double t) const {
  if (kind_ == KWGlyphShapeKind::Mark || kind_ == KWGlyphShapeKind::Filler ||
      kind_ == KWGlyphShapeKind::Figure)
    return baseWidth_;
  return baseWidth_ + std::round(60 * t);
}

std::vector<std::shared_ptr<KWPath>> KWGlyphDrawing::paths(double t, double capHeight,
                                                           double xHeight, double descender,
                                                           double ascender) const {
  // By default the box runs from the side bearings up to cap height. The switch below replaces the
  // vertical range, or both ranges for marks.
  double left = sideBearing_, right = width(t) - sideBearing_, bottom = 0, top = capHeight;
  switch (kind_) {
  case KWGlyphShapeKind::Lowercase:
    top = xHeight;
    break;
  case KWGlyphShapeKind::Mark:
    // Marks are centred on x = 0 with a 200-unit span and sit just above the x-height, matching
    // their zero advance width.
    left = -100;
    right = 100;
    bottom = xHeight + 40;
    top = xHeight + 200;
    break;
  case KWGlyphShapeKind::Punctuation:
    top = 120;
    break;
  case KWGlyphShapeKind::Filler:
    bottom = descender + 80;
    top = ascender - 40;
    break;
  default:
    break;
  }
  std::vector<std::shared_ptr<KWPath>> out;
  for (const Contour& c : contours_) {
    auto path = std::make_shared<KWPath>();
    path->closed = true;
    // Counters narrow horizontally towards the centre as the weight grows. At t = 1 the factor is
    // 0.65, so a unit x of 0.25 becomes 0.3375.
    const double shrink = c.counter ? 1 - 0.35 * t : 1;
    for (KWNodeData n : c.nodes) {
      const double u = c.counter ? 0.5 + (n.x - 0.5) * shrink : n.x;
      n.x = std::round(left + u * (right - left));
      n.y = std::round(bottom + n.y * (top - bottom));
      path->nodes.push_back(n);
    }
    out.push_back(path);
  }
  return out;
}

// Uses the same full-box ellipse as a glyph's outer contour, but maps it into an arbitrary box and
// rounds to integers.
std::vector<KWNodeData> KWGlyphDrawing::contour(KWRandom& random, KWRect box, size_t onCurveCount,
                                                bool clockwise) {
  auto nodes = ellipseContour(random, 0.5, 0.5, 0.5, 0.5, onCurveCount, clockwise);
  for (KWNodeData& n : nodes) {
    n.x = std::round(box.origin.x + n.x * box.size.width);
    n.y = std::round(box.origin.y + n.y * box.size.height);
  }
  return nodes;
}

} // namespace kw
