// kwcommit diff: the difference tree of one font file, working copy (left) against HEAD (right),
// as numbered rows that commit and discard accept.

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
#include "workflow/KWDifferenceRows.h"

#include <cstdio>
#include <iomanip>
#include <ostream>

namespace kw {

namespace {

std::string jsonString(const std::string& text) {
  std::string out;
  KWJsonWriter::appendQuoted(out, text);
  return out;
}

std::string jsonOptional(const std::optional<std::string>& text) {
  return text ? jsonString(*text) : "null";
}

void printText(const std::string& header, const KWDifferenceRows& rows, const KWColors& colors,
               std::ostream& out) {
  out << colors.header() << header << colors.reset() << "\n";
  const size_t width = std::to_string(rows.rows().size()).size();
  for (const KWDifferenceRow& row : rows.rows()) {
    const KWRowChange change = KWRowChangeOf(*row.node);
    out << std::setw(static_cast<int>(width)) << row.number << " " << colors.forChange(change)
        << static_cast<char>(change) << " " << std::string(2 * row.depth, ' ')
        << KWRowText(*row.node, row.title) << colors.reset() << "\n";
  }
}

void printJSON(const std::string& path, const std::string& right, const std::string& fingerprint,
               const KWDifferenceRows& rows, std::ostream& out) {
  out << "{\n  \"file\": " << jsonString(path)
      << ",\n  \"left\": \"working copy\",\n  \"right\": " << jsonString(right)
      << ",\n  \"listing\": " << (fingerprint.empty() ? "null" : jsonString(fingerprint))
      << ",\n  \"rows\": [";
  bool first = true;
  for (const KWDifferenceRow& row : rows.rows()) {
    out << (first ? "\n" : ",\n") << "    {\"row\": " << row.number
        << ", \"parent\": " << (row.parentNumber ? std::to_string(*row.parentNumber) : "null")
        << ", \"depth\": " << row.depth << ", \"title\": " << jsonString(row.title)
        << ", \"path\": " << jsonString(row.titlePath)
        << ", \"left\": " << jsonOptional(row.node->leftValueDisplayString())
        << ", \"right\": " << jsonOptional(row.node->rightValueDisplayString())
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
  KWRepository& repository = *session.workflow().commit().repository();
  progress.show("Loading " + path);
  std::shared_ptr<KWFont> left = KWLoadFontForCommand((repository.fileURL() / path).string());
  const std::string revisionPath = revision + ":" + path;
  progress.show("Loading " + revisionPath);
  KWError error;
  std::optional<std::string> data =
      KWDataForRevisionPath(repository.gitRepository(), revisionPath, &error);
  if (!data)
    throw KWCommandFailure(KWOneLineMessage(error));
  std::shared_ptr<KWFont> right = KWFontFromJSONInPlace(*data, revisionPath, &error);
  if (!right)
    throw KWCommandFailure(KWOneLineMessage(error));
  progress.show("Comparing");
  return KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(),
                                     nullptr);
}

int runDiff(const std::vector<std::string>& arguments, std::ostream& out) {
  std::vector<std::string> rest = arguments;
  const KWOutputStyle style = KWTakeOutputOptions(rest);
  KWRepositoryCommandLine line(rest, {"--against"}, {"--json", "--stat"});
  if (line.positional().size() != 1)
    throw KWCommandFailure(line.positional().empty() ? "missing PATH" : "expected one PATH", true);
  const bool json = line.has("--json");
  KWProgress progress(!json);
  KWCommandAlerts alerts;
  progress.show("Reading the repository");
  std::shared_ptr<KWRepositorySession> opened = KWRepositorySession::open(line.directory(), alerts);
  KWRepositorySession& session = *opened;
  const std::string path = session.relativePath(line.positional()[0]);
  const std::optional<std::string> against = line.value("--against");
  std::optional<KWDifferenceList> results;
  if (against) {
    results = compareWithRevision(session, path, *against, progress);
  } else {
    progress.show("Comparing " + path);
    results = session.compareFont(path);
    // Later row numbers of commit and discard refer to exactly these rows.
    session.recordListedRows(path);
  }
  progress.done();
  const std::string fingerprint = against ? "" : session.rowsFingerprint();
  const std::string right = against.value_or("HEAD");
  KWDifferenceRows rows(results ? *results : KWDifferenceList{});
  KWStartPagerIfWanted(style);
  const KWColors colors(style.color && !json);
  if (json)
    printJSON(path, right, fingerprint, rows, out);
  else if (rows.rows().empty())
    out << path << ": no differences against " << right << "\n";
  else if (line.has("--stat"))
    KWWriteDifferenceStat(results ? *results : KWDifferenceList{}, out, colors);
  else
    printText(path + ": working copy (left) | " + right + " (right)" +
                  (fingerprint.empty() ? "" : ", rows " + fingerprint),
              rows, colors, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandDiff = {
    "diff", "diff [-C DIR] PATH [--against REV] [--json | --stat] [--color[=WHEN]] [--no-pager]",
    "the differences of a font file, working copy | HEAD (or REV), as numbered rows", runDiff};

} // namespace kw
