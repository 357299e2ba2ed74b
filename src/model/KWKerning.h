#pragma once
// Kerning storage of a font: per direction, master id -> first key -> second key -> value. Keys
// are glyph ids or group keys ("@MMK_L_" + group for the first side, "@MMK_R_" + group for the
// second). Ordered maps keep the keys sorted, so files and comparisons see a stable order.

#include <cstdint>
#include <map>
#include <string>

namespace kw {

enum KWKerningDirection : uint8_t {
  KWKerningDirectionLTR = 0,
  KWKerningDirectionRTL = 1,
  KWKerningDirectionVertical = 4,
};

using KWKerningPairs = std::map<std::string, std::map<std::string, double, std::less<>>, std::less<>>;
using KWKerningTable = std::map<std::string, KWKerningPairs, std::less<>>; // by master id

// Answered for a pair without kerning: far beyond any real value (callers test > 32000).
inline constexpr double KWNoKerning = 9223372036854775807.0;

inline constexpr const char* KWFirstGroupPrefix = "@MMK_L_";
inline constexpr const char* KWSecondGroupPrefix = "@MMK_R_";

} // namespace kw
