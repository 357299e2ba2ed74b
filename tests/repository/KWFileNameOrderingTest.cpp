/*
 * Checks that KWSortFileNames orders names case-insensitively, with digit runs compared by value
 * (file2 before file10), and that KWCompareFileNames still separates names that differ only in
 * case.
 */
#include "repository/KWFileNameOrdering.h"

#include <gtest/gtest.h>

namespace kw {

TEST(KWFileNameOrdering, NumericCaseInsensitiveAndTotal) {
  std::vector<std::string> names{"file10", "b.kernwright", "a.txt", "file2", "A.txt",
                                 "a/z.txt", "a/b/c.kernwright"};
  KWSortFileNames(names);
  std::vector<std::string> expected{"A.txt",        "a.txt",  "a/b/c.kernwright", "a/z.txt",
                                    "b.kernwright", "file2", "file10"};
  EXPECT_EQ(names, expected);
  EXPECT_NE(KWCompareFileNames("a.txt", "A.txt"), 0); // equal under collation; bytes decide
}

} // namespace kw
