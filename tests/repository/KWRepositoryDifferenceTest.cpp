#include "repository/KWRepositoryDifference.h"

#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "documents/KWDocument.h"
#include "model/KWFont.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

std::shared_ptr<KWDifferenceKeyValue> leaf(const std::string& title, std::optional<std::string> key,
                                           KWFont& left, KWFont& right, Value l, Value r) {
  auto node = std::make_shared<KWDifferenceKeyValue>(key, Value(left.shared_from_this()),
                                                     Value(right.shared_from_this()), l, r, 3);
  node->setTitle(title);
  return node;
}

struct Recorder : KWRepositoryDifferenceDelegate {
  std::vector<std::optional<KWDifferenceList>> received;
  void didUpdateResults(KWRepositoryDifference&,
                        const std::optional<KWDifferenceList>& results) override {
    received.push_back(results);
  }
};

std::shared_ptr<KWDocument> document(const std::string& familyName) {
  auto doc = std::make_shared<KWDocument>();
  doc->font()->familyName = familyName;
  return doc;
}

// Builds two roots like the font comparison does: "Font" with one setting and "Kerning" with
// two pair lines.
KWDifferenceList fakeComparison(KWFont& left, KWFont& right,
                                const KWRepositoryDifference::MasterList&,
                                const KWRepositoryDifference::MasterList&) {
  auto font = KWDifferenceGroup::make(
      "Font", {leaf("familyName", "familyName", left, right, left.familyName, right.familyName)});
  auto kerning =
      KWDifferenceGroup::make("Kerning", {leaf("difference", "A", left, right, 1, 2),
                                          leaf("kern AV", std::nullopt, left, right, 3, 4)});
  return {font, kerning};
}

} // namespace

class KWRepositoryDifferenceTest : public ::testing::Test {
protected:
  KWRepositoryDifference difference{fakeComparison};
  Recorder delegate;
  std::shared_ptr<KWDocument> head = document("Head Sans");
  std::shared_ptr<KWDocument> work = document("Work Sans");
  void SetUp() override { difference.setDelegate(&delegate); }
  void TearDown() override { difference.setDelegate(nullptr); }
};

TEST_F(KWRepositoryDifferenceTest, FiltersIgnoringCaseWithSharedLeaves) {
  auto results = difference.setRepositoryDocument(head, work, std::nullopt);
  ASSERT_TRUE(results);
  ASSERT_EQ(delegate.received.back()->size(), 2u);
  EXPECT_EQ(delegate.received.back(), results); // no filter: the results themselves

  difference.setFilter("Kern"); // the group title matches: all its children
  auto shown = *delegate.received.back();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0], (*results)[1]);                           // a copy of the group...
  EXPECT_EQ(*shown[0]->children(), *(*results)[1]->children()); // ...with the same leaves

  difference.setFilter("KERN"); // case is ignored, as in every search field
  ASSERT_TRUE(delegate.received.back());
  EXPECT_EQ(*(*delegate.received.back())[0]->children(), *(*results)[1]->children());

  difference.setFilter("av"); // no group title matches; one leaf's title does ("kern AV")
  shown = *delegate.received.back();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0]->children()->size(), 1u);
  auto kernLeaf = shown[0]->children()->front();
  EXPECT_EQ(kernLeaf, (*results)[1]->children()->at(1));
  kernLeaf->setMarkedState(1); // marked while filtered

  difference.setFilter("nothing matches this");
  EXPECT_FALSE(delegate.received.back()); // none, not an empty list

  difference.setFilter("");
  EXPECT_EQ(delegate.received.back(), results);
  EXPECT_EQ((*results)[1]->children()->at(1)->markedState(), 1);
  EXPECT_EQ(difference.markedState(), -1); // "Font" off, "Kerning" partly on
}

TEST_F(KWRepositoryDifferenceTest, MarksCarryOverIntoEveryRootMatchedByTitle) {
  auto first = *difference.setRepositoryDocument(head, work, std::nullopt);
  first[0]->setMarkedState(1);
  first[1]->children()->at(1)->setMarkedState(1);
  EXPECT_EQ(difference.markedState(), -1);
  auto second = *difference.setRepositoryDocument(head, work, first);
  EXPECT_EQ(second[0]->markedState(), 1);
  EXPECT_EQ(second[1]->children()->at(0)->markedState(), 0);
  EXPECT_EQ(second[1]->children()->at(1)->markedState(), 1);

  // A root is matched by its title, wherever it stands.
  const KWDifferenceList reversed{first[1], first[0]};
  auto third = *difference.setRepositoryDocument(head, work, reversed);
  EXPECT_EQ(third[0]->markedState(), 1);
  EXPECT_EQ(third[1]->markedState(), -1);

  // Without earlier results given, the last comparison's results are the source.
  auto fourth = *difference.setRepositoryDocument(head, work, std::nullopt);
  EXPECT_EQ(fourth[0]->markedState(), 1);
  EXPECT_EQ(fourth[1]->markedState(), -1);
}

TEST_F(KWRepositoryDifferenceTest, ApplyWritesExactlyTheMarkedChangesIntoHead) {
  auto results = *difference.setRepositoryDocument(head, work, std::nullopt);
  difference.applyMarkedChanges(); // nothing marked
  EXPECT_EQ(head->font()->familyName, "Head Sans");

  difference.setFilter("Kerning"); // a hidden mark still counts
  results[0]->setMarkedState(1);
  difference.applyMarkedChanges();
  EXPECT_EQ(head->font()->familyName, "Work Sans");
  EXPECT_EQ(work->font()->familyName, "Work Sans");
}

TEST_F(KWRepositoryDifferenceTest, HalfLoadedOrSameFontGivesNothing) {
  EXPECT_FALSE(difference.setRepositoryDocument(nullptr, work, std::nullopt));
  EXPECT_FALSE(delegate.received.back());
  EXPECT_FALSE(difference.workingCopyMasters());
  EXPECT_FALSE(difference.setRepositoryDocument(work, work, std::nullopt));
  EXPECT_EQ(difference.markedState(), 0);
}

} // namespace kw
