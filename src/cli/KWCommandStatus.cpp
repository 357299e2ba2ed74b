// kwcommit status: the changed-file tree of the repository, with status letters.

#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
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

int runStatus(const std::vector<std::string>& arguments, std::ostream& out) {
  KWRepositoryCommandLine line(arguments, {}, {});
  if (!line.positional().empty())
    throw KWCommandFailure("unexpected argument '" + line.positional()[0] + "'", true);
  KWCommandAlerts alerts;
  KWRepositorySession session(line.directory(), alerts);
  const KWRepositoryItemList& files = session.workflow().repositoryOutline().changedFiles();
  if (files.empty())
    out << "No changes against HEAD.\n";
  printItems(files, 0, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandStatus = {
    "status", "status [-C DIR]",
    "the files that differ from HEAD, as a tree with status letters (M, A, D, R, C, ?)", runStatus};

} // namespace kw
