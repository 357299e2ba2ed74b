/*
 * Sets how Value compares and prints its contents, and how the number formatters round, pad and
 * drop signs when they turn doubles into text.
 */
#include "model/KWNumberFormat.h"
#include "model/KWValue.h"

#include <gtest/gtest.h>

namespace kw {

// Numbers compare by value across integer, double and bool. A number never equals a string or the
// empty Value.
TEST(KWValue, NumbersCompareNumerically) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_NE(Value(1), Value(1.5));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_EQ(Value(), Value());
  EXPECT_NE(Value(), Value(0));
}

TEST(KWValue, CollectionsCompareElementWiseAndDictionariesSortKeys) {
  // The keys are inserted as b then a, but the description lists them sorted by key.
  Value::Dictionary d{{"b", 2}, {"a", 1}};
  EXPECT_EQ(Value(d).description(), "{a = 1; b = 2;}");
  EXPECT_EQ(Value(Value::List{1, 2}), Value(Value::List{1.0, 2.0}));
  // A list and an ordered set with the same elements are unequal, and orderedSet drops the
  // repeated "a".
  EXPECT_NE(Value(Value::List{1, 2}), Value::orderedSet({1, 2}));
  EXPECT_EQ(Value::orderedSet({"a", "b", "a"}).count(), 2u);
}

TEST(KWNumberFormat, Texts) {
  // Each case gives a value, the two digit arguments and the expected text. For example, 1.23456
  // with 3 gives 1.235, and 2.0 with 3 and 1 keeps one zero as "2.0". Also, -0.0001 with 3 prints
  // as "0" with no sign, and 0.125 with 2 gives "0.13".
  struct Case {
    double v;
    int p, m;
    const char* text;
  } cases[] = {{1.0, 3, 0, "1"},   {1.23456, 3, 0, "1.235"}, {100.0, 1, 0, "100"},
               {0.5, 1, 1, "0.5"}, {2.0, 3, 1, "2.0"},       {-0.0001, 3, 0, "0"},
               {0.125, 2, 0, "0.13"}};
  for (const auto& c : cases)
    EXPECT_EQ(KWFloatToStringWithPrecisionMin(c.v, c.p, c.m), c.text) << c.v;
  EXPECT_EQ(KWFloatToStringWithPrecisionLocalized(12.5, 2), "12.50");
  EXPECT_EQ(KWNumberToShortestString(0.1), "0.1");
  EXPECT_EQ(KWNumberToShortestString(250.0), "250");
  // Negative zero prints without its sign.
  EXPECT_EQ(KWNumberToShortestString(-0.0), "0");
}

} // namespace kw
