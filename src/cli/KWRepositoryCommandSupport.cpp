/*
 * Gives the repository commands a session over one working copy and the rules they share. The
 * session builds the commit workflow with a font comparer, gives it a KWCommandAlerts for errors
 * and confirmations, and finds the repository from a folder. compareFont selects one file in the
 * outline, turns each reason it cannot be compared into a failure, and keeps a fingerprint of the
 * working-copy bytes and HEAD blob that were compared. `diff` records that fingerprint for each
 * path it lists in a file inside the repository's git folder. Later commands that name rows by
 * number must match that record, so the numbers still point at the rows the user saw.
 * KWTickChosenRows uses this to mark the chosen rows for committing or staging.
 */
#include "cli/KWRepositoryCommandSupport.h"

#include "base/KWLog.h"
#include "cli/KWCommand.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWProcessExit.h"
#include "difference/KWCompareFonts.h"
#include "documents/KWDocument.h"
#include "documents/KWFileIdentity.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWPackageScope.h"
#include "repository/KWRepository.h"
#include "repository/KWRepositoryDifference.h"
#include "repository/KWRevisionPackage.h"
#include "workflow/KWDifferenceRows.h"

#include <algorithm>
#include <cctype>
#include <git2.h>
#include <iostream>
#include <unistd.h>

