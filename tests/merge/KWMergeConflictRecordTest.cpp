// The record of a merge's conflicts: read back as written, found only for the versions it was
// made for, and replaced by a later merge of the same path.

#include "merge/KWMergeConflictRecord.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kw {
namespace {
namespace fs = std::filesystem;

TEST(MergeConflictRecord, RoundTripsAndIsReplacedByTheNextMergeOfItsPath) {
  // A temporary folder path is passed as a string where the record store is expected.
  const fs::path git = fs::temp_directory_path() / ("kw-record-" + std::to_string(getpid()));
  fs::remove_all(git);
  // The quotes and space in the path, and the newline, arrow and backslash in the value, check
  // that the text form survives escaping unchanged.
  const KWMergeConflictRecord first{"Fonts/A \"b\".kernwright",
                                    "1",
                                    "2",
                                    "3",
                                    {{"Kerning/A V (Bold)", "-10", "-20", "line\none \u2192 \\"}}};
  // A record at a second path shows that replacing the first record leaves it alone.
  const KWMergeConflictRecord other{"Other.kernwright", "1", "2", "3", {{"Font/x", "", "1", "2"}}};
  KWError error;
  ASSERT_TRUE(KWStoreMergeConflictRecord(git.string(), first, &error));
  ASSERT_TRUE(KWStoreMergeConflictRecord(git.string(), other, &error));
  auto read = KWLoadMergeConflictRecord(git.string(), first.path, "1", "2", "3", &error);
  ASSERT_TRUE(read);
  EXPECT_EQ(KWMergeConflictRecordText(*read), KWMergeConflictRecordText(first));
  // A different theirs id finds nothing, and the error domain stays empty, so absence is not an
  // error.
  EXPECT_FALSE(KWLoadMergeConflictRecord(git.string(), first.path, "1", "2", "4", &error));
  EXPECT_TRUE(error.domain.empty());

  KWMergeConflictRecord next = first;
  next.theirsId = "4";
  // Storing the same path with a new theirs id replaces the record: the old ids no longer load,
  // the new ones do, and the other path's record remains.
  ASSERT_TRUE(KWStoreMergeConflictRecord(git.string(), next, &error));
  EXPECT_FALSE(KWLoadMergeConflictRecord(git.string(), first.path, "1", "2", "3", &error));
  EXPECT_TRUE(KWLoadMergeConflictRecord(git.string(), first.path, "1", "2", "4", &error));
  EXPECT_TRUE(KWLoadMergeConflictRecord(git.string(), other.path, "1", "2", "3", &error));

  // Resolved to the last conflict: the record goes.
  next.conflicts.clear();
  // Storing the record with no conflicts removes it, so it no longer loads.
  ASSERT_TRUE(KWStoreMergeConflictRecord(git.string(), next, &error));
  EXPECT_FALSE(KWLoadMergeConflictRecord(git.string(), first.path, "1", "2", "4", &error));
  fs::remove_all(git);
}

TEST(MergeConflictRecord, ADamagedRecordIsAnErrorNotAnAbsence) {
  KWError error;
  // A path given as a number makes the text unreadable, which yields an error with a description
  // instead of an empty result.
  EXPECT_FALSE(KWMergeConflictRecordFromText("{\"path\": 1}", &error));
  EXPECT_FALSE(error.localizedDescription.empty());
}

} // namespace
} // namespace kw
