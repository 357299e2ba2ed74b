// kwcommit commit: commits exactly the chosen differences of one font file, merged into its HEAD
// version, through the commit pane's controller. The working-copy file is not touched.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWCommitMessage.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "repository/KWRepository.h"
#include "workflow/KWDifferenceRows.h"

#include <git2.h>
#include <ostream>

namespace kw {

namespace {

// Arguments are checked before the repository is opened, so a usage mistake fails without reading
// anything; the true flag marks these failures as usage errors.
int runCommit(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (line.positional().empty())
    throw KWCommandFailure("missing PATH", true);
  if (line.has("-m") && line.has("-F"))
    throw KWCommandFailure("options -m and -F cannot be used together", true);
  // The selectors are every positional after PATH; with PATH alone this vector is empty.
  const std::vector<std::string> selectors(line.positional().begin() + 1, line.positional().end());
  // Exactly one of --all or selectors must be given: --all with "3" gives true == true and is
  // refused, and neither gives false == false and is refused too.
  if (line.has("--all") == !selectors.empty())
    throw KWCommandFailure("give either --all or the rows to commit", true);

  KWCommandAlerts alerts;
  std::shared_ptr<KWRepositorySession> opened =
      KWRepositorySession::open(std::filesystem::path("."), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  // The chosen rows come back as text, which the message step receives so that it can show them.
  const std::vector<std::string> chosen =
      KWTickChosenRows(session, path, selectors, line.has("--all"));
  KWRepository& repository = *session.workflow().commit().repository();
  // Set on the repository before the commit runs, so --no-verify takes effect for this commit.
  repository.setVerifiesCommits(!line.has("--no-verify"));
  // The message step receives the Git directory's path from git_repository_path.
  const std::optional<std::string> message =
      KWCommitMessageFor(line, path, chosen, git_repository_path(repository.gitRepository()));

  KWCommitKernwrightCommitViewController& pane = session.workflow().commit();
  // The message goes to the pane as if it had been typed there, so the enabled check below
  // reflects it; this call must come first.
  pane.controlTextDidChange(*message);
  if (!pane.isCommitButtonEnabled())
    throw KWCommandFailure(message->empty() ? "the commit message is empty"
                                            : "the chosen rows hold no change to commit");
  {
    // Merging the rows into HEAD's font and writing it takes as long as reading it.
    KWProgress progress(true);
    progress.show("Committing " + path);
    // The block limits the progress object's lifetime to the commit itself.
    pane.handleCommit();
  }
  // Failures reported through the alerts during the commit become an exception here, before any
  // commit is looked up.
  alerts.throwIfFailed();
  const std::optional<KWGitCommit>& commit = pane.lastCommit();
  if (!commit)
    throw KWCommandFailure("no commit was created");
  // The SHA is cut to 7 characters, and the message to its first line; with no newline, find gives
  // npos and substr keeps the whole message.
  out << "[" << commit->SHA.substr(0, 7) << "] "
      << commit->message.substr(0, commit->message.find('\n')) << "\n"
      << "Committed the chosen changes of " << path
      << (pane.lastCommitRenamedFrom().empty()
              ? std::string()
              : " (renamed from " + pane.lastCommitRenamedFrom() + ")")
      << " on HEAD; the working-copy file is unchanged.\n";
  // The commit records the whole index, as git commit does: say what else went in.
  if (!pane.lastCommitOtherPaths().empty()) {
    // Paths that were already in the index are listed because they went into the same commit.
    out << "Also committed, staged earlier:\n";
    for (const std::string& other : pane.lastCommitOtherPaths())
      out << "  " << other << "\n";
  }
  if (!pane.lastCommitHookPaths().empty()) {
    // Hook-staged paths are listed separately from those staged earlier.
    out << "Also committed, staged by a hook:\n";
    for (const std::string& other : pane.lastCommitHookPaths())
      out << "  " << other << "\n";
  }
  return 0;
}

} // namespace

// The command entry holds the name, usage, summary, help, options, row completion for the
// positionals, and the handler.
extern const KWCommand KWCommandCommit = {
    "commit",
    "PATH (--all | ROW...)",
    "commit exactly the chosen rows (numbers or paths such as Dazura/A) of a font file",
    "The rows are merged into the HEAD version of PATH and committed on the HEAD commit that was "
    "compared; the working-copy file is not touched. The commit records the whole index, as git "
    "commit does, so changes staged earlier (kwcommit stage, git add) go in too. Hooks, signing, "
    "filters and line endings are honoured as git commit honours them.\n\n"
    "Without -m or -F the editor Git would open (git var GIT_EDITOR) shows the chosen rows in a "
    "comment; an empty message aborts the commit.",
    {{"-m,--message", "MESSAGE", "the commit message"},
     {"-F,--file", "FILE", "take the commit message from FILE (- for standard input)",
      KWCompletion::file},
     {"--all", nullptr, "commit every difference of the file"},
     {"--no-verify", nullptr, "skip the pre-commit and commit-msg hooks, as git commit does"}},
    KWCompletion::rows,
    runCommit};

} // namespace kw