namespace kw {
namespace fs = std::filesystem;

// Line feeds and carriage returns become spaces, so a message fits on one line of a failure.
std::string KWOneLineMessage(const KWError& error) {
  std::string m = error.message();
  std::replace(m.begin(), m.end(), '\n', ' ');
  std::replace(m.begin(), m.end(), '\r', ' ');
  return m;
}

// Each selector must name exactly one row. The numbers come back in the order the selectors were
// given, duplicates kept; a selector matching rows 3 and 7 fails with "names rows 3, 7; use a row
// number".
std::vector<size_t> KWRowNumbersForSelectors(const KWDifferenceRows& rows,
                                             const std::vector<std::string>& selectors,
                                             const std::string& path) {
  std::vector<size_t> numbers;
  for (const std::string& selector : selectors) {
    std::vector<const KWDifferenceRow*> matches = rows.rowsForSelector(selector);
    if (matches.empty())
      throw KWCommandFailure("no row '" + selector + "' in the differences of '" + path +
                             "' (see 'kwcommit diff " + path + "')");
    if (matches.size() > 1) {
      std::string list;
      for (const KWDifferenceRow* row : matches)
        list += (list.empty() ? "" : ", ") + std::to_string(row->number);
      throw KWCommandFailure("'" + selector + "' names rows " + list + "; use a row number");
    }
    numbers.push_back(matches[0]->number);
  }
  return numbers;
}

std::vector<std::string> KWTickChosenRows(KWRepositorySession& session, const std::string& path,
                                          const std::vector<std::string>& selectors, bool all) {
  // The merged font is written once, into the memory HEAD's text was read into.
  session.workflow().repositoryOutline().setHEADTextReuse(
      KWCommitKernwrightRepositoryOutlineViewController::HEADTextReuse::byHEAD);
  // Committing and staging never save the working copy.
  session.workflow().repositoryOutline().setComparesChangedPackageFilesOnly(true);
  // The progress line names the file and its size while the comparison runs, and is cleared before
  // any failure message.
  KWProgress progress(true);
  progress.show(
      "Comparing " + path +
      KWSizeOfFile((session.workflow().repositoryOutline().repositoryURL() / path).string()));
  std::optional<KWDifferenceList> results = session.compareFont(path);
  progress.done();
  // No result and an empty result both mean nothing can be chosen, so the command fails before any
  // row is marked.
  if (!results || results->empty())
    throw KWCommandFailure("'" + path + "' has no differences against HEAD");
  KWDifferenceRows rows(*results);
  // Must follow compareFont, whose fingerprint it checks against what `diff` recorded; the
  // selectors are resolved only after this check passes.
  session.checkRowNumbers(path, selectors);
  std::vector<size_t> numbers = KWRowNumbersForSelectors(rows, selectors, path);
  // All roots are set to 1 or 0 first, then each chosen row is set to 1; rows are numbered from 1,
  // so row n sits at index n - 1.
  for (const KWDifferenceRef& root : *results)
    root->setMarkedState(all ? 1 : 0);
  for (size_t number : numbers)
    rows.rows()[number - 1].node->setMarkedState(1);
  // The commit side is told the new marked state so that it commits or stages exactly the marked
  // changes.
  session.workflow().commit().didUpdateMarkedState(
      nullptr, session.workflow().repositoryDifference().markedState());
  std::vector<std::string> chosen;
  // The list holds the root titles (empty when a root has none) when all is set, then the path of
  // each row chosen by number.
  if (all)
    for (const KWDifferenceRef& root : *results)
      chosen.push_back(root->title().value_or(""));
  for (size_t number : numbers)
    chosen.push_back(rows.rows()[number - 1].path);
  return chosen;
}

// Only the first error is kept; throwIfFailed reports it once the workflow step that raised it has
// returned.
void KWCommandAlerts::presentError(const KWError& error) {
  if (!firstError_)
    firstError_ = error;
}

bool KWCommandAlerts::confirmDestructiveCommand(const KWConfirmation& confirmation) {
  if (assumeYes_)
    return true;
  // Only a person at a terminal can confirm; anything else declines.
  if (!isatty(STDIN_FILENO))
    return false;
  KWProgress::hideForQuestion();
  // The prompt lists exactly the answers that confirm, in any case.
  const std::vector<std::string> accepted{confirmation.confirmButton, "yes", "y"};
  std::cerr << confirmation.messageText << "\n"
            << (terminalExplanation_.empty() ? confirmation.informativeText : terminalExplanation_)
            << "\nType " << accepted[0] << ", " << accepted[1] << " or " << accepted[2]
            << " to proceed; anything else cancels: " << std::flush;
  std::string answer;
  // End of input, for instance a closed terminal, declines instead of confirming.
  if (!std::getline(std::cin, answer))
    return false;
  auto lowered = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  return std::any_of(accepted.begin(), accepted.end(),
                     [&](const std::string& word) { return lowered(word) == lowered(answer); });
}

void KWCommandAlerts::throwIfFailed() const {
  if (!firstError_)
    return;
  const KWError& error = *firstError_;
  // For a failed hook or signing, failureReason is printed to stderr on its own lines, and the
  // failure is rebuilt from domain, code and localizedDescription only.
  if (error.domain == KWRepositoryErrorDomain &&
      (error.code == KWRepositoryErrorHookFailed || error.code == KWRepositoryErrorSigningFailed)) {
    if (!error.failureReason.empty())
      std::cerr << error.failureReason << "\n";
    throw KWCommandFailure(
        KWOneLineMessage(KWError{error.domain, error.code, error.localizedDescription, ""}));
  }
  throw KWCommandFailure(KWOneLineMessage(error));
}

namespace {

// The comparer the workflow calls compares the two fonts across the master lists it is given, as
// KWCompareFontFiles does for two files.
std::shared_ptr<KWRepositoryDifference> makeRepositoryDifference() {
  return std::make_shared<KWRepositoryDifference>(
      [](KWFont& left, KWFont& right, const KWRepositoryDifference::MasterList& leftMasters,
         const KWRepositoryDifference::MasterList& rightMasters) {
        return KWCompareFonts::compareFont(left, right, leftMasters, rightMasters, nullptr);
      });
}

} // namespace

KWRepositorySession::KWRepositorySession(const fs::path& directory, KWCommandAlerts& alerts)
    : directory_(directory), alerts_(alerts), workflow_(makeRepositoryDifference()) {
  // Set before the repository URL, so errors raised while opening the repository are collected and
  // thrown by the throwIfFailed call below.
  workflow_.setAlertPresenter(&alerts_);
  // A one-shot command needs no watching of the repository and no refresh after a discard.
  workflow_.repositoryOutline().setWatchesRepository(false);
  workflow_.main().setRefreshesAfterDiscard(false);
  // The discard command names the session as the discarding controller.
  workflow_.main().listenToDiscardsFrom(this);
  // As git: the repository of a folder inside a working copy is found by searching upwards.
  std::unique_ptr<KWRepository> found = KWRepository::discoverRepositoryFromURL(directory);
  // A repository without a working copy (an empty fileURL) is rejected like a folder outside any
  // repository.
  if (!found || found->fileURL().empty())
    throw KWCommandFailure("'" + fs::absolute(directory).lexically_normal().string() +
                           "' is not inside a Git working directory");
  workflow_.main().setRepositoryURL(found->fileURL());
  alerts_.throwIfFailed();
  if (!workflow_.commit().repository())
    throw KWCommandFailure("'" + directory.string() + "' is not a Git working directory");
}

namespace {

// The real location of a path: symbolic links in its folders resolved, the last component kept
// (a tracked symbolic link is itself the file).
fs::path realLocation(const fs::path& path) {
  // With /repo/link pointing at /repo/fonts, "/repo/link/A.kernwright" becomes
  // "/repo/fonts/A.kernwright"; a path ending in a slash has no name, so only its folder is
  // resolved. When a step fails, the unresolved path is used.
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec).lexically_normal();
  if (ec)
    return path.lexically_normal();
  fs::path name = absolute.filename();
  fs::path parent = absolute.has_filename() ? absolute.parent_path() : absolute;
  fs::path resolved = fs::weakly_canonical(parent, ec);
  if (ec)
    resolved = parent;
  return name.empty() || name == "." ? resolved : resolved / name;
}

} // namespace

