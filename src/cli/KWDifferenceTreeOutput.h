#pragma once
// The difference tree as text for people and as JSON for tools (schema: docs/compare-json.md).

#include "difference/KWDifferenceBase.h"

#include <iosfwd>

namespace kw {

// One line per node, indented by two blanks per level: the title, then for a key/value node its
// change code name in brackets and "left | right" display texts.
void KWWriteDifferenceTreeText(const KWDifferenceList& roots, std::ostream& out);
void KWWriteDifferenceTreeJSON(const KWDifferenceList& roots, std::ostream& out);

// "copy", "insert", "delete", "change", "missing glyph".
const char* KWChangeName(int16_t change);

} // namespace kw
