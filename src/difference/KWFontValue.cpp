/*
 * Wraps a font as a Value, empty when no shared_ptr owns it.
 */
#include "difference/KWFontValue.h"

#include "model/KWFont.h"

namespace kw {

Value KWFontValue(KWFont& font) {
  std::shared_ptr<KWObject> owner = font.weak_from_this().lock();
  return owner ? Value(owner) : Value();
}

} // namespace kw