std::shared_ptr<KWRepositorySession> KWRepositorySession::open(const fs::path& directory,
                                                               KWCommandAlerts& alerts) {
  // Kept until the process ends, like the fonts, so the workflow and its documents are not torn
  // down at exit.
  auto session = std::make_shared<KWRepositorySession>(directory, alerts);
  KWKeepUntilExit(session);
  return session;
}

// With the session folder /repo/fonts, "../A.kernwright" gives "A.kernwright" and "sub/" gives
// "sub"; "/tmp/x" comes out as "../tmp/x" and is rejected, as is the top of the working copy
// itself. Both sides have their symbolic links resolved, so a path through a link still matches.
std::string KWRepositorySession::relativePath(const std::string& argument) const {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(workflow_.repositoryOutline().repositoryURL(), ec);
  if (ec)
    root = workflow_.repositoryOutline().repositoryURL();
  fs::path given(argument);
  fs::path full = realLocation(given.is_absolute() ? given : directory_ / given);
  fs::path relative = full.lexically_relative(root.lexically_normal());
  std::string text = relative.generic_string();
  if (text.empty() || text == "." || text.starts_with("../") || text == "..")
    throw KWCommandFailure("'" + argument + "' is not a file inside the repository");
  while (text.ends_with("/"))
    text.pop_back();
  if (const std::shared_ptr<KWRepository>& repository = workflow_.repositoryOutline().repository())
    if (std::optional<std::string> submodule = repository->submoduleContaining(text))
      throw KWCommandFailure("'" + text + "' is inside the submodule '" + *submodule +
                             "', which is a repository of its own: run kwcommit -C " + *submodule +
                             " there");
  return text;
}

namespace {

// The object id Git would give a blob with this content, as hex text.
std::string hashText(const std::string& text) {
  git_oid id;
  git_odb_hash(&id, text.data(), text.size(), GIT_OBJECT_BLOB);
  char hex[GIT_OID_HEXSZ + 1];
  git_oid_tostr(hex, sizeof hex, &id);
  return hex;
}

} // namespace

