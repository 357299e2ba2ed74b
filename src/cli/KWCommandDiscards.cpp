// kwcommit discards / undo-discard: the versions discards overwrote, kept in the repository's
// discard history, and putting one back.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "repository/KWDiscardHistory.h"
#include "repository/KWRepository.h"

#include <charconv>
#include <ctime>
#include <ostream>

namespace kw {

namespace {

// "2026-12-13 05:10:02 +0100", in the zone the entry was recorded in, as git log --date=iso.
std::string isoTime(int64_t time, int offsetMinutes) {
  // Adding the offset to the UTC seconds before gmtime_r gives the wall-clock time of the recorded
  // zone without touching the process's time zone. For example, time 0 with offset 60 becomes 3600
  // and prints "1970-01-01 01:00:00 +0100".
  const std::time_t shifted = static_cast<std::time_t>(time + int64_t(offsetMinutes) * 60);
  std::tm parts{};
  gmtime_r(&shifted, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  // The sign is written separately and the magnitude is split into hours and minutes, so neither
  // field goes negative. For example, -330 gives magnitude 330, which prints " -0530".
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char zone[8];
  std::snprintf(zone, sizeof zone, " %c%02d%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return std::string(text) + zone;
}

// Lists the entries in the order history.entries returns them. With a PATH, only entries whose
// path equals it exactly are listed.
int runDiscards(const KWArguments& arguments, std::ostream& out) {
  const KWOutputStyle style = KWOutputStyleFor(arguments);
  const KWArguments& line = arguments;
  if (line.positional().size() > 1)
    throw KWCommandFailure("unexpected argument '" + line.positional()[1] + "'", true);
  KWCommandAlerts alerts;
  KWRepositorySession session(std::filesystem::path("."), alerts);
  std::optional<std::string> path;
  if (!line.positional().empty())
    path = session.relativePath(line.positional()[0]);
  KWError error;
  KWDiscardHistory history(session.workflow().commit().repository()->gitRepository());
  std::optional<std::vector<KWDiscardEntry>> entries = history.entries(&error);
  // A failing history read throws before the pager starts, so nothing has been written to out yet.
  if (!entries)
    throw KWCommandFailure(KWOneLineMessage(error));
  KWStartPagerIfWanted(style);
  const KWColors colors(style.color);
  // Set once any entry survives the filter, so the closing message appears only when the history
  // or the filter gives nothing.
  bool any = false;
  for (const KWDiscardEntry& entry : *entries) {
    if (path && entry.path != *path)
      continue;
    any = true;
    out << colors.header() << entry.number << colors.reset() << "  "
        << isoTime(entry.time, entry.offsetMinutes) << "  " << entry.path << "\n";
    for (const std::string& row : entry.rows)
      out << "     " << row << "\n";
  }
  if (!any)
    out << "No discards" << (path ? " of " + *path : std::string()) << " to undo.\n";
  return 0;
}

// Parses the optional N, finds the repository from "." and asks the history to undo that entry.
// Without N the entry numbered 0 is undone.
int runUndoDiscard(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  if (line.positional().size() > 1)
    throw KWCommandFailure("unexpected argument '" + line.positional()[1] + "'", true);
  size_t number = 0;
  if (!line.positional().empty()) {
    const std::string& text = line.positional()[0];
    // The whole text must parse as an unsigned number. Empty text, a sign, trailing characters
    // such as "1x" and values too large for size_t all fail and are reported as no discard number.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size())
      throw KWCommandFailure("'" + text + "' is no discard number (see 'kwcommit discards')", true);
  }
  KWError error;
  std::unique_ptr<KWRepository> repository =
      KWRepository::discoverRepositoryFromURL(std::filesystem::path("."), &error);
  // A repository that is found but has an empty fileURL is refused as well, because undo is handed
  // that URL.
  if (!repository || repository->fileURL().empty())
    throw KWCommandFailure("'" + std::filesystem::path(".").string() +
                           "' is not inside a Git working directory");
  KWDiscardHistory history(repository->gitRepository());
  std::optional<KWDiscardEntry> restored =
      history.undo(repository->fileURL(), number, line.has("--force"), &error);
  if (!restored)
    throw KWCommandFailure(KWOneLineMessage(error));
  out << "Restored " << restored->path << " as it was before discard " << number << " ("
      << isoTime(restored->time, restored->offsetMinutes) << ").\n";
  return 0;
}

} // namespace

// The fields are, in order, the name, the argument synopsis, the one-line description, the details
// text, the options, the argument completion and the handler, as the help and completion writers
// read them.
extern const KWCommand KWCommandDiscards = {
    "discards",
    "[PATH]",
    "the discards that can be undone, newest (0) first, with their time and rows",
    "Each discard keeps the version it overwrote in the repository's object database, in the "
    "reflog of refs/kernwright/discards.",
    {},
    KWCompletion::font,
    runDiscards};

extern const KWCommand KWCommandUndoDiscard = {
    "undo-discard",
    "[N]",
    "puts back what discard N (default 0, the newest) overwrote; refused when the file was "
    "edited since, unless --force",
    "The version an undo overwrites is kept as a new entry.",
    {{"--force", nullptr, "put it back even when the file was edited since the discard"}},
    KWCompletion::none,
    runUndoDiscard};

} // namespace kw
