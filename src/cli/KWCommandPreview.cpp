// kwcommit preview: the glyph or kerning preview of the window as an SVG picture, for a font file
// of a repository (working copy against HEAD) or for two font files.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWPreviewOutput.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "difference/KWDifferenceKerning.h"
#include "model/KWFont.h"
#include "preview/KWPreviewLabels.h"
#include "preview/KWPreviewSVG.h"
#include "preview/KWPreviewSubjects.h"

#include <ostream>

namespace kw {

namespace {

// "A V" (or "@O @V"): two names separated by blanks.
std::pair<std::string, std::string> parsePair(const std::string& text) {
  // Splits on runs of spaces and tabs: "A  V" and "\tA V " both give A and V, while "A", an empty
  // text or "A V W" throw.
  std::vector<std::string> names;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start)
      names.push_back(text.substr(start, i - start));
  }
  if (names.size() != 2)
    throw KWCommandFailure("--pair needs two names, as in --pair \"A V\"", true);
  return {names[0], names[1]};
}

int runPreview(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  const std::optional<std::string> pairText = line.text("--pair");
  const std::vector<std::string>& positional = line.positional();
  // Without --pair the last argument is the glyph; one font argument is a repository's file.
  const size_t fonts = positional.size() - (pairText ? 0 : 1);
  if (positional.empty() || (fonts != 1 && fonts != 2))
    throw KWCommandFailure(pairText ? "expected PATH, or LEFT RIGHT, with --pair"
                                    : "expected PATH GLYPH, or LEFT RIGHT GLYPH",
                           true);
  // One font is a repository's file, its working copy against HEAD; two are separate font files.
  const KWComparedFonts compared = fonts == 1 ? KWCompareRepositoryFont(line, positional[0])
                                              : KWCompareFontFiles(positional[0], positional[1]);

  KWPreviewPicture picture;
  KWPreviewSVGOptions options;
  const KWPreviewSides sides{compared.leftName, compared.rightName};
  // Each branch sizes the picture from --width and --height with its own defaults and builds it
  // before the labels, which are laid out from the picture's bounds.
  if (pairText) {
    const auto [first, second] = parsePair(*pairText);
    const KWSize size{KWPictureDimension(line, "--width", KWKerningPreviewDefaultSize.width),
                      KWPictureDimension(line, "--height", KWKerningPreviewDefaultSize.height)};
    auto pair =
        KWKerningPairForNames(compared.roots, first, second, *compared.left, *compared.right);
    picture = KWKerningPreviewPicture(compared.left, compared.right, pair, size);
    options.labels =
        KWKerningPreviewLabels(picture.bounds, compared.left, compared.right, pair, sides);
    // With --pair "A V" the title reads "Kerning A V: " followed by the two labels joined by " |
    // ".
    options.title =
        "Kerning " + first + " " + second + ": " + compared.leftLabel + " | " + compared.rightLabel;
  } else {
    const std::string& glyph = positional.back();
    // A glyph found in only one version still previews; only a name missing from both is refused.
    if (!compared.left->glyphForName(glyph) && !compared.right->glyphForName(glyph))
      throw KWCommandFailure("no glyph named '" + glyph + "' in either version");
    const KWSize size{KWPictureDimension(line, "--width", KWGlyphPreviewDefaultSize.width),
                      KWPictureDimension(line, "--height", KWGlyphPreviewDefaultSize.height)};
    // When --master is not given, an empty name is passed on.
    const KWGlyphPreviewLayers layers = KWPreviewLayersForGlyph(
        *compared.left, *compared.right, glyph, compared.roots, line.text("--master").value_or(""));
    picture = KWLayersPreviewPicture(layers.left, layers.right, compared.roots, glyph, size);
    options.labels = KWGlyphPreviewLabels(picture.bounds, layers.left, layers.right, sides);
    options.title = "Glyph " + glyph + ": " + compared.leftLabel + " | " + compared.rightLabel;
  }
  // This function never reads -o itself; the arguments go along with the SVG text to
  // KWWriteCommandOutput.
  KWWriteCommandOutput(line, KWPreviewSVG(picture, options), out);
  return 0;
}

} // namespace

// The table entry ties the name, usage, summary, description and option declarations to
// runPreview. The parser declares these options from it, and KWCompletion::font marks the
// arguments for font-file completion.
extern const KWCommand KWCommandPreview = {
    "preview",
    "PATH GLYPH | LEFT RIGHT GLYPH",
    "an SVG picture of a glyph (working copy | overlay | HEAD) or, with --pair, a kerning pair",
    "One PATH is a font of the repository, its working copy against HEAD; LEFT RIGHT are two "
    "font files, either of them may be REV:PATH. With --pair the GLYPH is left out.",
    {{"-o,--output", "FILE.svg", "write the picture to FILE.svg instead of standard output",
      KWCompletion::file},
     {"--pair", "\"A V\"", "the kerning pair to show"},
     {"--master", "NAME", "the master to show"},
     {"--width", "N", "width of the picture"},
     {"--height", "N", "height of the picture"}},
    KWCompletion::font,
    runPreview};

} // namespace kw
