// kwcommit diff: the difference tree of one font file, HEAD (or a revision) against the working
// copy, as numbered rows that stage, commit and discard accept.

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWDifferenceRowText.h"
#include "cli/KWDifferenceTreeOutput.h"
#include "cli/KWFontFiles.h"
#include "cli/KWOutputStyle.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWJsonWriter.h"
#include "repository/KWRepository.h"
#include "repository/KWRevisionFile.h"
#include "repository/KWRevisionPackage.h"
#include "workflow/KWDifferenceRows.h"

#include <cstdio>
#include <iomanip>
#include <ostream>

namespace kw {

namespace {

// The text is quoted and escaped by KWJsonWriter, and the result is returned as a JSON string
// literal.
std::string jsonString(const std::string& text) {
  std::string out;
  KWJsonWriter::appendQuoted(out, text);
  return out;
}

// A missing value becomes JSON null; any other value becomes a quoted string.
std::string jsonOptional(const std::optional<std::string>& text) {
  return text ? jsonString(*text) : "null";
}

void printText(const std::string& older, const std::string& newer, const KWDifferenceRows& rows,
               const KWColors& colors, std::ostream& out) {
  KWWriteSidesHeader(older, newer, out, colors);
  // The right side's name is the revision before ':', so "HEAD:Font.kernwright" gives "HEAD"; with
  // no ':', the whole text is kept.
  const KWSideNames sides{"the working copy", older.substr(0, older.find(':'))};
  // The width is the number of digits in the row count, so with 120 rows it is 3 and the numbers
  // line up on the right.
  const size_t width = std::to_string(rows.rows().size()).size();
  for (const KWDifferenceRow& row : rows.rows()) {
    const KWRowChange change = KWRowChangeOf(*row.node);
    // The change value cast to char is the row's marker; each depth level indents the row by two
    // spaces.
    out << std::setw(static_cast<int>(width)) << row.number << " " << colors.forChange(change)
        << static_cast<char>(change) << " " << std::string(2 * row.depth, ' ')
        << KWRowText(*row.node, row.title, sides) << colors.reset() << "\n";
  }
}

// "old" and "right" both name the compared revision, while "new" and "left" are fixed to the
// working copy. "listing" is null when there is no fingerprint.
void printJSON(const std::string& path, const std::string& right, const std::string& fingerprint,
               const KWDifferenceRows& rows, std::ostream& out) {
  out << "{\n  \"file\": " << jsonString(path) << ",\n  \"old\": " << jsonString(right)
      << ",\n  \"new\": \"working copy\",\n  \"left\": \"working copy\",\n  \"right\": "
      << jsonString(right)
      << ",\n  \"listing\": " << (fingerprint.empty() ? "null" : jsonString(fingerprint))
      << ",\n  \"rows\": [";
  // first tracks whether any row was written, so that an empty list closes as "[]" on one line.
  bool first = true;
  for (const KWDifferenceRow& row : rows.rows()) {
    out << (first ? "\n" : ",\n") << "    {\"row\": " << row.number
        << ", \"parent\": " << (row.parentNumber ? std::to_string(*row.parentNumber) : "null")
        << ", \"depth\": " << row.depth << ", \"title\": " << jsonString(row.title)
        << ", \"path\": " << jsonString(row.path)
        << ", \"left\": " << jsonOptional(KWValueForJSON(*row.node, true))
        << ", \"right\": " << jsonOptional(KWValueForJSON(*row.node, false))
        << ", \"status\": " << jsonString(KWRowChangeName(KWRowChangeOf(*row.node)))
        << ", \"master\": " << jsonOptional(KWKerningMasterName(*row.node))
        << ", \"marked\": " << row.node->markedState() << "}";
    first = false;
  }
  out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

// The working copy against any revision: a view only, so its rows are not recorded for commit
// and discard (which work against HEAD).
KWDifferenceList compareWithRevision(KWRepositorySession& session, const std::string& path,
                                     const std::string& revision, KWProgress& progress) {
  // The working copy is the left side and the revision the right side, the same order as the HEAD
  // comparison.
  KWRepository& repository = *session.workflow().commit().repository();
  progress.show("Loading " + path + KWSizeOfFile((repository.fileURL() / path).string()));
  std::shared_ptr<KWFont> left = KWLoadFontForCommand((repository.fileURL() / path).string());
  // The revision and the path are joined as "REV:PATH", the form git show reads.
  const std::string revisionPath = revision + ":" + path;
  progress.show("Loading " + revisionPath);
  KWError error;
  std::shared_ptr<KWFont> right =
      KWFontForRevisionPath(repository.gitRepository(), revisionPath, &error);
  // A revision or path that cannot be read stops the command with its error on one line.
  if (!right)
    throw KWCommandFailure(KWOneLineMessage(error));
  progress.show("Comparing" + KWCountText(left->countOfDazura(), "glyphs"));
  return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                     nullptr);
}

int runDiff(const KWArguments& arguments, std::ostream& out) {
  const KWArguments& line = arguments;
  // The output style is read before the arguments are checked.
  const KWOutputStyle style = KWOutputStyleFor(line);
  if (line.positional().size() != 1)
    throw KWCommandFailure(line.positional().empty() ? "missing PATH" : "expected one PATH", true);
  const bool json = line.has("--json");
  const bool quiet = line.has("--quiet");
  // Progress is shown only when neither JSON nor --quiet is asked for, so those outputs stay free
  // of it.
  KWProgress progress(!json && !quiet);
  KWCommandAlerts alerts;
  progress.show("Reading the repository");
  std::shared_ptr<KWRepositorySession> opened =
      KWRepositorySession::open(std::filesystem::path("."), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  const std::optional<std::string> against = line.text("--against");
  std::optional<KWDifferenceList> results;
  // Rows are not recorded with --against, which leaves the fingerprint empty, so later commands
  // take no numbers from this listing.
  if (against) {
    results = compareWithRevision(session, path, *against, progress);
  } else {
    progress.show("Comparing " + path + KWSizeOfFile(line.positional()[0]));
    // Listing rows never saves the working copy.
    session.workflow().repositoryOutline().setComparesChangedPackageFilesOnly(true);
    results = session.compareFont(path);
    // Later row numbers of commit and discard refer to exactly these rows.
    session.recordListedRows(path);
  }
  progress.done();
  // There is a fingerprint only for the HEAD listing whose rows were recorded.
  const std::string fingerprint = against ? "" : session.rowsFingerprint();
  const std::string right = against.value_or("HEAD");
  KWDifferenceRows rows(results ? *results : KWDifferenceList{});
  // As git diff: with --exit-code or --quiet, 1 tells that there are differences.
  const int status = (line.has("--exit-code") || quiet) && !rows.rows().empty() ? 1 : 0;
  // With --quiet the command returns before the pager is started and before anything is printed.
  if (quiet)
    return status;
  KWStartPagerIfWanted(style);
  // Colour is never used for JSON, whatever the style asks for.
  const KWColors colors(style.color && !json);
  if (json)
    printJSON(path, right, fingerprint, rows, out);
  else if (rows.rows().empty())
    out << path << ": no differences against " << right << "\n";
  else if (line.has("--stat"))
    KWWriteDifferenceStat(results ? *results : KWDifferenceList{}, out, colors);
  else
    printText(right + ":" + path,
              path + " (working copy)" + (fingerprint.empty() ? "" : ", rows " + fingerprint), rows,
              colors, out);
  return status;
}

} // namespace

// The row completion and the options here are what the help and the shell completion offer.
extern const KWCommand KWCommandDiff = {
    "diff",
    "PATH",
    "the differences of a font file, HEAD (or REV) against the working copy, as numbered rows",
    "The header names the versions as git diff does: HEAD (---) and the working copy (+++), with "
    "the listing's fingerprint (rows 1a2b3c4d5e6f). \"+\" marks what only the working copy has, "
    "\"-\" what only HEAD has, \"~\" a change (values read old \u2192 new), a blank context. "
    "Groups say what is inside them; kerning rows name their master.\n\n"
    "Rows are named by their number or by their path (Dazura/a, Kerning/x g (Bold)), which stage, "
    "commit and discard accept. Numbers stay valid while neither version changes; commands "
    "refuse numbers from an older listing.",
    {{"--against", "REV", "compare the working copy with REV instead of HEAD (for reading only)",
      KWCompletion::revision},
     {"--json", nullptr, "the rows as JSON, each with its unique path; missing values are null"},
     {"--stat", nullptr, "one line per part: settings, masters, kerning per master, glyphs"},
     {"--exit-code", nullptr, "exit with 1 when there are differences, 0 when there are none"},
     {"--quiet", nullptr, "print nothing; implies --exit-code"}},
    KWCompletion::font,
    runDiff};

} // namespace kw
