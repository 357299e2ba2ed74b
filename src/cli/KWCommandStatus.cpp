// kwcommit status: the changed-file tree of the repository, with status letters; with
// --porcelain Git's own two-column lines for scripts.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWPorcelainStatus.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "repository/KWRepository.h"
#include "workflow/KWStatusLetter.h"

#include <ostream>

namespace kw {

namespace {

void printItems(const KWRepositoryItemList& items, size_t depth, std::ostream& out) {
  for (const KWRepositoryItemRef& item : items) {
    // Folders stand for the files below them; only files carry a letter. A type change (a file
    // replaced by a link), which the window leaves without one, gets git's "T" here.
    const std::string letter = !item->isLeaf() ? ""
                               : item->deltaType() == KWGitDeltaTypeChange
                                   ? "T"
                                   : KWStatusLetterForDeltaType(item->deltaType());
    out << letter << std::string(3 - letter.size(), ' ') << std::string(2 * depth, ' ')
        << item->fileName();
    if (!item->isLeaf())
      out << "/";
    if (item->oldPath())
      out << "  (was " << *item->oldPath() << ")";
    out << "\n";
    if (const KWRepositoryItemList* children = item->children())
      printItems(*children, depth + 1, out);
  }
}

int runStatus(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (!line.positional().empty())
    throw KWCommandFailure("unexpected argument '" + line.positional()[0] + "'", true);
  if (line.has("--porcelain")) {
    // Git's own view of the repository: no tree of changed files to build.
    std::unique_ptr<KWRepository> repository =
        KWRepository::discoverRepositoryFromURL(std::filesystem::path("."));
    if (!repository || repository->fileURL().empty())
      throw KWCommandFailure("'" + std::filesystem::current_path().string() +
                             "' is not inside a Git working directory");
    KWWritePorcelainStatus(*repository, out);
    return 0;
  }
  KWCommandAlerts alerts;
  KWRepositorySession session(std::filesystem::path("."), alerts);
  const KWRepositoryItemList& files = session.workflow().repositoryOutline().changedFiles();
  if (files.empty())
    out << "No changes against HEAD.\n";
  printItems(files, 0, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandStatus = {
    "status",
    "",
    "the files that differ from HEAD, as a tree with status letters (M, A, D, R, C, ?, U "
    "unmerged)",
    "Folders stand for the files below them; a renamed file names its old path.",
    {{"--porcelain", nullptr,
      "one line per path as git status --porcelain prints it: XY PATH, X the index against "
      "HEAD, Y the working copy against the index (\" M\" unstaged, \"M \" staged, UU "
      "conflicted, ?? untracked)"}},
    KWCompletion::none,
    runStatus};

} // namespace kw
