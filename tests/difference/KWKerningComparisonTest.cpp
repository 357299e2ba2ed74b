// Kerning differences: matching by name, the 0.1 tolerance, group keys, both directions, and
// applying in both directions.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWModelSemantics.h"
#include "model/KWModelFixtures.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

class KerningComparison : public ::testing::Test {
protected:
  void SetUp() override {
    for (auto* font : {&left, &right}) {
      *font = test::makeFont();
      test::addGlyph(**font, "A");
      test::addGlyph(**font, "V");
    }
  }

  KWDifferenceList compare(uint8_t direction = KWKerningDirectionLTR) {
    return KWCompareFonts::compareKerningForFont(*left, *right, left->fontMasters()[0],
                                                 right->fontMasters()[0], direction);
  }
  static std::shared_ptr<KWDifferenceKerning> kerning(const KWDifferenceRef& node) {
    return std::dynamic_pointer_cast<KWDifferenceKerning>(node);
  }

  std::shared_ptr<KWFont> left, right;
};

TEST_F(KerningComparison, ToleranceIsMoreThanATenth) {
  struct Case {
    std::optional<double> leftValue, rightValue;
    bool reported;
  } cases[] = {
      {-20, -20.05, false},
      {-20, -20.2, true},
      {-20, -20, false},
      {-10, std::nullopt, true},
      {std::nullopt, 12, true},
      // A pair on one side only is a change whatever its value: a 0 glyph pair overrides the
      // kerning of its groups.
      {0.05, std::nullopt, true},
      {0, std::nullopt, true},
      {std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.leftValue)
      left->setKerningForFontMasterID("m1", "id-A", "id-V", *c.leftValue, 0);
    if (c.rightValue)
      right->setKerningForFontMasterID("m1", "id-A", "id-V", *c.rightValue, 0);
    KWDifferenceList nodes = compare();
    ASSERT_EQ(nodes.size(), c.reported ? 1u : 0u) << c.leftValue.value_or(0);
    if (!c.reported)
      continue;
    auto node = kerning(nodes[0]);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->title(), "difference");
    EXPECT_EQ(node->type(), KWDifferenceTypeKerning);
    EXPECT_EQ(node->change(), KWChangeChange);
    EXPECT_EQ(node->firstName(), "A");
    EXPECT_EQ(node->secondName(), "V");
    EXPECT_EQ(node->leftValue().isPresent(), c.leftValue.has_value());
    EXPECT_EQ(node->rightValue().isPresent(), c.rightValue.has_value());
  }
}

TEST_F(KerningComparison, GroupPairsShowGroupNamesAndKeepTheirKeys) {
  left->setKerningForFontMasterID("m1", "@MMK_L_round", "@MMK_R_diagonal", -30, 0);
  KWDifferenceList nodes = compare();
  ASSERT_EQ(nodes.size(), 1u);
  auto node = kerning(nodes[0]);
  EXPECT_EQ(node->firstName(), "@round");
  EXPECT_EQ(node->secondName(), "@diagonal");
  EXPECT_EQ(node->leftFirstKey(), "@MMK_L_round");
  EXPECT_EQ(node->rightFirstKey(), "@MMK_L_round");
  EXPECT_EQ(node->leftSecondKey(), "@MMK_R_diagonal");
  EXPECT_EQ(node->rightSecondKey(), "@MMK_R_diagonal");
  EXPECT_EQ(KWCompareFonts::kerningNamesForKeys({"@MMK_L_round", "id-A", "nope"}, *left),
            (std::vector<std::string>{"@round", "A", "nope"}));
}

TEST_F(KerningComparison, PairsMatchByNameNotById) {
  // The glyph's id changed between the versions: the pair still matches.
  right->glyphForName("V")->setId("other-id");
  left->setKerningForFontMasterID("m1", "id-A", "id-V", -50, 0);
  right->setKerningForFontMasterID("m1", "id-A", "other-id", -50, 0);
  EXPECT_TRUE(compare().empty());

  // A renamed glyph shows its pairs twice: under each name, with one side's value each.
  right->glyphForName("V")->setName("V.alt");
  KWDifferenceList nodes = compare();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(kerning(nodes[0])->secondName(), "V");
  EXPECT_TRUE(nodes[0]->rightValue().isAbsent());
  EXPECT_EQ(kerning(nodes[1])->secondName(), "V.alt");
  EXPECT_TRUE(nodes[1]->leftValue().isAbsent());
}

TEST_F(KerningComparison, DirectionsAreSeparate) {
  left->setKerningForFontMasterID("m1", "id-A", "id-V", -40, KWKerningDirectionVertical);
  EXPECT_TRUE(compare(KWKerningDirectionLTR).empty());
  KWDifferenceList nodes = compare(KWKerningDirectionVertical);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(kerning(nodes[0])->direction(), KWKerningDirectionVertical);
}

TEST_F(KerningComparison, ApplyingWritesOrRemovesUnderEachSidesKeys) {
  right->glyphForName("V")->setId("other-id");
  left->setKerningForFontMasterID("m1", "id-A", "id-V", -20.1, 0);
  right->setKerningForFontMasterID("m1", "id-A", "other-id", -60, 0);
  left->setKerningForFontMasterID("m1", "id-V", "id-A", -15, 0); // only in the working copy

  KWDifferenceList nodes = compare();
  ASSERT_EQ(nodes.size(), 2u);
  for (const auto& node : nodes)
    node->useLeft();
  // The HEAD font takes the working copy's value exactly, under its own keys.
  EXPECT_EQ(right->kerningPairs("m1", 0)->at("id-A").at("other-id"), -20.1);
  EXPECT_EQ(right->kerningPairs("m1", 0)->at("other-id").at("id-A"), -15);
  EXPECT_TRUE(compare().empty());

  // Discard the other way: a pair only in HEAD is removed from the working copy.
  right->removeKerningForFontMasterID("m1", "other-id", "id-A", 0);
  nodes = compare();
  ASSERT_EQ(nodes.size(), 1u);
  nodes[0]->useRight();
  EXPECT_EQ(left->kerningPairs("m1", 0)->count("id-V"), 0u);
  EXPECT_TRUE(compare().empty());
}

TEST_F(KerningComparison, AbsentMasterReadsAsEmptyAndAppliesNothing) {
  left->setKerningForFontMasterID("m1", "id-A", "id-V", -40, 0);
  KWDifferenceList nodes = KWCompareFonts::compareKerningForFont(
      *left, *right, left->fontMasters()[0], nullptr, KWKerningDirectionLTR);
  ASSERT_EQ(nodes.size(), 1u);
  nodes[0]->useLeft(); // no right master: nothing to write into
  EXPECT_EQ(right->kerningPairs("m1", 0), nullptr);
}

} // namespace
} // namespace kw
