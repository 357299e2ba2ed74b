#pragma once
// The difference tree as text for people and as JSON for tools (schema: docs/compare-json.md).

#include "cli/KWOutputStyle.h"
#include "difference/KWDifferenceBase.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace kw {

// The two lines that name the sides before a tree, as git diff names them: "--- OLDER" and
// "+++ NEWER".
void KWWriteSidesHeader(const std::string& older, const std::string& newer, std::ostream& out,
                        const KWColors& colors);

// One line per node: its marker ("+" only in the newer version, the tree's left; "-" only in the
// older, its right; "~" changed; " " context), two blanks of indentation per level, and the
// node's text (KWRowText), values older → newer.
void KWWriteDifferenceTreeText(const KWDifferenceList& roots, std::ostream& out,
                               const KWColors& colors = KWColors(false),
                               const KWSideNames& sides = {});
// `older` and `newer` name the versions (the tree's right and left) for the reader.
void KWWriteDifferenceTreeJSON(const KWDifferenceList& roots, const std::string& older,
                               const std::string& newer, std::ostream& out);
// A side's value for JSON: null when there is none, and for what is no value for a reader (a
// model object's description, a group's placeholder); line feeds kept.
std::optional<std::string> KWValueForJSON(const KWDifferenceBase& node, bool left);
// One screen for a big change: glyphs changed, added, removed and renamed, kerning pairs per
// master, font and master settings.
void KWWriteDifferenceStat(const KWDifferenceList& roots, std::ostream& out,
                           const KWColors& colors = KWColors(false));

// "copy", "insert", "delete", "change", "missing glyph".
const char* KWChangeName(int16_t change);

} // namespace kw
