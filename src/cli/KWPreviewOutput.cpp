/*
 * Prepares what the picture commands show: two fonts, their comparison and labels, the size
 * options and the way the output is written. Two arguments are each loaded as a file or as
 * REV:PATH and compared across all of both fonts' masters. A repository path instead opens a
 * session in the current folder and takes the working-copy and HEAD documents that the session's
 * comparison loaded. Dimensions and output both fail with a KWCommandFailure.
 */
#include "cli/KWPreviewOutput.h"

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWFontFiles.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "difference/KWCompareFonts.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"

#include <cmath>
#include <filesystem>
#include <ostream>

namespace kw {

namespace {

// A file by its name, a revision as given ("HEAD~1:Font.kernwright").
std::string shortName(const std::string& argument) {
  // An existing file, or an argument without a colon, is shortened to its file name; a revision
  // stays whole, as in "HEAD~1:Font.kernwright".
  if (std::filesystem::exists(argument) || argument.find(':') == std::string::npos)
    return std::filesystem::path(argument).filename().string();
  return argument;
}

} // namespace

KWComparedFonts KWCompareFontFiles(const std::string& leftPath, const std::string& rightPath) {
  KWComparedFonts fonts;
  fonts.left = KWLoadFontOrRevisionForCommand(leftPath);
  fonts.right = KWLoadFontOrRevisionForCommand(rightPath);
  fonts.roots = KWCompareFonts::compareFont(*fonts.left, *fonts.right, fonts.left->fontMasters(),
                                            fonts.right->fontMasters(), nullptr);
  fonts.leftLabel = leftPath;
  fonts.rightLabel = rightPath;
  fonts.leftName = shortName(leftPath);
  fonts.rightName = shortName(rightPath);
  // "a/Font.kernwright" and "b/Font.kernwright" would both be "Font.kernwright", so the full
  // arguments are used instead to tell the sides apart.
  if (fonts.leftName == fonts.rightName) {
    fonts.leftName = leftPath;
    fonts.rightName = rightPath;
  }
  return fonts;
}

KWComparedFonts KWCompareRepositoryFont(const KWArguments& line, const std::string& argument) {
  KWCommandAlerts alerts;
  std::shared_ptr<KWRepositorySession> opened =
      KWRepositorySession::open(std::filesystem::path("."), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(argument);
  std::optional<KWDifferenceList> results = session.compareFont(path);
  KWComparedFonts fonts;
  fonts.leftLabel = path + " (working copy)";
  fonts.rightLabel = path + " (HEAD)";
  // compareFont gives no result only for a path that exists but is not listed among the changes,
  // so the same loaded font stands on both sides and roots stay empty.
  if (!results) {
    // No changes: both sides are the working copy's font.
    fonts.left = KWLoadFontForCommand(
        (session.workflow().repositoryOutline().repositoryURL() / path).string());
    fonts.right = fonts.left;
    return fonts;
  }
  auto& difference = session.workflow().repositoryDifference();
  if (!difference.workingCopyDoc() || !difference.repositoryDoc())
    throw KWCommandFailure("'" + path + "' could not be loaded in both versions");
  // Both fonts belong to the documents the session's comparison loaded, so they match the rows in
  // results.
  fonts.left = difference.workingCopyDoc()->font();
  fonts.right = difference.repositoryDoc()->font();
  fonts.roots = *results;
  return fonts;
}

double KWPictureDimension(const KWArguments& line, const std::string& option, double fallback) {
  std::optional<std::string> text = line.text(option);
  if (!text)
    return fallback;
  double value = 0;
  size_t used = 0;
  try {
    // The whole text must be a number: "512px" parses only 3 of its 5 characters and fails, "15"
    // is below the range, and text that is no number at all makes stod throw, which leaves used at
    // 0.
    value = std::stod(*text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text->size() || !std::isfinite(value) || value < 16 || value > 20000)
    throw KWCommandFailure("option '" + option + "' needs a number from 16 to 20000", true);
  return value;
}

void KWWriteCommandOutput(const KWArguments& line, const std::string& bytes, std::ostream& out) {
  if (std::optional<std::string> file = line.text("-o")) {
    KWError error;
    // The file is replaced in one step through KWWriteFileAtomically, and its failure message is
    // folded onto one line.
    if (!KWWriteFileAtomically(*file, bytes, &error))
      throw KWCommandFailure(KWOneLineMessage(error));
    return;
  }
  out << bytes;
  // Flushed and checked, so a write to a closed pipe or a full disk ends the command with a
  // failure.
  out.flush();
  if (!out)
    throw KWCommandFailure("cannot write the output");
}

} // namespace kw
