/*
 * Checks that kwSetError fills a KWError and returns false even with no out-parameter, that
 * message() puts the reason in parentheses after the description, and that a KWLogCapture collects
 * KWLog lines only while it is alive.
 */
#include "base/KWError.h"
#include "base/KWLog.h"

#include <gtest/gtest.h>

namespace kw {

TEST(KWError, MessageJoinsDescriptionAndReason) {
  KWError e;
  EXPECT_FALSE(kwSetError(&e, "KWKernwrightDomain", 102, "Error while reading the document.",
                          "line 3"));
  EXPECT_EQ(e.code, 102);
  EXPECT_EQ(e.message(), "Error while reading the document. (line 3)");
  EXPECT_FALSE(kwSetError(nullptr, "d", 1, "ignored")); // no out-parameter: still false
}

TEST(KWLog, LinesStartWithTheOperationAndTwoBlanks) {
  std::vector<std::string> lines;
  {
    KWLogCapture capture([&](const std::string& l) { lines.push_back(l); });
    KWLog("-[KWRepository stageFile:error:]", "Failed to write index: disk full");
  }
  // The capture ended with its block, so this line is not collected and exactly one line stays.
  KWLog("-[X y]", "not captured");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "-[KWRepository stageFile:error:]  Failed to write index: disk full");
}

} // namespace kw
