// kwcommit conflicts PATH: the conflicts the merge driver left in a font file, each with the
// common version's, our and their value; --json for tools.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWConflictedFile.h"
#include "model/format/KWJsonWriter.h"

#include <ostream>

namespace kw {

namespace {

// Exactly one PATH is accepted; any other count is a usage error.
int runConflicts(const KWArguments& arguments, std::ostream& out) {
  if (arguments.positional().size() != 1)
    throw KWCommandFailure("give the PATH of one conflicted font file", true);
  // The conflicted file is opened, and its conflict record is what both output forms print.
  const KWConflictedFile file = KWOpenConflictedFile(arguments.positional()[0]);
  const KWMergeConflictRecord& record = file.record;
  // With --json, the record's text is printed as it is, and the human listing below is skipped.
  if (arguments.has("--json")) {
    out << KWMergeConflictRecordText(record);
    return 0;
  }
  // The plural is chosen by count, giving "1 conflict" or "3 conflicts"; each of the three ids is
  // cut to 7 characters.
  out << record.path << ": " << record.conflicts.size() << " conflict"
      << (record.conflicts.size() == 1 ? "" : "s") << " (base " << record.baseId.substr(0, 7)
      << ", ours " << record.oursId.substr(0, 7) << ", theirs " << record.theirsId.substr(0, 7)
      << ")\n";
  // Numbering starts at 1 because of the pre-increment, and these are the numbers resolve takes.
  size_t number = 0;
  for (const KWMergeConflict& conflict : record.conflicts) {
    out << ++number << "  " << conflict.path << "\n"
        << "     base:   " << conflict.base << "\n"
        << "     ours:   " << conflict.ours << "\n"
        << "     theirs: " << conflict.theirs << "\n";
  }
  // The hint names the file's own path so the printed command can be reused.
  out << "'kwcommit resolve " << record.path
      << " --ours|--theirs ROW...' or '--all' chooses a side.\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandConflicts = {
    "conflicts",
    "PATH",
    "list the conflicts a merge left in a font file, with base, our and their values",
    "The rows are numbered; 'kwcommit resolve' takes the numbers or the rows' paths.",
    {{"--json", nullptr, "print the conflicts as JSON"}},
    KWCompletion::font,
    runConflicts};

} // namespace kw
