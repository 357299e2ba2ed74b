#pragma once
// A font as the value a difference node refers to: rows write into the font they name, so they
// hold it by its owner.

#include "model/KWValue.h"

namespace kw {

class KWFont;

// `font` as a value; absent when no shared_ptr owns the font (applying a row there does nothing).
Value KWFontValue(KWFont& font);

} // namespace kw
