// kwcommit summary FILE: what a font holds, in a few lines.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWFontFiles.h"
#include "cli/KWFontSummary.h"
#include "cli/KWOutputStyle.h"
#include "model/KWFont.h"

#include <ostream>

namespace kw {

namespace {

int runSummary(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& args = arguments;
  // Exactly one positional argument, the font file, is accepted.
  args.expectPositional(1, "FILE");
  // The loading note names the file and its size; done() is called before the summary is written
  // to out.
  KWProgress progress(true);
  progress.show("Loading " + args.positional()[0] + KWSizeOfFile(args.positional()[0]));
  const auto font = KWLoadFontForCommand(args.positional()[0]);
  progress.done();
  KWWriteFontSummary(*font, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandSummary = {
    "summary",
    "FILE",
    "family, masters, glyph, layer and node counts, kerning, instances, features",
    "",
    {},
    KWCompletion::font,
    runSummary};

} // namespace kw
