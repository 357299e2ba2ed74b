#pragma once
// The structure edits of the font generator's edit mode: masters added in front, deleted,
// reordered or renamed with a new id, axes added or deleted. Each carries what a font editor
// carries with it (layers, kerning, instance weights, axis values), so the result stays a
// consistent font.

#include <cstdint>
#include <string>
#include <vector>

namespace kw {

class KWFont;
class KWGlyph;
class KWRandom;

// Makes each structure edit of `kinds` (KWFontEditStructureKinds) once; answers how many it made.
size_t KWEditMastersAndAxes(KWFont& font, KWRandom& random, uint32_t kinds);

// Gives the master `oldId` of `font` the id `newId` in its layers, kerning and instance weights
// (not in the master itself); answers the glyphs whose layers changed.
std::vector<const KWGlyph*> KWCarryMasterId(KWFont& font, const std::string& oldId,
                                            const std::string& newId);

} // namespace kw
