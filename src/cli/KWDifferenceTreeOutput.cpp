/*
 * Writes a difference tree three ways: indented text lines with change markers, a JSON document,
 * and a stat summary of counts per part. The text and JSON writers recurse depth-first over each
 * node's children. The JSON writer pairs every node with the path of the row at the same position
 * in a KWDifferenceRows built from the same roots, so that row list and this walk must visit nodes
 * in the same pre-order.
 */
#include "cli/KWDifferenceTreeOutput.h"

#include "cli/KWDifferenceRowText.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWDifferenceStatistics.h"
#include "difference/KWModelSemantics.h"
#include "model/format/KWJsonWriter.h"
#include "workflow/KWDifferenceRows.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace kw {
namespace {

void writeText(const KWDifferenceBase& node, int depth, std::ostream& out, const KWColors& colors,
               const KWSideNames& sides) {
  // The marker is the KWRowChange value itself cast to char; the colour code goes before it and
  // the reset after the text, so each whole line is coloured.
  const KWRowChange change = KWRowChangeOf(node);
  out << colors.forChange(change) << static_cast<char>(change) << " "
      << std::string(size_t(depth) * 2, ' ') << KWRowText(node, KWRowTitle(node), sides)
      << colors.reset() << "\n";
  if (node.children())
    for (const KWDifferenceRef& child : *node.children())
      writeText(*child, depth + 1, out, colors, sides);
}

// Every JSON string goes through appendQuoted for quoting and escaping.
void writeString(const std::string& text, std::ostream& out) {
  std::string quoted;
  KWJsonWriter::appendQuoted(quoted, text);
  out << quoted;
}

void writeOptional(const char* name, const std::optional<std::string>& text, std::ostream& out) {
  out << ", \"" << name << "\": ";
  if (text)
    writeString(*text, out);
  else
    out << "null";
}

void writeJSON(const KWDifferenceBase& node, int depth, const KWDifferenceRows& rows,
               size_t& rowIndex, std::ostream& out) {
  const std::string indent(size_t(depth) * 2, ' ');
  out << indent << "{\"title\": ";
  writeString(node.title().value_or(""), out);
  out << ", \"path\": ";
  // rowIndex advances once per node, before the node's children, and is shared by the whole walk.
  writeString(rows.rows()[rowIndex++].path, out);
  out << ", \"class\": ";
  writeString(node.className(), out);
  // The node type is written as a bare number.
  out << ", \"type\": " << node.type() << ", \"status\": ";
  writeString(KWRowChangeName(KWRowChangeOf(node)), out);
  writeOptional("key", node.key(), out);
  // Key-value nodes add their change code, its name and both side values; kerning nodes add the
  // direction as a number, the two glyph names and the master. A node of both kinds gets both
  // blocks.
  if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node)) {
    out << ", \"change\": " << keyValue->change() << ", \"changeName\": ";
    writeString(KWChangeName(keyValue->change()), out);
    writeOptional("left", KWValueForJSON(node, true), out);
    writeOptional("right", KWValueForJSON(node, false), out);
  }
  if (auto* kerning = dynamic_cast<const KWDifferenceKerning*>(&node)) {
    out << ", \"direction\": " << int(kerning->direction()) << ", \"firstName\": ";
    writeString(kerning->firstName(), out);
    out << ", \"secondName\": ";
    writeString(kerning->secondName(), out);
    writeOptional("master", KWKerningMasterName(node), out);
  }
  // "children" is always written, as [] for a leaf, so every object has the same keys apart from
  // the kind-specific ones.
  out << ", \"children\": [";
  if (node.children() && !node.children()->empty()) {
    out << "\n";
    const KWDifferenceList& children = *node.children();
    for (size_t i = 0; i < children.size(); ++i) {
      writeJSON(*children[i], depth + 1, rows, rowIndex, out);
      out << (i + 1 < children.size() ? ",\n" : "\n");
    }
    out << indent;
  }
  out << "]}";
}

} // namespace

// Codes outside the five listed give "unknown".
const char* KWChangeName(int16_t change) {
  switch (change) {
  case KWChangeCopy:
    return "copy";
  case KWChangeInsert:
    return "insert";
  case KWChangeDelete:
    return "delete";
  case KWChangeChange:
    return "change";
  case KWChangeMissingGlyph:
    return "missing glyph";
  }
  return "unknown";
}

