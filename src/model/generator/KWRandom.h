#pragma once
// A small deterministic random source for generated fonts: xoshiro256** seeded through
// splitmix64. Every draw is computed here with integer arithmetic, so one seed gives the same
// font with every compiler and standard library (std::uniform_*_distribution does not).

#include <cstdint>
#include <string>

namespace kw {

class KWRandom {
public:
  explicit KWRandom(uint64_t seed);

  uint64_t next();
  // Uniform in [0, bound); 0 for a bound of 0. Rejection sampling keeps it unbiased.
  uint64_t below(uint64_t bound);
  // Uniform in [low, high] (inclusive); low when high < low.
  int64_t between(int64_t low, int64_t high);
  // Uniform in [0, 1) with 53 bits.
  double unit();
  // True with probability `p` (clamped to 0...1).
  bool chance(double p);
  // An upper-case identifier in the 8-4-4-4-12 form font files use for masters, glyphs and layers.
  std::string uuid();

  // A new independent stream, for parts that must not shift when another part draws more.
  KWRandom fork();

private:
  uint64_t s_[4];
};

} // namespace kw
