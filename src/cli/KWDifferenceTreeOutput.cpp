#include "cli/KWDifferenceTreeOutput.h"

#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWModelSemantics.h"
#include "model/format/KWJsonWriter.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace kw {
namespace {

void writeText(const KWDifferenceBase& node, int depth, std::ostream& out) {
  out << std::string(size_t(depth) * 2, ' ') << kwReplaceLineFeeds(node.title().value_or(""));
  if (auto* kerning = dynamic_cast<const KWDifferenceKerning*>(&node))
    out << " " << kerning->firstName() << " " << kerning->secondName();
  if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node)) {
    out << " [" << KWChangeName(keyValue->change()) << "] "
        << kwReplaceLineFeeds(keyValue->leftValueDisplayString().value_or("")) << " | "
        << kwReplaceLineFeeds(keyValue->rightValueDisplayString().value_or(""));
  }
  out << "\n";
  if (node.children())
    for (const KWDifferenceRef& child : *node.children())
      writeText(*child, depth + 1, out);
}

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

void writeJSON(const KWDifferenceBase& node, int depth, std::ostream& out) {
  const std::string indent(size_t(depth) * 2, ' ');
  out << indent << "{\"title\": ";
  writeString(node.title().value_or(""), out);
  out << ", \"class\": ";
  writeString(node.className(), out);
  out << ", \"type\": " << node.type();
  writeOptional("key", node.key(), out);
  if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node)) {
    out << ", \"change\": " << keyValue->change() << ", \"changeName\": ";
    writeString(KWChangeName(keyValue->change()), out);
    writeOptional("left", keyValue->leftValueDisplayString(), out);
    writeOptional("right", keyValue->rightValueDisplayString(), out);
  }
  if (auto* kerning = dynamic_cast<const KWDifferenceKerning*>(&node)) {
    out << ", \"direction\": " << int(kerning->direction()) << ", \"firstName\": ";
    writeString(kerning->firstName(), out);
    out << ", \"secondName\": ";
    writeString(kerning->secondName(), out);
  }
  out << ", \"children\": [";
  if (node.children() && !node.children()->empty()) {
    out << "\n";
    const KWDifferenceList& children = *node.children();
    for (size_t i = 0; i < children.size(); ++i) {
      writeJSON(*children[i], depth + 1, out);
      out << (i + 1 < children.size() ? ",\n" : "\n");
    }
    out << indent;
  }
  out << "]}";
}

} // namespace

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

void KWWriteDifferenceTreeText(const KWDifferenceList& roots, std::ostream& out) {
  for (const KWDifferenceRef& root : roots)
    writeText(*root, 0, out);
}

void KWWriteDifferenceTreeJSON(const KWDifferenceList& roots, std::ostream& out) {
  out << "{\"differences\": [";
  if (!roots.empty()) {
    out << "\n";
    for (size_t i = 0; i < roots.size(); ++i) {
      writeJSON(*roots[i], 1, out);
      out << (i + 1 < roots.size() ? ",\n" : "\n");
    }
  }
  out << "]}\n";
}

} // namespace kw
