// kwcommit compare OLD NEW: the difference tree of two fonts, read as `git diff OLD NEW` reads:
// "+" only in NEW, "-" only in OLD, values OLD → NEW. Either may be REV:PATH as in `git show`.
// Exit status as diff's: 0 no differences, 1 differences, 2 trouble.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWFontFiles.h"
#include "cli/KWOutputStyle.h"
#include "difference/KWCompareFonts.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"

#include <ostream>

namespace kw {

namespace {

// Every failure here is trouble (status 2), never "the fonts differ" (1).
[[noreturn]] void fail(const std::string& message) {
  throw KWCommandFailure(message, /*usage=*/true);
}

int runCompare(const KWArguments& arguments, std::ostream& out) {
  std::shared_ptr<KWFont> left, right;
  KWDifferenceList roots;
  bool json = false, stat = false;
  std::string older, newer;
  KWOutputStyle style;
  try {
    const KWArguments& args = arguments;
    style = KWOutputStyleFor(args);
    json = args.has("--json");
    stat = args.has("--stat");
    args.expectPositional(2, "OLD NEW");
    older = args.positional()[0];
    newer = args.positional()[1];
    KWProgress progress(!json);
    // The newer version takes the tree's left side, as the working copy does against HEAD.
    progress.show("Loading " + newer + KWSizeOfFile(newer));
    left = KWLoadFontOrRevisionForCommand(newer);
    // The same bytes make the same font: loading the first checked that it is one, and a
    // font has no differences with itself (as git, which never diffs equal blobs).
    if (!KWFilesHaveSameBytes(older, newer)) {
      progress.show("Loading " + older + KWSizeOfFile(older));
      right = KWLoadFontOrRevisionForCommand(older);
      progress.show("Comparing" + KWCountText(left->countOfDazura(), "glyphs"));
      roots = KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                          nullptr);
    }
  } catch (const KWCommandFailure& failure) {
    fail(failure.what());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  KWStartPagerIfWanted(style);
  const KWColors colors(style.color && !json);
  if (json) {
    KWWriteDifferenceTreeJSON(roots, older, newer, out);
  } else if (!roots.empty()) {
    KWWriteSidesHeader(older, newer, out, colors);
    if (stat)
      KWWriteDifferenceStat(roots, out, colors);
    else
      KWWriteDifferenceTreeText(roots, out, colors, KWSideNames{newer, older});
  }
  out.flush();
  if (!out)
    fail("cannot write the output");
  return roots.empty() ? 0 : 1;
}

} // namespace

extern const KWCommand KWCommandCompare = {
    "compare",
    "OLD NEW",
    "prints the differences of two fonts or REV:PATHs, OLD before NEW as in git diff; exit 0 "
    "same, 1 different, 2 trouble",
    "Reads as git diff OLD NEW reads: the header names OLD (---) and NEW (+++), \"+\" marks what "
    "only NEW has, \"-\" what only OLD has, \"~\" a change, and values read old \u2192 new. "
    "Either font may be REV:PATH, as in git show (HEAD~1:Font.kernwright).",
    {{"--json", nullptr,
      "the tree as JSON (see compare-json.md); values missing on a side are null"},
     {"--stat", nullptr, "one line per part: settings, masters, kerning per master, glyphs"}},
    KWCompletion::font,
    runCompare};

} // namespace kw
