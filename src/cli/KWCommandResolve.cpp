// kwcommit resolve PATH (--ours | --theirs) (--all | ROW...): settles conflicts the merge driver
// left in a font file. --theirs writes their values into the file, applied and checked as a
// commit is; --ours keeps the file's values. When none is left the file can be added.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWConflictedFile.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace kw {

namespace {

// The conflicts `selectors` name: numbers as `conflicts` lists them, or rows' paths.
std::vector<size_t> chosenConflicts(const KWMergeConflictRecord& record,
                                    const std::vector<std::string>& selectors) {
  // The result holds zero-based indexes into record.conflicts, in the order they are first named;
  // a conflict named twice, say as "2" and by its path, is kept once.
  std::vector<size_t> chosen;
  for (const std::string& selector : selectors) {
    size_t number = 0;
    const char* end = selector.data() + selector.size();
    // A selector counts as a number only when from_chars consumes all of it and it lies in
    // 1..size; "2x", "0" or a number past the list fall through to the path match below, so a row
    // whose path is a numeral can still be named.
    auto [ptr, ec] = std::from_chars(selector.data(), end, number);
    std::optional<size_t> index;
    if (ec == std::errc() && ptr == end && number >= 1 && number <= record.conflicts.size())
      index = number - 1;
    // The loop stops as soon as an index is set, so the first conflict with that path is the one
    // chosen.
    for (size_t i = 0; !index && i < record.conflicts.size(); ++i)
      if (record.conflicts[i].path == selector)
        index = i;
    // A selector that is neither a listed number nor a row's path aborts the whole command before
    // anything is resolved.
    if (!index)
      throw KWCommandFailure("no conflict '" + selector + "' in " + record.path +
                             " (see 'kwcommit conflicts " + record.path + "')");
    if (std::find(chosen.begin(), chosen.end(), *index) == chosen.end())
      chosen.push_back(*index);
  }
  return chosen;
}

int runResolve(const KWArguments& arguments, std::ostream& out) {
  const std::vector<std::string>& positional = arguments.positional();
  if (positional.empty())
    throw KWCommandFailure("missing PATH", true);
  // The two flags being equal means both or neither was given; exactly one side must be named.
  if (arguments.has("--ours") == arguments.has("--theirs"))
    throw KWCommandFailure("give either --ours or --theirs", true);
  const std::vector<std::string> selectors(positional.begin() + 1, positional.end());
  // --all together with rows, or neither of them, is refused before the file is opened.
  if (arguments.has("--all") == !selectors.empty())
    throw KWCommandFailure("give either --all or the conflicts to resolve", true);

  KWConflictedFile file = KWOpenConflictedFile(positional[0]);
  KWMergeConflictRecord& record = file.record;
  std::vector<size_t> chosen;
  if (arguments.has("--all"))
    for (size_t i = 0; i < record.conflicts.size(); ++i)
      chosen.push_back(i);
  else
    chosen = chosenConflicts(record, selectors);

  // The count is taken before resolving, because record.conflicts is read again afterwards to
  // report the ones still left.
  const size_t count = chosen.size();
  KWError error;
  if (!KWResolveConflicts(*file.repository, file, chosen,
                          arguments.has("--theirs") ? KWConflictSide::theirs : KWConflictSide::ours,
                          &error))
    throw KWCommandFailure(error.localizedDescription);
  out << "Resolved " << count << " conflict" << (count == 1 ? "" : "s") << " in " << record.path
      << " with " << (arguments.has("--theirs") ? "their" : "our") << " version.\n";
  // record refers into file, so this sees the record as KWResolveConflicts left it.
  if (record.conflicts.empty())
    out << "No conflicts are left: 'git add " << record.path << "' marks it resolved.\n";
  else
    out << record.conflicts.size() << " left; 'kwcommit conflicts " << record.path
        << "' lists them.\n";
  return 0;
}

} // namespace

extern const KWCommand KWCommandResolve = {
    "resolve",
    "PATH (--ours | --theirs) (--all | ROW...)",
    "settle conflicts a merge left in a font file with our or their version",
    "ROW is a number or a row's path as 'kwcommit conflicts' lists them. --theirs writes their "
    "values into the file, checked as a commit is checked; --ours keeps the file's. When no "
    "conflict is left, 'git add PATH' marks the file resolved.",
    {{"--ours", nullptr, "keep our version of the chosen conflicts"},
     {"--theirs", nullptr, "take their version of the chosen conflicts"},
     {"--all", nullptr, "every conflict of the file"}},
    KWCompletion::font,
    runResolve};

} // namespace kw
