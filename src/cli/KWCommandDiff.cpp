// kwcommit diff: the difference tree of one font file, working copy (left) against HEAD (right),
// as numbered rows that commit and discard accept.

#include "cli/KWCommand.h"
#include "cli/KWRepositoryCommandSupport.h"
#include "model/format/KWJsonWriter.h"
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

// Groups show values only when they have some of their own.
bool showsValues(const KWDifferenceBase& node) {
  const auto& children = node.children();
  return !children || children->empty() || node.leftValue().isPresent() ||
         node.rightValue().isPresent();
}

std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r')
      c = ' ';
  return text;
}

void printText(const std::string& path, const std::string& fingerprint,
               const KWDifferenceRows& rows, std::ostream& out) {
  out << path << ": working copy (left) | HEAD (right), rows " << fingerprint << "\n";
  const size_t width = std::to_string(rows.rows().size()).size();
  for (const KWDifferenceRow& row : rows.rows()) {
    out << std::setw(static_cast<int>(width)) << row.number << "  "
        << std::string(2 * row.depth, ' ') << oneLine(row.title);
    if (showsValues(*row.node))
      out << ": " << oneLine(row.node->leftValueDisplayString().value_or("")) << " | "
          << oneLine(row.node->rightValueDisplayString().value_or(""));
    out << "\n";
  }
}

void printJSON(const std::string& path, const std::string& fingerprint,
               const KWDifferenceRows& rows, std::ostream& out) {
  out << "{\n  \"file\": " << jsonString(path)
      << ",\n  \"left\": \"working copy\",\n  \"right\": \"HEAD\",\n  \"listing\": "
      << jsonString(fingerprint) << ",\n  \"rows\": [";
  bool first = true;
  for (const KWDifferenceRow& row : rows.rows()) {
    out << (first ? "\n" : ",\n") << "    {\"row\": " << row.number
        << ", \"parent\": " << (row.parentNumber ? std::to_string(*row.parentNumber) : "null")
        << ", \"depth\": " << row.depth << ", \"title\": " << jsonString(row.title)
        << ", \"path\": " << jsonString(row.titlePath)
        << ", \"left\": " << jsonOptional(row.node->leftValueDisplayString())
        << ", \"right\": " << jsonOptional(row.node->rightValueDisplayString())
        << ", \"marked\": " << row.node->markedState() << "}";
    first = false;
  }
  out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

int runDiff(const std::vector<std::string>& arguments, std::ostream& out) {
  KWRepositoryCommandLine line(arguments, {}, {"--json"});
  if (line.positional().size() != 1)
    throw KWCommandFailure(line.positional().empty() ? "missing PATH" : "expected one PATH", true);
  KWCommandAlerts alerts;
  KWRepositorySession session(line.directory(), alerts);
  const std::string path = session.relativePath(line.positional()[0]);
  std::optional<KWDifferenceList> results = session.compareFont(path);
  KWDifferenceRows rows(results ? *results : KWDifferenceList{});
  // Later row numbers of commit and discard refer to exactly these rows.
  session.recordListedRows(path);
  if (line.has("--json"))
    printJSON(path, session.rowsFingerprint(), rows, out);
  else if (rows.rows().empty())
    out << path << ": no differences against HEAD\n";
  else
    printText(path, session.rowsFingerprint(), rows, out);
  return 0;
}

} // namespace

extern const KWCommand KWCommandDiff = {
    "diff", "diff [-C DIR] PATH [--json]",
    "the differences of a font file, working copy | HEAD, as numbered rows", runDiff};

} // namespace kw
