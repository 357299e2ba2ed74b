// kwcommit diff-driver: what git runs for a *.kernwright file (or a file inside a
// .kernwrightpackage folder) once `kwcommit git-setup` named it the diff driver: PATH OLD-FILE
// OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO]. Prints the difference tree under a
// header naming both versions, values old → new. It never stops git: a version it cannot read is
// shown as Git's own text diff, with a note saying why.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWFontFiles.h"
#include "cli/KWFontSummary.h"
#include "cli/KWGitSettings.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWProcessExit.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontPackage.h"
#include "repository/KWChildProcess.h"
#include "repository/KWPackageListing.h"

#include <cstdlib>
#include <ostream>
#include <unistd.h>

namespace kw {

namespace {

struct KWDriverSide {
  std::string name; // "a/PATH", "b/PATH" or "/dev/null"
  std::string file;
  std::string hex;
  std::string mode;
  bool missing() const { return file == "/dev/null"; }
  // Git passes "." for a version whose blob it has not hashed (a working-tree file).
  bool hashed() const { return hex.size() >= 7 && hex != std::string(hex.size(), '0'); }
};

std::string shortHex(const std::string& hex) {
  return hex.substr(0, 7);
}

// Coloured where git would colour its own diff: git pages its output itself and says so.
bool driverColor(const KWArguments& arguments) {
  if (arguments.has("--color") || arguments.has("--no-color"))
    return KWOutputStyleFor(arguments).color;
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor && *noColor)
    return false;
  const bool toTerminal = std::getenv("GIT_PAGER_IN_USE") || ::isatty(STDOUT_FILENO);
  return KWGitWantsColor("color.diff", toTerminal).value_or(toTerminal);
}

bool startsWithHunk(const std::string& line) {
  std::string plain;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\033') {
      while (i < line.size() && line[i] != 'm')
        ++i;
      continue;
    }
    plain += line[i];
  }
  return plain.starts_with("@@") || plain.starts_with("Binary files");
}

// Git's text diff of the two files from its first hunk on: our header already names the sides.
void writeTextDiff(const KWDriverSide& older, const KWDriverSide& newer, bool color,
                   std::ostream& out) {
  KWChildProcess git;
  git.arguments = {
      "git", "diff",     "--no-index", "--no-ext-diff", color ? "--color" : "--no-color",
      "--",  older.file, newer.file};
  const KWChildProcessResult result = git.run();
  // Status 1 means "different"; anything else is a failure with nothing to show.
  if (!result.started || (result.status != 0 && result.status != 1)) {
    out << "(git cannot show the text difference either)\n";
    return;
  }
  bool body = false;
  size_t start = 0;
  const std::string& text = result.output;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    body = body || startsWithHunk(line);
    if (body)
      out << line;
    start = end;
  }
}

// A file inside a package is read as the part of the font it is: a glyph file as that glyph, with
// the package's font-wide data from the working copy so that its layers find their masters.
std::shared_ptr<KWFont> loadSide(const std::string& path, const std::string& file) {
  std::optional<std::string> package = KWPackageContaining(path);
  if (!package)
    return KWLoadFontForCommand(file);
  const std::string part = path.substr(package->size() + 1);
  auto font = std::make_shared<KWFont>();
  if (std::string info;
      part.starts_with("glyphs/") && KWReadWholeFile(*package + "/fontinfo.json", info, nullptr)) {
    auto withInfo = std::make_shared<KWFont>();
    if (KWReadPackagePart("fontinfo.json", std::move(info), *package + "/fontinfo.json", *withInfo,
                          nullptr))
      font = withInfo;
  }
  KWError error;
  std::string bytes;
  if (!KWReadWholeFile(file, bytes, &error) ||
      !KWReadPackagePart(part, std::move(bytes), path, *font, &error))
    throw KWCommandFailure(KWOneLineMessage(error));
  KWKeepUntilExit(font);
  return font;
}

