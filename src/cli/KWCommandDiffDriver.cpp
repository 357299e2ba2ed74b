// kwcommit diff-driver: what git runs for a *.kernwright file once `kwcommit git-setup` named it
// the diff driver: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO].
// Prints the difference tree with the newer version on the left, so "+" reads as in git diff.

#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWFontFiles.h"
#include "cli/KWOutputStyle.h"
#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"

#include <cstdlib>
#include <ostream>

namespace kw {

namespace {

int runDiffDriver(const std::vector<std::string>& arguments, std::ostream& out) {
  std::vector<std::string> rest = arguments;
  KWOutputStyle style = KWTakeOutputOptions(rest);
  if (rest.size() != 7 && rest.size() != 9)
    throw KWCommandFailure("git runs this as its diff driver with 7 or 9 arguments "
                           "(see 'kwcommit git-setup')",
                           true);
  // Git pages its output itself and says so; colour as git would use it there.
  const char* noColor = std::getenv("NO_COLOR");
  if (std::getenv("GIT_PAGER_IN_USE") && !(noColor && *noColor))
    style.color = true;
  const KWColors colors(style.color);
  const std::string& oldPath = rest[0];
  const std::string& newPath = rest.size() == 9 ? rest[7] : rest[0];
  const std::string& oldFile = rest[1];
  const std::string& newFile = rest[4];
  out << colors.header() << "diff --kernwright a/" << oldPath << " b/" << newPath << colors.reset()
      << "\n";
  if (oldFile == "/dev/null" || newFile == "/dev/null") {
    out << (oldFile == "/dev/null" ? "new font file\n" : "deleted font file\n");
    return 0;
  }
  // A failure to read is reported in the output: a driver that fails stops git altogether.
  try {
    std::shared_ptr<KWFont> left = KWLoadFontForCommand(newFile);
    std::shared_ptr<KWFont> right = KWLoadFontForCommand(oldFile);
    KWDifferenceList roots = KWCompareFonts::compareFont(*left, *right, left->fontMasters(),
                                                         right->fontMasters(), nullptr);
    if (roots.empty())
      out << "no differences in the font (only in how it is written)\n";
    KWWriteDifferenceTreeText(roots, out, colors);
  } catch (const KWCommandFailure& failure) {
    out << "kwcommit: " << failure.what() << "\n";
  }
  return 0;
}

} // namespace

extern const KWCommand KWCommandDiffDriver = {
    "diff-driver", "diff-driver PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE",
    "what git runs to show a .kernwright file after 'kwcommit git-setup'", runDiffDriver};

} // namespace kw