std::optional<KWDifferenceList> KWRepositorySession::compareFont(const std::string& path) {
  auto& outline = workflow_.repositoryOutline();
  // Cleared first, so a comparison that fails leaves no fingerprint for recordListedRows to write
  // or for checkRowNumbers to accept.
  rowsFingerprint_.clear();
  std::optional<KWIndexPath> indexPath = outline.indexPathForPath(path);
  // A path the outline does not list is unchanged if it exists, which gives no result, and a
  // failure if it does not.
  if (!indexPath) {
    if (!fs::exists(outline.repositoryURL() / path))
      throw KWCommandFailure("'" + path + "' does not exist in the working copy");
    return std::nullopt;
  }
  KWRepositoryItemRef item = outline.itemAtIndexPath(*indexPath);
  if (!item->isLeaf())
    throw KWCommandFailure("'" + path + "' is a folder; name a font file");
  if (item->deltaType() == KWGitDeltaDeleted)
    throw KWCommandFailure("'" + path + "' is deleted in the working copy; nothing to compare");
  // Selecting the item runs the comparison; errors it raised arrive through alerts_ and are thrown
  // before the results are read.
  outline.setSelectionIndexPath(indexPath);
  alerts_.throwIfFailed();
  const std::optional<KWDifferenceList>& results = outline.currentComparisonResults();
  // A renamed file is looked up in HEAD under its old path.
  const std::string headPath = item->oldPath().value_or(path);
  // For a tracked package, the reason HEAD's version could not be read is reported: missing there,
  // or unreadable as a font.
  if (!results && KWIsPackagePath(headPath) && item->deltaType() != KWGitDeltaUntracked) {
    // Why the package in HEAD cannot be read: missing, or incomplete or inconsistent there.
    KWError why;
    if (!KWHEADVersionOfPackage(*workflow_.commit().repository(), headPath, &why))
      throw KWCommandFailure(why.domain == KWRepositoryErrorDomain
                                 ? "'" + headPath + "' has no version in HEAD to compare with"
                                 : "the HEAD version of '" + headPath +
                                       "' cannot be read as a font: " + KWOneLineMessage(why));
  }
  if (!results) {
    // An untracked path that HEAD still holds has its deletion staged, so the message says to add
    // it first.
    if (item->deltaType() == KWGitDeltaUntracked &&
        workflow_.commit().repository()->dataForHEADVersionOfFile(headPath))
      throw KWCommandFailure("'" + path +
                             "' is untracked while HEAD has it (its deletion is "
                             "staged); nothing to compare until 'git add " +
                             path + "'");
    std::optional<std::string> headData =
        workflow_.commit().repository()->dataForHEADVersionOfFile(headPath);
    if (!headData)
      throw KWCommandFailure("'" + headPath + "' has no version in HEAD to compare with");
    // Why, when it is something to act on: a link, or content that is no font text.
    KWError why;
    if (!workflow_.commit().repository()->HEADVersionOfFile(headPath, &why) ||
        !KWFontFromJSON(*headData, headPath, &why))
      throw KWCommandFailure("the HEAD version of '" + headPath +
                             "' cannot be read as a font: " + KWOneLineMessage(why));
    throw KWCommandFailure("the HEAD version of '" + headPath + "' cannot be read as a font");
  }
  // The fingerprint names the working-copy bytes that were compared: as the document identified
  // them before reading, and unchanged since, so an editor's save in between cannot go unnoticed.
  std::shared_ptr<KWDocument> workingCopy = workflow_.repositoryDifference().workingCopyDoc();
  const std::optional<KWFileIdentity> before =
      workingCopy ? workingCopy->fileIdentity() : std::nullopt;
  // A package compared by its changed files was identified by those files.
  const KWFileCommitBase& loaded = outline.loadedCommitBase();
  const std::optional<KWFileIdentity> after =
      loaded.packageScope ? KWFileIdentity::ofPackageParts(outline.repositoryURL() / path,
                                                           loaded.packageScope->parts())
                          : KWFileIdentity::ofPath(outline.repositoryURL() / path);
  // The identity taken before reading must exist and match the one taken now in size and content
  // hash; otherwise a save during the read could pair rows with bytes that are no longer on disk.
  if (!before || !after || after->size != before->size || after->contentHash != before->contentHash)
    throw KWCommandFailure("'" + path + "' changed while it was being read; try again");
  // The HEAD side is named by the blob that was read.
  const KWFileCommitBase& base = outline.loadedCommitBase();
  // The first 12 hex digits of the blob id of "SIZE HASH\nbasePath\nbaseBlobSHA", so the
  // fingerprint changes when either the working-copy bytes or the HEAD blob change.
  rowsFingerprint_ =
      hashText(std::to_string(before->size) + " " + std::to_string(before->contentHash) + "\n" +
               base.basePath + "\n" + base.baseBlobSHA)
          .substr(0, 12);
  return results;
}

