// kwcommit stage: writes exactly the chosen differences of one font file, merged into its HEAD
// version, into the file's index entry, as `git add -p` stages hunks. The working-copy file is
// not touched; `git commit` (or kwcommit commit) then records them with whatever else is staged.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <ostream>

namespace kw {

namespace {

int runStage(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (line.positional().empty())
    throw KWCommandFailure("missing PATH", true);
  const std::vector<std::string> selectors(line.positional().begin() + 1, line.positional().end());
  if (line.has("--all") == !selectors.empty())
    throw KWCommandFailure("give either --all or the rows to stage", true);

  KWCommandAlerts alerts;
  std::shared_ptr<KWRepositorySession> opened =
      KWRepositorySession::open(std::filesystem::path("."), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  KWTickChosenRows(session, path, selectors, line.has("--all"));
  KWCommitKernwrightCommitViewController& pane = session.workflow().commit();
  // The process ends here: nothing needs the comparison loaded again afterwards.
  pane.setReloadComparison({});
  KWError error;
  if (!pane.stageMarkedChanges(&error))
    throw KWCommandFailure(KWOneLineMessage(error));
  out << "Staged the chosen changes of " << path
      << "; the working-copy file is unchanged. 'git commit' records them.\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandStage = {
    "stage",
    "PATH (--all | ROW...)",
    "stage exactly the chosen rows of a font file, as git add -p stages hunks",
    "The rows are merged into the HEAD version of PATH and written into its index entry; the "
    "working-copy file is not touched. Stage rows of several fonts and other files (git add), "
    "then commit them together with git commit. Refused, with nothing changed, when the row "
    "numbers are from an older listing, or when the index already holds other staged work on "
    "PATH (which staging would drop): commit or unstage that first.",
    {{"--all", nullptr, "stage every difference of the file"}},
    KWCompletion::rows,
    runStage};

} // namespace kw
