#pragma once
// Keys the file records share between the reader and the writer.

#include "model/KWKerning.h"

#include <cstdint>
#include <utility>

namespace kw::format {

// The kerning of each direction, in written order.
inline constexpr std::pair<const char*, uint8_t> kKerningKeys[] = {
    {"kerningLTR", KWKerningDirectionLTR},
    {"kerningRTL", KWKerningDirectionRTL},
    {"kerningVertical", KWKerningDirectionVertical}};

} // namespace kw::format
