// Properties of commit and discard through the command line in a real repository, for a single
// file and for a package holding the same fonts:
//  - committing a random subset of the rows leaves exactly the others between the working copy
//    and the new HEAD, and the new HEAD differs from the old by exactly the chosen ones;
//  - discarding a random subset leaves exactly the others;
//  - committing everything leaves git status clean and HEAD holding the working copy's bytes;
//    discarding everything leaves the working copy HEAD's bytes.

#include "cli/KWCliRun.h"
#include "model/generator/KWRandom.h"
#include "repository/KWGitTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <simdjson.h>
#include <tuple>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;

// A leaf row: its path and both values.
using Leaf = std::tuple<std::string, std::string, std::string>;

// A path without the counters of same-titled siblings ("metricValues[3]"): they count the rows
// still there, so they move as other rows of the same list are applied.
std::string withoutCounters(std::string_view path) {
  std::string plain;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      size_t end = i + 1;
      while (end < path.size() && std::isdigit(static_cast<unsigned char>(path[end])))
        ++end;
      if (end > i + 1 && end < path.size() && path[end] == ']' &&
          (end + 1 == path.size() || path[end + 1] == '/')) {
        i = end;
        continue;
      }
    }
    plain += path[i];
  }
  return plain;
}

// Each leaf with the path that selects it.
void collectLeaves(simdjson::dom::array nodes, std::vector<std::pair<Leaf, std::string>>& leaves) {
  for (simdjson::dom::element node : nodes) {
    simdjson::dom::array children = node["children"].get_array();
    if (children.size()) {
      collectLeaves(children, leaves);
      continue;
    }
    if (std::string_view(node["status"]) == "context" || int64_t(node["type"]) == 6)
      continue;
    auto value = [&](const char* side) {
      simdjson::dom::element found;
      return node[side].get(found) || found.is_null() ? std::string("(none)")
                                                      : std::string(std::string_view(found));
    };
    const std::string_view path = node["path"];
    leaves.push_back({{withoutCounters(path), value("left"), value("right")}, std::string(path)});
  }
}

// What only one of two sets of leaves holds, for a failure's message.
std::string onlyInOne(const std::multiset<Leaf>& found, const std::multiset<Leaf>& expected) {
  std::string text;
  auto list = [&](const std::multiset<Leaf>& a, const std::multiset<Leaf>& b, const char* label) {
    std::multiset<Leaf> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(only, only.end()));
    for (const auto& [path, left, right] : only)
      text += std::string(label) + path + ": " + left + " | " + right + "\n";
  };
  list(found, expected, "found only: ");
  list(expected, found, "expected only: ");
  return text;
}

// Edits whose rows stay the same rows when some of them are applied (no node lists that realign,
// no glyphs that come or go with their kerning).
constexpr const char* kStableEditKinds =
    "widths,kerning,anchors,metricsKeys,userData,masterMetrics";

struct Form {
  const char* name;
  const char* file;
};

class KWSubsetCommandPropertiesTest : public ::testing::TestWithParam<Form> {
protected:
  fs::path folder;
  std::string font;

  // A repository whose HEAD holds a generated font, and a working copy with edits of it.
  void makeRepository(uint64_t seed) {
    folder = test::makeGitRepository();
    font = GetParam().file;
    const std::string path = (folder / font).string();
    ASSERT_EQ(kwcommit({"generate", "-o", path, "--glyphs", "12", "--masters", "2", "--seed",
                        std::to_string(seed)})
                  .status,
              0);
    ASSERT_EQ(fs::is_directory(folder / font), font.ends_with(".kernwrightpackage"));
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-qm", "Font"});
    Outcome edited =
        kwcommit({"generate", "-o", path, "--from", path, "--edit-percent", "40", "--edit-seed",
                  std::to_string(seed), "--edit-kinds", kStableEditKinds});
    ASSERT_EQ(edited.status, 0) << edited.err;
  }

