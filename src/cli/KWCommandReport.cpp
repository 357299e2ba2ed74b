// kwcommit report LEFT RIGHT [-o report.html], or report [-C DIR] PATH for a repository's font file
// (working copy against HEAD): one self-contained HTML page for reviewing the changes between two
// fonts (cli/report/KWReviewPage.h).

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWPreviewOutput.h"
#include "cli/report/KWReviewPage.h"

#include <ostream>

namespace kw {

namespace {

int runReport(const KWArguments& line, std::ostream& out) {
  const auto& positional = line.positional();
  if (positional.empty() || positional.size() > 2)
    throw KWCommandFailure("expected LEFT RIGHT, or a repository's PATH", true);
  const KWComparedFonts compared = positional.size() == 1
                                       ? KWCompareRepositoryFont(line, positional[0])
                                       : KWCompareFontFiles(positional[0], positional[1]);
  KWWriteCommandOutput(line, KWReviewPageHTML(compared), out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandReport = {
    "report",
    "LEFT RIGHT | PATH",
    "one HTML page for reviewing the changes of two fonts: summary, labelled glyph and kerning "
    "pictures with what changed, difference tree",
    "One PATH is a font of the repository, its working copy against HEAD; LEFT RIGHT are two "
    "font files, either of them may be REV:PATH (HEAD~1:Font.kernwright).",
    {{"-o,--output", "report.html", "write the page to this file instead of standard output",
      KWCompletion::file}},
    KWCompletion::font,
    runReport};

} // namespace kw
