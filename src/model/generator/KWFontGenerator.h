#pragma once
// Realistic fonts made from a seed, for tests, benchmarks and the demo: Latin, Cyrillic and Greek
// letters with their Unicode values, figures, marks and accented letters built from components,
// small caps and ligatures, then CJK-style fillers for large counts. Every master has its own
// metrics, axis value, kerning and a compatible drawing of each glyph. The same options give the
// same font on every platform (KWRandom, no standard distributions).
//
// The edit mode (KWFontEdits.h) derives a changed version of such a font.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

class KWFont;

struct KWFontGeneratorOptions {
  uint64_t seed = 1;
  std::string familyName = "Generated Sans";
  size_t glyphCount = 60;
  size_t masterCount = 2;
  // Contours per drawn glyph and on-curve nodes per contour (each segment a line or a curve).
  size_t minPathsPerGlyph = 1, maxPathsPerGlyph = 3;
  size_t minNodesPerPath = 4, maxNodesPerPath = 12;
  // Share of filler glyphs built from a component of an earlier drawn glyph (accented letters
  // always use components when their base and mark exist).
  double componentShare = 0.1;
  bool anchors = true;
  size_t maxHintsPerLayer = 2;
  double hintShare = 0.3; // share of drawn layers with hints
  bool kerningGroups = true;
  size_t kerningGroupCount = 12; // extra groups spread over filler glyphs
  // Pairs per master and direction (glyph-glyph, glyph-group, group-glyph and group-group).
  size_t kerningPairsPerMaster = 120;
  size_t rtlKerningPairsPerMaster = 0;
  size_t verticalKerningPairsPerMaster = 0;
  size_t featureCount = 5;
  size_t classCount = 3;
  size_t instanceCount = 3;
  size_t customParameterCount = 3;
  double userDataShare = 0.1;    // share of glyphs and layers with user data
  double extraLayerShare = 0.05; // share of glyphs with a backup layer beside the masters'
};

// Options for the realistic large shapes the speed benchmarks use, by name:
// "cjk": 65,000 glyphs in one master, about 95 nodes a glyph (a CJK font, about 280 MB);
// "kerning": a 6,000-glyph Latin-style font in 3 masters with 30,000 kerning pairs per master,
// glyph and group keys mixed. Null for other names. Counts given later still override.
std::optional<KWFontGeneratorOptions> KWFontGeneratorOptionsForShape(std::string_view shape);

class KWFontGenerator {
public:
  explicit KWFontGenerator(KWFontGeneratorOptions options = {}) : options_(std::move(options)) {}

  const KWFontGeneratorOptions& options() const { return options_; }
  std::shared_ptr<KWFont> generate() const;

private:
  KWFontGeneratorOptions options_;
};

} // namespace kw
