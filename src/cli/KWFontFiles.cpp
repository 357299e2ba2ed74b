/*
 * Loads and saves fonts for the command-line commands, and turns each reader or writer failure
 * into a KWCommandFailure whose message is folded onto one line. A load argument is read as a file
 * when a file of that name exists or when it does not look like REV:PATH. Otherwise the repository
 * of the current folder is found and the font is read from that revision, with "./" and "../"
 * paths rebased onto the top of the working copy. Loaded fonts go to KWKeepUntilExit, so their
 * teardown is skipped when the process ends. A byte comparison of two files lets callers skip
 * loading the same font twice, and saving picks package or single-file format from the path's
 * ending.
 */
#include "cli/KWFontFiles.h"

#include "base/KWError.h"
#include "cli/KWCommand.h"
#include "cli/KWProcessExit.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWRepository.h"
#include "repository/KWRevisionFile.h"
#include "repository/KWRevisionPackage.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kw {

namespace {

// Carriage returns and line feeds become spaces, so a multi-line reader message still prints as
// one line of the failure.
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
  // Held until the process ends, so the model is never torn down when the command exits through
  // KWExitNow.
  KWKeepUntilExit(font);
  return font;
}

std::shared_ptr<KWFont> KWLoadFontOrRevisionForCommand(const std::string& argument) {
  std::error_code ec;
  // An existing file wins even when its name contains a colon; the error code only keeps exists
  // from throwing, and an unreadable path falls through to the revision test.
  if (std::filesystem::exists(argument, ec) || !KWLooksLikeRevisionPath(argument))
    return KWLoadFontForCommand(argument);
  KWError error;
  std::unique_ptr<KWRepository> repository = KWRepository::discoverRepositoryFromURL(".", &error);
  if (!repository)
    throw KWCommandFailure("'" + argument +
                           "' is neither a file nor REV:PATH inside a Git working directory");
  // As git: a path after the colon that starts with "./" or "../" is relative to the current
  // folder, any other to the top of the working copy.
  std::string revisionPath = argument;
  // The first colon splits revision from path: "HEAD~1:./A.kernwright" gives the path
  // "./A.kernwright", and "HEAD~1:" is kept in front of it.
  const size_t colon = revisionPath.find(':');
  const std::string path = revisionPath.substr(colon + 1);
  if (path.starts_with("./") || path.starts_with("../")) {
    std::error_code ec;
    const std::filesystem::path top = std::filesystem::weakly_canonical(repository->fileURL(), ec);
    const std::filesystem::path here = std::filesystem::weakly_canonical(".", ec);
    // With the top at /repo and the current folder at /repo/fonts, "HEAD:./A.kernwright" becomes
    // /repo/fonts/A.kernwright, relative "fonts/A.kernwright", so the argument becomes
    // "HEAD:fonts/A.kernwright".
    revisionPath = revisionPath.substr(0, colon + 1) +
                   (here / path).lexically_normal().lexically_relative(top).generic_string();
  }
  auto font = KWFontForRevisionPath(repository->gitRepository(), revisionPath, &error);
  if (!font)
    throw KWCommandFailure(oneLine(error));
  KWKeepUntilExit(font);
  return font;
}

bool KWFilesHaveSameBytes(const std::string& left, const std::string& right) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(left, ec) || !std::filesystem::is_regular_file(right, ec))
    return false;
  // The sizes are checked first, so files of different lengths are rejected without opening either
  // one.
  const auto size = std::filesystem::file_size(left, ec);
  if (ec || size != std::filesystem::file_size(right, ec) || ec)
    return false;
  const int a = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
  // The right file is opened only when the left one opened, so b is -1 whenever either open
  // failed.
  const int b = a < 0 ? -1 : ::open(right.c_str(), O_RDONLY | O_CLOEXEC);
  // Pieces, so that files that differ early cost one piece, not two whole reads.
  constexpr size_t piece = 1 << 20;
  std::vector<char> bytesA(piece), bytesB(piece);
  // A failed open leaves same false, so the loop is skipped and only the descriptors that did open
  // are closed.
  bool same = b >= 0;
  while (same) {
    const ssize_t n = ::read(a, bytesA.data(), piece);
    if (n <= 0) {
      // The end of both (a file that grew meanwhile still has bytes), or an error.
      same = n == 0 && ::read(b, bytesB.data(), 1) == 0;
      break;
    }
    ssize_t m = 0;
    // read may return fewer bytes than asked, so the right file is read until it matches the piece
    // just read from the left, or ends or fails.
    while (m < n) {
      const ssize_t got = ::read(b, bytesB.data() + m, static_cast<size_t>(n - m));
      if (got <= 0)
        break;
      m += got;
    }
    // m falls short of n when the right file ended or failed early; otherwise the two pieces must
    // match byte for byte.
    same = m == n && std::memcmp(bytesA.data(), bytesB.data(), static_cast<size_t>(n)) == 0;
  }
  if (b >= 0)
    ::close(b);
  if (a >= 0)
    ::close(a);
  return same;
}

void KWSaveFontForCommand(const KWFont& font, const std::string& path) {
  const std::string_view package = ".kernwrightpackage";
  std::string_view p = path;
  // Trailing slashes are dropped so "Font.kernwrightpackage/" still counts as a package, but one
  // character is kept so "/" stays itself; the unchanged path is what gets saved.
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  const bool isPackage = p.size() >= package.size() && p.ends_with(package);
  KWError error;
  if (!font.saveToURL(path, isPackage ? KWFontFileTypePackage : KWFontFileTypeSingleFile, &error))
    throw KWCommandFailure(oneLine(error));
}

} // namespace kw