namespace {

// `diff` leaves one line "FINGERPRINT PATH" per listed file in the repository's own folder, as
// git keeps its own state there.
fs::path listingRecordFile(KWRepository& repository) {
  // Kept in the repository's git folder (".git/kwcommit-rows" in a plain clone), shared by all
  // working-copy paths.
  return fs::path(git_repository_path(repository.gitRepository())) / "kwcommit-rows";
}

// A missing or unreadable file gives an empty record. Each line is split at its first space, so
// "a1b2c3d4e5f6 fonts/My Font.kernwright" has the key "fonts/My Font.kernwright"; lines without a
// space are skipped, and a later line for the same path wins.
std::map<std::string, std::string> readListingRecord(const fs::path& file) {
  std::map<std::string, std::string> record;
  std::string text;
  if (!KWReadWholeFile(file.string(), text, nullptr))
    return record;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    if (size_t space = line.find(' '); space != std::string::npos)
      record[line.substr(space + 1)] = line.substr(0, space);
    start = end + 1;
  }
  return record;
}

// Digits only: "12" is a row number, while "12a" and "" are not, so they are treated as title
// paths.
bool isRowNumber(const std::string& selector) {
  return !selector.empty() && std::all_of(selector.begin(), selector.end(),
                                          [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

void KWRepositorySession::recordListedRows(const std::string& path) {
  // Without a fingerprint nothing trustworthy was compared; a path with a line feed would break
  // the one-line-per-path format.
  if (rowsFingerprint_.empty() || path.find('\n') != std::string::npos)
    return;
  const fs::path file = listingRecordFile(*workflow_.commit().repository());
  std::map<std::string, std::string> record = readListingRecord(file);
  if (record[path] == rowsFingerprint_)
    return;
  record[path] = rowsFingerprint_;
  std::string text;
  // The map keeps the paths sorted, so the file is rewritten in path order with every other path's
  // entry preserved.
  for (const auto& [listed, fingerprint] : record)
    text += fingerprint + " " + listed + "\n";
  // Only a convenience for the next command: a failure to record shows up there.
  KWWriteFileAtomically(file.string(), text, nullptr);
}

void KWRepositorySession::checkRowNumbers(const std::string& path,
                                          const std::vector<std::string>& selectors) const {
  // Selectors that are all title paths need no record, because they name rows by content, not by
  // position.
  if (std::none_of(selectors.begin(), selectors.end(), isRowNumber))
    return;
  std::map<std::string, std::string> record =
      readListingRecord(listingRecordFile(*workflow_.repositoryOutline().repository()));
  auto listed = record.find(path);
  if (listed == record.end())
    throw KWCommandFailure("row numbers refer to the rows 'kwcommit diff " + path +
                           "' lists; list them first (or name rows by their title path)");
  // rowsFingerprint_ is the one set by this session's compareFont, which must run first; any
  // difference means the listed numbers may no longer match the rows.
  if (listed->second != rowsFingerprint_)
    throw KWCommandFailure("'" + path +
                           "' or its HEAD version changed since 'kwcommit diff' "
                           "listed its rows, so the numbers may name other rows; nothing was "
                           "changed. List the rows again with 'kwcommit diff " +
                           path + "'");
}

} // namespace kw
