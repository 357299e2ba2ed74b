#pragma once
// One version's drawing of the glyph a conflict is about: the layer's outline centred in the
// panel on its baseline, or the empty sign where that version has no such glyph. The window
// shows one per version (base, ours, theirs) side by side.

#include "model/KWGeometry.h"
#include "preview/KWPreviewPicture.h"

namespace kw {

class KWLayer;

KWPreviewPicture KWConflictGlyphPicture(const KWLayer* layer, const KWRect& bounds);

} // namespace kw
