// kwcommit compare LEFT RIGHT: the difference tree of two fonts, LEFT taking the working copy's
// side. Either may be REV:PATH as in `git show`. Exit status as diff's: 0 no differences,
// 1 differences, 2 trouble.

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

int runCompare(const std::vector<std::string>& arguments, std::ostream& out) {
  std::shared_ptr<KWFont> left, right;
  KWDifferenceList roots;
  bool json = false, stat = false;
  KWOutputStyle style;
  try {
    std::vector<std::string> rest = arguments;
    style = KWTakeOutputOptions(rest);
    json = KWTakeFlag(rest, "--json");
    stat = KWTakeFlag(rest, "--stat");
    KWArguments args(rest, {});
    args.expectPositional(2, "LEFT RIGHT");
    KWProgress progress(!json);
    progress.show("Loading " + args.positional()[0]);
    left = KWLoadFontOrRevisionForCommand(args.positional()[0]);
    // The same bytes make the same font: loading the first checked that it is one, and a
    // font has no differences with itself (as git, which never diffs equal blobs).
    if (!KWFilesHaveSameBytes(args.positional()[0], args.positional()[1])) {
      progress.show("Loading " + args.positional()[1]);
      right = KWLoadFontOrRevisionForCommand(args.positional()[1]);
      progress.show("Comparing");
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
  if (json)
    KWWriteDifferenceTreeJSON(roots, out);
  else if (stat)
    KWWriteDifferenceStat(roots, out, colors);
  else
    KWWriteDifferenceTreeText(roots, out, colors);
  out.flush();
  if (!out)
    fail("cannot write the output");
  return roots.empty() ? 0 : 1;
}

} // namespace

extern const KWCommand KWCommandCompare = {
    "compare", "compare LEFT RIGHT [--json | --stat] [--color[=WHEN]] [--no-pager]",
    "prints the differences of two fonts or REV:PATHs (LEFT: working copy, RIGHT: HEAD); exit 0 "
    "same, 1 different, 2 trouble",
    runCompare};

} // namespace kw
