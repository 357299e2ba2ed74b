#include "cli/KWFontFiles.h"

#include "base/KWError.h"
#include "cli/KWCommand.h"
#include "model/KWFont.h"

// TODO: drop this check once the file format is merged everywhere; until then the commands build
// and report that reading and writing are unavailable.
#if __has_include("model/format/KWFontFormat.h")
#include "model/format/KWFontFormat.h"
#define KW_HAS_FONT_FILES 1
#endif

#include <string_view>

namespace kw {

namespace {

std::string oneLine(const KWError& error) {
  std::string m = error.message();
  for (char& c : m)
    if (c == '\n' || c == '\r')
      c = ' ';
  return m;
}

} // namespace

std::shared_ptr<KWFont> KWLoadFontForCommand(const std::string& path) {
#ifdef KW_HAS_FONT_FILES
  KWError error;
  auto font = KWFont::initWithURL(path, &error);
  if (!font)
    throw KWCommandFailure(oneLine(error));
  return font;
#else
  throw KWCommandFailure("cannot read '" + path + "': font files are not supported by this build");
#endif
}

void KWSaveFontForCommand(const KWFont& font, const std::string& path) {
#ifdef KW_HAS_FONT_FILES
  const std::string_view package = ".kernwrightpackage";
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  const bool isPackage = p.size() >= package.size() && p.ends_with(package);
  KWError error;
  if (!font.saveToURL(path, isPackage ? KWFontFileTypePackage : KWFontFileTypeSingleFile, &error))
    throw KWCommandFailure(oneLine(error));
#else
  throw KWCommandFailure("cannot write '" + path + "': font files are not supported by this build");
#endif
}

} // namespace kw
