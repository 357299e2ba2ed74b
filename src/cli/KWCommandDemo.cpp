// kwcommit demo: a Git repository with a committed demo font and realistic uncommitted edits in
// its working copy, to try status, diff, commit and discard on.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "cli/KWSelfCommand.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"
#include "repository/KWRepository.h"

#include <git2.h>
#include <ostream>

namespace kw {

namespace {
namespace fs = std::filesystem;

// The same relative name is used for writing the file and for staging and committing it.
constexpr const char* kFontName = "Demo.kernwright";
constexpr const char* kUserName = "Kernwright Demo";
constexpr const char* kUserEmail = "demo@kernwright.invalid";

// The identity goes into the new repository's own config, never the user's global one.
void setLocalIdentity(KWRepository& repository) {
  // Both handles start null; the && chain stops at the first failing call, so later handles stay
  // null, and both are freed either way.
  git_config* config = nullptr;
  git_config* local = nullptr;
  bool ok = git_repository_config(&config, repository.gitRepository()) == 0 &&
            git_config_open_level(&local, config, GIT_CONFIG_LEVEL_LOCAL) == 0 &&
            git_config_set_string(local, "user.name", kUserName) == 0 &&
            git_config_set_string(local, "user.email", kUserEmail) == 0;
  // The reason is read from libgit2's last error before anything is freed.
  std::string reason = ok ? "" : (git_error_last() ? git_error_last()->message : "unknown error");
  git_config_free(local);
  git_config_free(config);
  if (!ok)
    throw KWCommandFailure("cannot set the demo repository's identity: " + reason);
}

// The font is written as a single file, and a failed write becomes a one-line command failure.
void writeFont(const KWFont& font, const fs::path& file) {
  KWError error;
  if (!KWWriteFont(font, file.string(), KWFontFileTypeSingleFile, &error))
    throw KWCommandFailure(KWOneLineMessage(error));
}

int runDemo(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (line.positional().size() != 1)
    throw KWCommandFailure(line.positional().empty() ? "missing DIR" : "expected one DIR", true);
  // The path is made absolute and normalized, so "./x/../demo" becomes the current folder's
  // "demo".
  const fs::path folder =
      fs::absolute(std::filesystem::path(".") / line.positional()[0]).lexically_normal();

  // Creating the repository empties its folder, so only a new or empty folder is accepted.
  std::error_code ec;
  // A missing path, or an empty folder, passes; a file or a non-empty folder is refused. Errors in
  // ec make these tests false.
  if (fs::exists(folder, ec) && !(fs::is_directory(folder, ec) && fs::is_empty(folder, ec)))
    throw KWCommandFailure("'" + folder.string() + "' exists and is not an empty folder");
  // create_directories on an existing empty folder does nothing, and it does not set ec for it.
  fs::create_directories(folder, ec);
  if (ec)
    throw KWCommandFailure("cannot create '" + folder.string() + "': " + ec.message());

  KWError error;
  std::unique_ptr<KWRepository> repository =
      KWRepository::initEmptyRepositoryAtFileURL(folder, &error);
  if (!repository)
    throw KWCommandFailure(KWOneLineMessage(error));
  setLocalIdentity(*repository);

  KWFontGeneratorOptions options;
  options.seed = 2024;
  options.familyName = "Kernwright Demo";
  options.glyphCount = 60;
  std::shared_ptr<KWFont> font = KWFontGenerator(options).generate();
  writeFont(*font, folder / kFontName);
  // The generated font is committed before the edits, so HEAD holds it and the working copy
  // differs from it.
  if (!repository->stageAndCommitFile(kFontName, "Add the demo font", &error))
    throw KWCommandFailure(KWOneLineMessage(error));

  KWFontEditOptions edits;
  edits.seed = 7;
  edits.probability = 0.12;
  // The edited font overwrites the committed file, leaving it changed but not committed.
  writeFont(*KWEditedFont(*font, edits, nullptr), folder / kFontName);

  // Counted from the comparison `kwcommit diff` makes: not every edit shows as a difference.
  KWCommandAlerts alerts;
  // The session is opened on the new folder directly, because the current folder is not this
  // repository.
  KWRepositorySession session(folder, alerts);
  const std::optional<KWDifferenceList> results = session.compareFont(kFontName);
  alerts.throwIfFailed();

  // The program and folder are shell-quoted so the printed commands can be pasted into a shell.
  const std::string program = KWShellQuoted(KWSelfProgram());
  const std::string shownFolder = KWShellQuoted(folder.string());
  out << "Created a Git repository in " << folder.string() << " with " << kFontName
      << " committed on HEAD.\n"
      << "Edited the working copy (" << program << " diff --stat -C " << shownFolder << " "
      << kFontName << "):\n";
  // With no comparison result, an empty list is printed, giving an empty stat.
  KWWriteDifferenceStat(results.value_or(KWDifferenceList{}), out);
  out << "Set a local Git identity (user.name \"" << kUserName << "\", user.email \"" << kUserEmail
      << "\") in this repository's .git/config only.\n"
      << "Try: " << program << " status -C " << shownFolder << "\n"
      << "     " << program << " diff -C " << shownFolder << " " << kFontName << "\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandDemo = {
    "demo",
    "NEWDIR",
    "a Git repository with a committed demo font and uncommitted edits to try the commands on",
    "NEWDIR must be new or empty; the repository gets a local identity of its own.",
    {},
    KWCompletion::folder,
    runDemo};

} // namespace kw
