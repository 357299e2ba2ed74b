/*
 * A seeded, deterministic random source. The constructor expands the seed into four state words
 * with splitmix64, and next() mixes and advances them. All other draws are derived only from
 * next() through integer arithmetic, so a seed gives the same sequence on every platform. fork()
 * seeds a child from one draw, which also advances the parent.
 */
#include "model/generator/KWRandom.h"

namespace kw {

namespace {

uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// This needs k between 1 and 63, since k = 0 would shift by 64. The callers pass 7 and 45.
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

} // namespace

KWRandom::KWRandom(uint64_t seed) {
  uint64_t state = seed;
  for (uint64_t& s : s_)
    s = splitmix64(state);
}

uint64_t KWRandom::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// A zero bound returns 0 without drawing a number.
uint64_t KWRandom::below(uint64_t bound) {
  if (bound == 0)
    return 0;
  // Reject the top partial block so every residue is equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t r;
  do
    r = next();
  while (r >= limit);
  // Only values below `limit`, a multiple of `bound`, reach this point. For bound 10, each digit
  // comes from equally many values.
  return r % bound;
}

int64_t KWRandom::between(int64_t low, int64_t high) {
  if (high <= low)
    return low;
  // Both ends are inclusive. between(3, 8) returns 3 + below(6), so any value from 3 to 8.
  return low + int64_t(below(uint64_t(high - low) + 1));
}

double KWRandom::unit() {
  // Keeps the top 53 bits and scales them by 2⁻⁵³, giving a double in [0, 1).
  return double(next() >> 11) * 0x1.0p-53;
}

bool KWRandom::chance(double p) {
  // Probabilities at or outside 0 and 1 are answered without drawing a number.
  if (p <= 0)
    return false;
  if (p >= 1)
    return true;
  return unit() < p;
}

std::string KWRandom::uuid() {
  static const char* digits = "0123456789ABCDEF";
  const uint64_t a = next(), b = next();
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20)
      out.push_back('-');
    const uint64_t word = i < 16 ? a : b;
    // Takes 32 hex digits from two words, least significant nibble first. Dashes come before
    // digits 8, 12, 16 and 20, giving a 36-character string.
    out.push_back(digits[(word >> (4 * (i % 16))) & 0xF]);
  }
  return out;
}

KWRandom KWRandom::fork() {
  return KWRandom(next());
}

} // namespace kw