void KWWriteSidesHeader(const std::string& older, const std::string& newer, std::ostream& out,
                        const KWColors& colors) {
  out << colors.header() << "--- " << older << colors.reset() << "\n"
      << colors.header() << "+++ " << newer << colors.reset() << "\n";
}

void KWWriteDifferenceTreeText(const KWDifferenceList& roots, std::ostream& out,
                               const KWColors& colors, const KWSideNames& sides) {
  for (const KWDifferenceRef& root : roots)
    writeText(*root, 0, out, colors, sides);
}

// A missing display string, the not-set or not-applicable marker, or a model object's description
// of the form "<KW...>" becomes null. "[empty]" becomes "" only when the value is a string; for
// other kinds it stays as shown.
std::optional<std::string> KWValueForJSON(const KWDifferenceBase& node, bool left) {
  const Value& value = left ? node.leftValue() : node.rightValue();
  const std::optional<std::string> shown =
      left ? node.leftValueDisplayString() : node.rightValueDisplayString();
  if (!shown || *shown == KWValueNotSet || *shown == KWValueNotApplicable ||
      (shown->starts_with("<KW") && shown->ends_with(">")))
    return std::nullopt;
  if (*shown == "[empty]" && value.isString())
    return std::string();
  return shown;
}

void KWWriteDifferenceTreeJSON(const KWDifferenceList& roots, const std::string& older,
                               const std::string& newer, std::ostream& out) {
  // Paths are the listing's, so a script can hand them to the commands that take rows.
  const KWDifferenceRows rows(roots);
  // One counter shared across the whole recursion, indexing rows.rows() in visit order.
  size_t rowIndex = 0;
  out << "{\"old\": ";
  writeString(older, out);
  out << ", \"new\": ";
  writeString(newer, out);
  out << ", \"differences\": [";
  // With no roots the output is "differences": [] on one line.
  if (!roots.empty()) {
    out << "\n";
    for (size_t i = 0; i < roots.size(); ++i) {
      writeJSON(*roots[i], 1, rows, rowIndex, out);
      out << (i + 1 < roots.size() ? ",\n" : "\n");
    }
  }
  out << "]}\n";
}

} // namespace kw

namespace kw {

void KWWriteDifferenceStat(const KWDifferenceList& roots, std::ostream& out,
                           const KWColors& colors) {
  const KWDifferenceStatistics statistics = KWDifferenceStatisticsOf(roots);
  const auto& lines = statistics.parts;
  const size_t glyphs = statistics.glyphs, pairs = statistics.kerningPairs,
               settings = statistics.settings;
  // Labels are padded to the longest one so the bars line up: with "Glyphs" and "Kerning Regular",
  // width is 15 and "Glyphs" gets 9 blanks.
  size_t width = 0;
  for (const auto& [label, counts] : lines)
    width = std::max(width, label.size());
  for (const auto& [label, counts] : lines) {
    out << " " << label << std::string(width - label.size(), ' ') << " | ";
    bool first = true;
    // A zero count is left out, and commas go only between printed parts, so a label whose counts
    // are all zero prints just its bar. Renamed uses the changed colour.
    auto part = [&](size_t n, const char* word, KWRowChange change) {
      if (!n)
        return;
      out << (first ? "" : ", ") << colors.forChange(change) << n << " " << word << colors.reset();
      first = false;
    };
    part(counts.changed, "changed", KWRowChange::changed);
    part(counts.added, "added", KWRowChange::added);
    part(counts.removed, "removed", KWRowChange::removed);
    part(counts.renamed, "renamed", KWRowChange::changed);
    out << "\n";
  }
  // 1 gives "1 glyph"; 0 and any other count take the plural. The totals line is always printed,
  // even when all are zero.
  auto plural = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  out << " " << plural(glyphs, "glyph", "glyphs") << ", "
      << plural(pairs, "kerning pair", "kerning pairs") << ", "
      << plural(settings, "setting", "settings") << " changed\n";
}

} // namespace kw