  // The leaves of `older` against `newer` (REV:PATH or the working copy's PATH), each with the
  // path that selects it.
  std::vector<std::pair<Leaf, std::string>> listing(const std::string& older,
                                                    const std::string& newer) {
    Outcome compared = kwcommit({"compare", older, newer, "--json"}, folder);
    EXPECT_LE(compared.status, 1) << compared.err;
    simdjson::dom::parser parser;
    std::vector<std::pair<Leaf, std::string>> result;
    collectLeaves(parser.parse(compared.out)["differences"].get_array(), result);
    return result;
  }
  std::multiset<Leaf> leaves(const std::string& older, const std::string& newer) {
    std::multiset<Leaf> result;
    for (auto& [leaf, selector] : listing(older, newer))
      result.insert(std::move(leaf));
    return result;
  }

  // The working copy's files (one, or every file of the package) and HEAD's.
  std::map<std::string, std::string> workingFiles() {
    std::map<std::string, std::string> files;
    if (fs::is_directory(folder / font)) {
      for (const auto& entry : fs::recursive_directory_iterator(folder / font))
        if (entry.is_regular_file())
          files[entry.path().lexically_relative(folder).generic_string()] = readFile(entry.path());
    } else {
      files[font] = readFile(folder / font);
    }
    return files;
  }
  std::map<std::string, std::string> headFiles() {
    std::map<std::string, std::string> files;
    const std::string listed = git(folder, {"ls-tree", "-r", "--name-only", "HEAD", font});
    for (size_t start = 0; start < listed.size();) {
      const size_t end = listed.find('\n', start);
      const std::string path = listed.substr(start, end - start);
      files[path] = git(folder, {"show", "HEAD:" + path});
      start = end + 1;
    }
    return files;
  }

  // A random half of `all`, as selectors, and the rest.
  static std::vector<std::string> choose(const std::vector<std::pair<Leaf, std::string>>& all,
                                         uint64_t seed, std::multiset<Leaf>& chosen,
                                         std::multiset<Leaf>& rest) {
    KWRandom random(seed * 31 + 7);
    std::vector<std::string> selectors;
    for (const auto& [leaf, selector] : all) {
      if (random.chance(0.5)) {
        chosen.insert(leaf);
        selectors.push_back(selector);
      } else {
        rest.insert(leaf);
      }
    }
    return selectors;
  }
};

TEST_P(KWSubsetCommandPropertiesTest, ARandomSubsetIsCommittedOrDiscardedExactly) {
  for (uint64_t seed : {1, 2, 3}) {
    for (const bool commit : {true, false}) {
      SCOPED_TRACE(std::string(commit ? "commit" : "discard") + ", seed " + std::to_string(seed));
      makeRepository(seed);
      const std::vector<std::pair<Leaf, std::string>> all = listing("HEAD:" + font, font);
      ASSERT_GT(all.size(), 3u);
      std::multiset<Leaf> chosen, rest;
      std::vector<std::string> arguments = choose(all, seed, chosen, rest);
      if (arguments.empty())
        continue;
      const std::vector<std::string> command =
          commit ? std::vector<std::string>{"commit", font, "-m", "Chosen"}
                 : std::vector<std::string>{"discard", font, "--yes"};
      arguments.insert(arguments.begin(), command.begin(), command.end());
      Outcome done = kwcommit(arguments, folder);
      ASSERT_EQ(done.status, 0) << done.err;
      const std::multiset<Leaf> left = leaves("HEAD:" + font, font);
      EXPECT_TRUE(left == rest) << onlyInOne(left, rest);
      if (commit) {
        const std::multiset<Leaf> committed = leaves("HEAD~1:" + font, "HEAD:" + font);
        EXPECT_TRUE(committed == chosen) << onlyInOne(committed, chosen);
      }
    }
  }
}

TEST_P(KWSubsetCommandPropertiesTest, EverythingCommittedOrDiscardedLeavesGitStatusClean) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "discard");
    makeRepository(4);
    const auto working = workingFiles();
    Outcome done = kwcommit(commit ? std::vector<std::string>{"commit", font, "-m", "All", "--all"}
                                   : std::vector<std::string>{"discard", font, "--all", "--yes"},
                            folder);
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(git(folder, {"status", "--porcelain", "-uall"}), "");
    EXPECT_EQ(workingFiles(), headFiles());
    if (commit) {
      EXPECT_EQ(headFiles(), working);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, KWSubsetCommandPropertiesTest,
                         ::testing::Values(Form{"singleFile", "Font.kernwright"},
                                           Form{"package", "Font.kernwrightpackage"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kw