int runDiffDriver(const KWArguments& arguments, std::ostream& out) {
  const std::vector<std::string>& rest = arguments.positional();
  if (rest.size() != 7 && rest.size() != 9)
    throw KWCommandFailure("git runs this as its diff driver with 7 or 9 arguments "
                           "(see 'kwcommit git-setup')",
                           true);
  const bool color = driverColor(arguments);
  const KWColors colors(color);
  const std::string& oldPath = rest[0];
  const std::string& newPath = rest.size() == 9 ? rest[7] : rest[0];
  KWDriverSide older{"a/" + oldPath, rest[1], rest[2], rest[3]};
  KWDriverSide newer{"b/" + newPath, rest[4], rest[5], rest[6]};

  out << colors.header() << "diff --kernwright a/" << oldPath << " b/" << newPath << colors.reset()
      << "\n";
  // Git's own lines about a rename or a mode change ("similarity index 100%", "rename from ...").
  if (rest.size() == 9)
    for (size_t start = 0; start < rest[8].size();) {
      size_t end = rest[8].find('\n', start);
      end = end == std::string::npos ? rest[8].size() : end;
      if (end > start)
        out << colors.header() << rest[8].substr(start, end - start) << colors.reset() << "\n";
      start = end + 1;
    }
  if (older.missing())
    out << colors.header() << "new file mode " << newer.mode << colors.reset() << "\n";
  else if (newer.missing())
    out << colors.header() << "deleted file mode " << older.mode << colors.reset() << "\n";
  if (older.hashed() && newer.hashed() && older.hex == newer.hex) {
    out << "(no change in content)\n";
    return 0;
  }
  if ((older.hashed() || older.missing()) && (newer.hashed() || newer.missing()))
    out << colors.header() << "index " << shortHex(older.missing() ? "0000000" : older.hex) << ".."
        << shortHex(newer.missing() ? "0000000" : newer.hex)
        << (older.mode == newer.mode ? " " + older.mode : "") << colors.reset() << "\n";
  if (older.missing())
    older.name = "/dev/null";
  if (newer.missing())
    newer.name = "/dev/null";
  KWWriteSidesHeader(older.name, newer.name, out, colors);

  // Whatever cannot be read is shown as text: a driver that fails stops git altogether.
  std::shared_ptr<KWFont> newerFont, olderFont;
  try {
    if (!newer.missing())
      newerFont = loadSide(newPath, newer.file);
    if (!older.missing())
      olderFont = loadSide(oldPath, older.file);
  } catch (const std::exception& failure) {
    out << "kwcommit: " << failure.what() << "; Git's text diff follows\n";
    writeTextDiff(older, newer, color, out);
    return 0;
  }
  if (!olderFont || !newerFont) {
    out << (newerFont ? "new font:\n" : "deleted font:\n");
    KWWriteFontSummary(newerFont ? *newerFont : *olderFont, out);
    return 0;
  }
  KWDifferenceList roots = KWCompareFonts::compareFont(
      *newerFont, *olderFont, newerFont->fontMasters(), olderFont->fontMasters(), nullptr);
  // A part of a package whose rows need the rest of it (kerning needs the glyphs and their
  // groups) compares as empty on its own: its text says more than "no differences".
  if (roots.empty() && KWPackageContaining(newPath)) {
    out << "kwcommit: " << newPath << " shows no rows without the rest of its package; Git's "
        << "text diff follows\n";
    writeTextDiff(older, newer, color, out);
    return 0;
  }
  if (roots.empty())
    out << "no differences in the font (only in how it is written)\n";
  KWWriteDifferenceTreeText(roots, out, colors, KWSideNames{newer.name, older.name});
  return 0;
}

} // namespace

extern const KWCommand KWCommandDiffDriver = {
    "diff-driver",
    "PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO]",
    "what git runs to show a .kernwright file after 'kwcommit git-setup'",
    "Prints the difference tree under a header naming both versions (--- a/PATH, +++ b/PATH), "
    "values old \u2192 new; an added or deleted font shows its summary, a rename without change "
    "says so, and a version that cannot be read as a font is shown as Git's text diff after a "
    "one-line note.",
    {},
    KWCompletion::none,
    runDiffDriver,
    /*takesArgumentsVerbatim=*/true};

} // namespace kw
