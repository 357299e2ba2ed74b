#include "cli/KWFontFiles.h"

#include "base/KWError.h"
#include "cli/KWCommand.h"
#include "cli/KWProcessExit.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"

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
  KWError error;
  auto font = KWFont::initWithURL(path, &error);
  if (!font)
    throw KWCommandFailure(oneLine(error));
  KWKeepUntilExit(font);
  return font;
}

void KWSaveFontForCommand(const KWFont& font, const std::string& path) {
  const std::string_view package = ".kernwrightpackage";
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  const bool isPackage = p.size() >= package.size() && p.ends_with(package);
  KWError error;
  if (!font.saveToURL(path, isPackage ? KWFontFileTypePackage : KWFontFileTypeSingleFile, &error))
    throw KWCommandFailure(oneLine(error));
}

} // namespace kw
