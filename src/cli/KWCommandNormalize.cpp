// kwcommit normalize FILE -o OUT: reads a font and saves it in the canonical form.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWFontFiles.h"
#include "model/KWFont.h"

namespace kw {

namespace {

int runNormalize(const KWArguments& arguments, std::ostream&) {
  const KWArguments& args = arguments;
  args.expectPositional(1, "FILE");
  const auto output = args.text("-o");
  if (!output)
    throw KWCommandFailure("missing -o OUT", true);
  const auto font = KWLoadFontForCommand(args.positional()[0]);
  KWSaveFontForCommand(*font, *output);
  return 0;
}

} // namespace

extern const KWCommand KWCommandNormalize = {
    "normalize",
    "FILE -o OUT",
    "save FILE again in the canonical form as OUT",
    "Loading and saving an unchanged canonical file gives the same bytes.",
    {{"-o,--output", "OUT", "the file to write (replaced as a whole)", KWCompletion::file}},
    KWCompletion::font,
    runNormalize};

} // namespace kw
