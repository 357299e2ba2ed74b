// kwcommit resolve PATH (--ours | --theirs) (--all | ROW...): settles conflicts the merge driver
// left in a font file. --theirs writes their values into the file, applied and checked as a
// commit is; --ours keeps the file's values. When none is left the file can be added.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWConflictedFile.h"
#include "merge/KWMergeFonts.h"
#include "model/KWFont.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace kw {

namespace {

// The conflicts `selectors` name: numbers as `conflicts` lists them, or rows' paths.
std::vector<size_t> chosenConflicts(const KWMergeConflictRecord& record,
                                    const std::vector<std::string>& selectors) {
  std::vector<size_t> chosen;
  for (const std::string& selector : selectors) {
    size_t number = 0;
    const char* end = selector.data() + selector.size();
    auto [ptr, ec] = std::from_chars(selector.data(), end, number);
    std::optional<size_t> index;
    if (ec == std::errc() && ptr == end && number >= 1 && number <= record.conflicts.size())
      index = number - 1;
    for (size_t i = 0; !index && i < record.conflicts.size(); ++i)
      if (record.conflicts[i].path == selector)
        index = i;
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
  if (arguments.has("--ours") == arguments.has("--theirs"))
    throw KWCommandFailure("give either --ours or --theirs", true);
  const std::vector<std::string> selectors(positional.begin() + 1, positional.end());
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

  if (arguments.has("--theirs")) {
    KWError error;
    std::shared_ptr<KWFont> theirs = KWFontFromJSON(KWBlobBytes(*file.repository, record.theirsId),
                                                    "their version of " + record.path, &error);
    if (!theirs)
      throw KWCommandFailure(error.localizedDescription);
    std::string bytes;
    if (!KWReadWholeFile(file.workingFile, bytes, &error))
      throw KWCommandFailure(error.localizedDescription);
    std::shared_ptr<KWFont> working = KWFontFromJSON(bytes, record.path, &error);
    if (!working)
      throw KWCommandFailure(error.localizedDescription);
    std::vector<KWMergeConflict> rows;
    for (size_t index : chosen)
      rows.push_back(record.conflicts[index]);
    std::vector<std::string> unknown;
    std::optional<std::string> text = KWTakeRows(*theirs, *working, rows, &unknown, &error);
    if (!unknown.empty())
      throw KWCommandFailure("'" + unknown.front() + "' no longer reads as the merge left it in " +
                             record.path + "; nothing was changed");
    if (!text)
      throw KWCommandFailure(error.localizedDescription);
    if (*text != bytes && !KWWriteFileAtomically(file.workingFile, *text, &error))
      throw KWCommandFailure(error.localizedDescription);
  }
  std::sort(chosen.rbegin(), chosen.rend());
  for (size_t index : chosen)
    record.conflicts.erase(record.conflicts.begin() + long(index));
  KWError error;
  if (!KWStoreMergeConflictRecord(file.gitFolder, record, &error))
    throw KWCommandFailure(error.localizedDescription);
  out << "Resolved " << chosen.size() << " conflict" << (chosen.size() == 1 ? "" : "s") << " in "
      << record.path << " with " << (arguments.has("--theirs") ? "their" : "our") << " version.\n";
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
