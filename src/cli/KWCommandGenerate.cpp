// kwcommit generate: writes a generated font, or an edited version of one.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWFontFiles.h"
#include "cli/KWOutputStyle.h"
#include "model/KWFont.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <sstream>

namespace kw {

namespace {

// Turns a comma-separated list into the union of the bits KWFontEditKindsNamed gives each name.
// Any name it does not know stops the command. An empty list contains no items and gives 0.
uint32_t editKinds(const std::string& list) {
  uint32_t kinds = 0;
  std::stringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) {
    const std::optional<uint32_t> named = KWFontEditKindsNamed(item);
    if (!named)
      throw KWCommandFailure("unknown edit kind '" + item + "'", true);
    kinds |= *named;
  }
  return kinds;
}

// "nodes, widths, ... or structure", for the option's help.
const char* editKindList() {
  // The text is built once and kept in a static, so the pointer handed to the option table stays
  // valid for the whole run.
  static const std::string text = [] {
    std::string list;
    const size_t count = std::size(KWFontEditKindNames);
    for (size_t i = 0; i < count; ++i) {
      // Names are joined with ", ", and " or " goes before the last one. For example, three names
      // a, b and c give "a, b or c".
      if (i)
        list += i + 1 == count ? " or " : ", ";
      list += KWFontEditKindNames[i].name;
    }
    return list;
  }();
  return text.c_str();
}

int runGenerate(const KWArguments& arguments, std::ostream&) {
  const KWArguments& args = arguments;
  args.expectPositional(0, "");
  const auto output = args.text("-o");
  if (!output)
    throw KWCommandFailure("missing -o FILE", true);
  const auto from = args.text("--from");
  // The generator options only shape a generated font, so they are refused next to --from instead
  // of being silently ignored.
  if (from &&
      (args.has("--shape") || args.has("--glyphs") || args.has("--masters") || args.has("--seed")))
    throw KWCommandFailure("--from cannot be combined with --shape, --glyphs, --masters or --seed",
                           true);

  std::shared_ptr<KWFont> font;
  KWProgress progress(true);
  if (from) {
    progress.show("Loading " + *from + KWSizeOfFile(*from));
    font = KWLoadFontForCommand(*from);
  } else {
    KWFontGeneratorOptions options;
    // A shape preset replaces every default first. --glyphs and --masters then override it,
    // because integer() falls back to the value already in options.
    if (const auto shape = args.text("--shape")) {
      auto preset = KWFontGeneratorOptionsForShape(*shape);
      if (!preset)
        throw KWCommandFailure("unknown shape '" + *shape + "' (cjk or kerning)", true);
      options = *preset;
    }
    options.glyphCount = args.integer("--glyphs", 0, 2000000, options.glyphCount);
    options.masterCount = args.integer("--masters", 1, 64, options.masterCount);
    // The seed is not taken from the preset: without --seed it is always 1.
    options.seed = args.integer("--seed", 0, UINT64_MAX, 1);
    progress.show("Generating" + KWCountText(options.glyphCount, "glyphs"));
    font = KWFontGenerator(options).generate();
  }
  // Editing is asked for by any edit option; --from alone edits 10 %.
  if (from || args.has("--edit-percent") || args.has("--edit-seed") || args.has("--edit-kinds")) {
    KWFontEditOptions edit;
    // The percentage becomes a probability, defaulting to 10, which gives 0.1. For example,
    // --edit-percent 25 gives 0.25.
    edit.probability = args.number("--edit-percent", 0, 100, 10) / 100.0;
    edit.seed = args.integer("--edit-seed", 0, UINT64_MAX, 1);
    // Without --edit-kinds, edit.kinds keeps the value KWFontEditOptions starts with.
    if (auto kinds = args.text("--edit-kinds"))
      edit.kinds = editKinds(*kinds);
    progress.show("Editing" + KWCountText(font->countOfDazura(), "glyphs"));
    // The edited copy replaces the font, so the write below saves the edited version.
    font = KWEditedFont(*font, edit);
  }
  progress.show("Writing " + *output + KWCountText(font->countOfDazura(), "glyphs"));
  KWSaveFontForCommand(*font, *output);
  return 0;
}

} // namespace

// "-o,--output" declares both names of one option. The help text of --edit-kinds is built from the
// table of edit kind names.
extern const KWCommand KWCommandGenerate = {
    "generate",
    "-o FILE",
    "write a generated font, or an edited version of one (--from FILE)",
    "The same options give the same bytes, so large fonts for trials and benchmarks need not be "
    "kept.",
    {{"-o,--output", "FILE", "the font to write", KWCompletion::file},
     {"--shape", "SHAPE", "cjk (many glyphs, few pairs) or kerning (many pairs)"},
     {"--glyphs", "N", "number of glyphs"},
     {"--masters", "M", "number of masters (1 to 64)"},
     {"--seed", "S", "seed of the generator"},
     {"--from", "FILE", "edit this font instead of generating one", KWCompletion::font},
     {"--edit-percent", "P", "share of the objects edited (default 10 with --from)"},
     {"--edit-seed", "E", "seed of the edits"},
     {"--edit-kinds", "K,...", editKindList()}},
    KWCompletion::none,
    runGenerate};

} // namespace kw
