// kwcommit compare LEFT RIGHT [--json]: the difference tree of two fonts, LEFT taking the
// working copy's side. Exit status as diff's: 0 no differences, 1 differences, 2 trouble.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWFontFiles.h"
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
  bool json = false;
  try {
    // --json is a flag; the shared parser knows only options with values.
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (const std::string& a : arguments) {
      if (!optionsEnded && a == "--json") {
        json = true;
        continue;
      }
      optionsEnded = optionsEnded || a == "--";
      rest.push_back(a);
    }
    KWArguments args(rest, {});
    args.expectPositional(2, "LEFT RIGHT");
    left = KWLoadFontForCommand(args.positional()[0]);
    right = KWLoadFontForCommand(args.positional()[1]);
    roots = KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                        nullptr);
  } catch (const KWCommandFailure& failure) {
    fail(failure.what());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  if (json)
    KWWriteDifferenceTreeJSON(roots, out);
  else
    KWWriteDifferenceTreeText(roots, out);
  out.flush();
  if (!out)
    fail("cannot write the output");
  return roots.empty() ? 0 : 1;
}

} // namespace

extern const KWCommand KWCommandCompare = {
    "compare", "compare LEFT RIGHT [--json]",
    "prints the differences of two fonts (LEFT: working copy, RIGHT: HEAD); exit 0 same, 1 "
    "different, 2 trouble",
    runCompare};

} // namespace kw
