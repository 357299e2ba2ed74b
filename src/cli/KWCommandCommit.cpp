// kwcommit commit: commits exactly the chosen differences of one font file, merged into its HEAD
// version, through the commit pane's controller. The working-copy file is not touched.

#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "workflow/KWDifferenceRows.h"

#include <ostream>

namespace kw {

namespace {

int runCommit(const std::vector<std::string>& arguments, std::ostream& out) {
  KWRepositoryCommandLine line(arguments, {"-m"}, {"--all"});
  if (line.positional().empty())
    throw KWCommandFailure("missing PATH", true);
  const std::optional<std::string> message = line.value("-m");
  if (!message)
    throw KWCommandFailure("missing -m MESSAGE", true);
  const std::vector<std::string> selectors(line.positional().begin() + 1, line.positional().end());
  if (line.has("--all") == !selectors.empty())
    throw KWCommandFailure("give either --all or the rows to commit", true);

  KWCommandAlerts alerts;
  std::shared_ptr<KWRepositorySession> opened = KWRepositorySession::open(line.directory(), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  // The merged font is written once, into the memory HEAD's text was read into.
  session.workflow().repositoryOutline().setHEADTextReuse(
      KWCommitKernwrightRepositoryOutlineViewController::HEADTextReuse::byHEAD);
  std::optional<KWDifferenceList> results = session.compareFont(path);
  if (!results || results->empty())
    throw KWCommandFailure("'" + path + "' has no differences to commit");

  // Tick exactly the chosen rows.
  KWDifferenceRows rows(*results);
  session.checkRowNumbers(path, selectors);
  std::vector<size_t> numbers = KWRowNumbersForSelectors(rows, selectors, path);
  for (const KWDifferenceRef& root : *results)
    root->setMarkedState(line.has("--all") ? 1 : 0);
  for (size_t number : numbers)
    rows.rows()[number - 1].node->setMarkedState(1);

  KWCommitKernwrightCommitViewController& pane = session.workflow().commit();
  pane.didUpdateMarkedState(nullptr, session.workflow().repositoryDifference().markedState());
  pane.controlTextDidChange(*message);
  if (!pane.isCommitButtonEnabled())
    throw KWCommandFailure(message->empty() ? "the commit message is empty"
                                            : "the chosen rows hold no change to commit");
  pane.handleCommit();
  alerts.throwIfFailed();
  const std::optional<KWGitCommit>& commit = pane.lastCommit();
  if (!commit)
    throw KWCommandFailure("no commit was created");
  out << "[" << commit->SHA.substr(0, 7) << "] "
      << commit->message.substr(0, commit->message.find('\n')) << "\n"
      << "Committed the chosen changes of " << path
      << (pane.lastCommitRenamedFrom().empty()
              ? std::string()
              : " (renamed from " + pane.lastCommitRenamedFrom() + ")")
      << " on HEAD; the working-copy file is unchanged.\n";
  // The commit records the whole index, as git commit does: say what else went in.
  if (!pane.lastCommitOtherPaths().empty()) {
    out << "Also committed, staged earlier:\n";
    for (const std::string& other : pane.lastCommitOtherPaths())
      out << "  " << other << "\n";
  }
  if (!pane.lastCommitHookPaths().empty()) {
    out << "Also committed, staged by a hook:\n";
    for (const std::string& other : pane.lastCommitHookPaths())
      out << "  " << other << "\n";
  }
  return 0;
}

} // namespace

extern const KWCommand KWCommandCommit = {
    "commit", "commit [-C DIR] PATH -m MESSAGE (--all | ROW...)",
    "commit exactly the chosen rows (numbers or title paths such as Dazura/A) of a font file",
    runCommit};

} // namespace kw
