/*
 * These tests feed flat lists of repository items, built by `file`, to
 * `KWRepositoryTreeBuilder::treeFromFlatRepositoryItems`. They compare the resulting tree as
 * indented text from `outline`. The expectations pin down four things: how folders are made for
 * paths with no item of their own, the sort order, what happens when a path repeats, and how a
 * file item's marked state follows its differences and is announced to observers.
 */
#include "difference/KWDifferenceGroup.h"
#include "difference/KWDifferenceKeyValue.h"
#include "repository/KWRepositoryTreeBuilder.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Builds one leaf item. `oldPath` is only set for renames, and `outline` prints it after " <- ".
KWRepositoryItemRef file(const std::string& path, KWGitDeltaType type,
                         std::optional<std::string> oldPath = std::nullopt) {
  auto item = std::make_shared<KWRepositoryFile>();
  item->setPath(path);
  item->setDeltaType(type);
  item->setOldPath(std::move(oldPath));
  return item;
}

// Writes one line per item as "path type", plus " <- oldPath" when present, indented two spaces
// per level, then recurses into children. For example, "a/z.txt" with type 7 at depth 1 gives "
// a/z.txt 7".
std::string outline(const KWRepositoryItemList& items, int depth = 0) {
  std::string text;
  for (const auto& item : items) {
    text += std::string(depth * 2, ' ') + item->path() + " " + std::to_string(item->deltaType()) +
            (item->oldPath() ? " <- " + *item->oldPath() : "") + "\n";
    if (item->children())
      text += outline(*item->children(), depth + 1);
  }
  return text;
}

} // namespace

TEST(KWRepositoryTreeBuilder, ImplicitFoldersTakeTheFirstChangeBelowThem) {
  auto roots = KWRepositoryTreeBuilder::treeFromFlatRepositoryItems(
      {file("b.kernwright", 3), file("a/z.txt", 7), file("a/b/c.kernwright", 1)});
  EXPECT_EQ(outline(roots), "a 1\n"
                            "  a/b 1\n"
                            "    a/b/c.kernwright 1\n"
                            "  a/z.txt 7\n"
                            "b.kernwright 3\n");
  EXPECT_FALSE(roots[0]->isLeaf());
  // Two children: the folder a/b and the file a/z.txt.
  EXPECT_EQ(roots[0]->count(), 2u);
  EXPECT_TRUE(roots[1]->isLeaf());
  EXPECT_EQ(roots[1]->fileName(), "b.kernwright");
}

// "a.txt" sorts before "B.txt" regardless of case, and "file2" before "file10" by number. The
// folder "new" carries the rename's type and old path.
TEST(KWRepositoryTreeBuilder, NumericCaseInsensitiveOrderAndRenames) {
  auto roots = KWRepositoryTreeBuilder::treeFromFlatRepositoryItems(
      {file("file10", 3), file("B.txt", 3), file("file2", 3), file("a.txt", 3),
       file("new/Font.kernwright", 4, "old/Font.kernwright"), file("file2", 2)});
  EXPECT_EQ(outline(roots), "a.txt 3\n"
                            "B.txt 3\n"
                            "file2 2\n" // the later item of a path wins
                            "file10 3\n"
                            "new 4 <- old/Font.kernwright\n"
                            "  new/Font.kernwright 4 <- old/Font.kernwright\n");
}

// Two items with the same path but different types are both kept, not merged, and the folder takes
// type 2.
TEST(KWRepositoryTreeBuilder, AStagedDeletionAndTheUntrackedFileAreBothListed) {
  // After `git rm --cached`, as git status lists it: deleted first, then untracked.
  auto roots = KWRepositoryTreeBuilder::treeFromFlatRepositoryItems(
      {file("f/Font.kernwright", 7), file("f/Font.kernwright", 2)});
  EXPECT_EQ(outline(roots), "f 2\n"
                            "  f/Font.kernwright 2\n"
                            "  f/Font.kernwright 7\n");
}

// After `setMarkedState(1)` both differences are marked and the item reads 1. Unmarking b makes it
// read -1 (mixed). The observer sees two DidChange calls for the one set.
TEST(KWRepositoryItem, MarkedStateCombinesDifferencesAndIsAnnounced) {
  auto a = std::make_shared<KWDifferenceKeyValue>();
  auto b = std::make_shared<KWDifferenceKeyValue>();
  auto item = file("Font.kernwright", 3);
  EXPECT_EQ(item->markedState(), 0); // never compared

  item->setDifferences(KWDifferenceList{a, b});
  int announcements = 0;
  auto token =
      KWObserve(item.get(), KWMarkedStateKey,
                [&](const void*, std::string_view, KWObservationPhase phase, const Value&) {
                  announcements += phase == KWObservationPhase::DidChange;
                });
  item->setMarkedState(1);
  EXPECT_EQ(item->markedState(), 1);
  EXPECT_EQ(announcements, 2);
  b->setMarkedState(0);
  EXPECT_EQ(item->markedState(), -1);

  auto copy = item->copy();
  EXPECT_TRUE(copy->isLeaf());
  EXPECT_EQ(copy->differences()->at(0), a); // the same nodes

  item->setDifferences(std::nullopt); // no longer observed
  announcements = 0;
  a->setMarkedState(0);
  EXPECT_EQ(announcements, 0);

  auto folder = std::make_shared<KWRepositoryDirectory>();
  folder->setMarkedState(1); // changes nothing
  EXPECT_EQ(folder->markedState(), 0);
}

} // namespace kw
