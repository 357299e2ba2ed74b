#pragma once
// The difference tree as text for people and as JSON for tools (schema: docs/compare-json.md).

#include "cli/KWOutputStyle.h"
#include "difference/KWDifferenceBase.h"

#include <iosfwd>

namespace kw {

// One line per node: its marker ("+" only on the left, "-" only on the right, "~" changed,
// " " context), two blanks of indentation per level, and the node's text (KWRowText).
void KWWriteDifferenceTreeText(const KWDifferenceList& roots, std::ostream& out,
                               const KWColors& colors = KWColors(false));
void KWWriteDifferenceTreeJSON(const KWDifferenceList& roots, std::ostream& out);
// One screen for a big change: glyphs changed, added, removed and renamed, kerning pairs per
// master, font and master settings.
void KWWriteDifferenceStat(const KWDifferenceList& roots, std::ostream& out,
                           const KWColors& colors = KWColors(false));

// "copy", "insert", "delete", "change", "missing glyph".
const char* KWChangeName(int16_t change);

} // namespace kw
