#pragma once
// What the repository commands (status, diff, stage, commit, discard) share: an alert presenter
// for a terminal, and a session that opens the repository of the current folder (where -C
// led) through the window's controllers and compares one font file.

#include "workflow/KWAlertPresenter.h"
#include "workflow/KWRepositoryWorkflow.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kw {

// Errors are kept for the command to report; confirmations are answered by `--yes` or asked on
// the terminal.
class KWCommandAlerts : public KWAlertPresenter {
public:
  explicit KWCommandAlerts(bool assumeYes = false) : assumeYes_(assumeYes) {}
  void presentError(const KWError& error) override;
  bool confirmDestructiveCommand(const KWConfirmation& confirmation) override;
  // Said on the terminal instead of the confirmation's informative text, which names the
  // window's commands.
  void setTerminalExplanation(std::string text) { terminalExplanation_ = std::move(text); }
  const std::optional<KWError>& firstError() const { return firstError_; }
  // Throws the first presented error as the command's failure, if there was one. A hook's or
  // signing program's output is printed to stderr first, as git shows it.
  void throwIfFailed() const;

private:
  bool assumeYes_;
  std::string terminalExplanation_;
  std::optional<KWError> firstError_;
};

class KWDifferenceRows;

// The row numbers that `selectors` (numbers or title paths) name; throws for a selector that
// names no row or several.
std::vector<size_t> KWRowNumbersForSelectors(const KWDifferenceRows& rows,
                                             const std::vector<std::string>& selectors,
                                             const std::string& path);

class KWRepositorySession;

// For stage and commit: compares `path` and ticks exactly the rows `selectors` name (every row
// with `all`), then tells the commit pane. Throws when there is nothing to choose from, when
// row numbers are stale, or a selector names no row or several. Returns the chosen rows' paths.
std::vector<std::string> KWTickChosenRows(KWRepositorySession& session, const std::string& path,
                                          const std::vector<std::string>& selectors, bool all);

// One line, for "kwcommit: ...".
std::string KWOneLineMessage(const KWError& error);

class KWRepositorySession {
public:
  // Opens the repository `directory` belongs to (searching upwards, as git does; no watching)
  // and lists its changes.
  KWRepositorySession(const std::filesystem::path& directory, KWCommandAlerts& alerts);
  // The same, kept until the process ends (KWKeepUntilExit): a command that compared large fonts
  // would otherwise spend a noticeable part of its time taking them apart just before exiting.
  static std::shared_ptr<KWRepositorySession> open(const std::filesystem::path& directory,
                                                   KWCommandAlerts& alerts);

  KWRepositoryWorkflow& workflow() { return workflow_; }
  // A path as given on the command line (relative to the directory, or absolute inside the
  // working copy, also through a symbolic link to it) as a "/"-separated path relative to the
  // working directory.
  std::string relativePath(const std::string& argument) const;
  // Selects the font file and compares its working copy with HEAD. None when the file has no
  // changes; throws when it cannot be compared (no HEAD version, not a font, deleted ...).
  std::optional<KWDifferenceList> compareFont(const std::string& relativePath);
  // Names the two versions the last compareFont compared: row numbers stay valid exactly as
  // long as it does not change.
  const std::string& rowsFingerprint() const { return rowsFingerprint_; }

  // Remembers that `diff` showed the rows of `relativePath` for the current versions.
  void recordListedRows(const std::string& relativePath);
  // Throws unless row numbers among `selectors` refer to the rows `diff` listed for the
  // versions just compared; rows named by title paths need no listing.
  void checkRowNumbers(const std::string& relativePath,
                       const std::vector<std::string>& selectors) const;

private:
  std::filesystem::path directory_;
  KWCommandAlerts& alerts_;
  KWRepositoryWorkflow workflow_;
  std::string rowsFingerprint_;
};

} // namespace kw
