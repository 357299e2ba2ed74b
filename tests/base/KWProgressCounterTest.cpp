#include "base/KWProgressCounter.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

TEST(KWProgressCounter, TextSaysHowFarAStepHasGot) {
  struct Case {
    uint64_t done, total;
    const char* noun;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, nullptr, ""}, // total not known yet: nothing to add
      {5, 0, "glyphs", ""},
      {0, 200, nullptr, "0%"},
      {86, 200, nullptr, "43%"},
      {199, 200, nullptr, "99%"}, // rounded down: 100% means finished
      {200, 200, nullptr, "100%"},
      {250, 200, nullptr, "100%"}, // read while moving on: never past the total
      {uint64_t(292) << 20, uint64_t(584) << 20, nullptr, "50%"},
      {12345, 65000, "glyphs", "12,345 of 65,000 glyphs"},
      {999, 1000, "glyphs", "999 of 1,000 glyphs"},
      {1234567, 1234567, "glyphs", "1,234,567 of 1,234,567 glyphs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KWProgressText(c.done, c.total, c.noun), c.text) << c.done << " / " << c.total;
}

TEST(KWProgressCounter, ReportsOnlyToTheCurrentCounterAndOnlyEveryStride) {
  {
    KWProgressReporter unwatched(100, "glyphs", 10);
    EXPECT_FALSE(unwatched);
    unwatched.reach(50); // nobody to tell: no crash, no effect
  }
  KWProgressCounter counter;
  KWProgressCounter::setCurrent(&counter);
  KWProgressReporter reporter(100, "glyphs", 10);
  EXPECT_TRUE(reporter);
  EXPECT_EQ(counter.total(), 100u);
  reporter.reach(9);
  EXPECT_EQ(counter.done(), 0u); // within the stride: not yet stored
  reporter.reach(10);
  EXPECT_EQ(counter.done(), 10u);
  reporter.reach(15);
  EXPECT_EQ(counter.done(), 10u);
  reporter.finish();
  EXPECT_EQ(counter.done(), 100u);
  KWProgressCounter::setCurrent(nullptr);
}

} // namespace
} // namespace kw
