// kwcommit discard: the working copy of one font file takes the HEAD version of the chosen
// differences, after a confirmation on the terminal (or --yes).

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "workflow/KWDifferenceRows.h"
#include "workflow/KWDiscardSelectedChanges.h"

#include <ostream>
#include <unistd.h>

namespace kw {

namespace {

int runDiscard(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (line.positional().empty())
    throw KWCommandFailure("missing PATH", true);
  const std::vector<std::string> selectors(line.positional().begin() + 1, line.positional().end());
  if (line.has("--all") == !selectors.empty())
    throw KWCommandFailure("give either --all or the rows to discard", true);
  // Refused before anything is read, so a script never half-runs a discard.
  if (!line.has("--yes") && !isatty(STDIN_FILENO))
    throw KWCommandFailure("discarding needs confirmation: run it on a terminal or add --yes");

  KWCommandAlerts alerts(line.has("--yes"));
  std::shared_ptr<KWRepositorySession> opened =
      KWRepositorySession::open(std::filesystem::path("."), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  // Asked for nothing: a conflicted file is settled by resolving, never by discarding.
  if (const auto& repository = session.workflow().repositoryOutline().repository())
    if (std::optional<KWError> refusal = repository->conflictedPathRefusal(path, "discard"))
      throw KWCommandFailure(KWOneLineMessage(*refusal));
  alerts.setTerminalExplanation(
      std::string(line.has("--all") ? "Every change" : "The chosen rows") +
      " in the working copy of " + path +
      " will take the HEAD version. 'kwcommit undo-discard' puts them back.");
  // The working copy is written once, into the memory HEAD's text was read into.
  session.workflow().repositoryOutline().setHEADTextReuse(
      KWCommitKernwrightRepositoryOutlineViewController::HEADTextReuse::byWorkingCopy);
  KWProgress progress(true);
  progress.show(
      "Comparing " + path +
      KWSizeOfFile((session.workflow().repositoryOutline().repositoryURL() / path).string()));
  std::optional<KWDifferenceList> results = session.compareFont(path);
  progress.done();
  if (!results || results->empty())
    throw KWCommandFailure("'" + path + "' has no differences to discard");

  KWDifferenceRows rows(*results);
  bool discarded = false;
  // Hidden while the question is asked; shown again for --yes.
  progress.show("Discarding in " + path);
  if (line.has("--all")) {
    discarded = session.workflow().repositoryOutline().discardFileChanges();
  } else {
    session.checkRowNumbers(path, selectors);
    std::vector<size_t> numbers = KWRowNumbersForSelectors(rows, selectors, path);
    discarded =
        KWDiscardSelectedChanges(rows.nodesToApplyForRows(numbers),
                                 session.workflow().repositoryDifference(), &alerts, &session);
  }
  progress.done();
  alerts.throwIfFailed();
  if (!discarded)
    throw KWCommandFailure("cancelled; nothing was discarded");
  out << "Discarded " << (line.has("--all") ? "all changes" : "the chosen changes") << " in "
      << path << " ('kwcommit undo-discard' puts them back).\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandDiscard = {
    "discard",
    "PATH (--all | ROW...)",
    "the working copy of a font file takes the HEAD version of the chosen rows",
    "Asks on the terminal first (or --yes). The version it overwrites is kept first, so "
    "'kwcommit undo-discard' puts it back.",
    {{"--all", nullptr, "discard every difference of the file"},
     {"--yes", nullptr, "do not ask for confirmation (needed without a terminal)"}},
    KWCompletion::rows,
    runDiscard};

} // namespace kw
