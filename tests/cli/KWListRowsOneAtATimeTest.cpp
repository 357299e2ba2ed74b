// Rows of the font-wide lists (feature prefixes, classes, features) committed or discarded one
// at a time with the built kwcommit, as a user who lists the rows, takes one and lists them
// again: every step must succeed, and once no row is left HEAD and the working copy hold the
// same bytes.

#include "cli/KWCliRun.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWGitTestSupport.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;

// Parses the text and writes it back, so both versions are compared as the bytes the program
// itself writes; a text that does not parse fails the test and yields an empty string.
std::string canonical(const std::string& text) {
  KWError error;
  std::shared_ptr<KWFont> font = KWFontFromJSON(text, "case.kernwright", &error);
  EXPECT_TRUE(font) << error.message() << "\n" << text;
  std::string out;
  if (font)
    EXPECT_TRUE(KWFontToJSON(*font, out, &error)) << error.message();
  return out;
}

// `entries` as a JSON list of objects with `label` (name or tag) and code.
std::string list(const char* label,
                 const std::vector<std::pair<std::string, std::string>>& entries) {
  // No escaping is done, so labels and code must hold no quotes or backslashes; label "tag" with
  // {{"liga", "x;"}} gives [{"tag": "liga", "code": "x;"}].
  std::string text = "[";
  for (size_t i = 0; i < entries.size(); ++i)
    text += std::string(i ? ", " : "") + "{\"" + label + "\": \"" + entries[i].first +
            "\", \"code\": \"" + entries[i].second + "\"}";
  return text + "]";
}

// Each pair is a label and its code, kept in file order.
struct Lists {
  std::vector<std::pair<std::string, std::string>> prefixes, classes, features;
};

// One master and one glyph that both versions share, so only the three lists can differ.
std::string font(const Lists& lists) {
  return R"({"formatVersion": 1, "fontMasters": [{"id": "m1", "name": "Regular"}], )"
         R"("featurePrefixes": )" +
         list("name", lists.prefixes) + R"(, "classes": )" + list("name", lists.classes) +
         R"(, "features": )" + list("tag", lists.features) +
         R"(, "glyphs": [{"name": "A", "layers": [{"layerId": "m1", "width": 500}]}]})";
}

// `head` is committed and `working` is then written over it as the uncommitted version.
struct Case {
  const char* name;
  Lists head, working;
};

const Case kCases[] = {
    {"prefixes reordered and edited",
     {{{"languages", "languagesystem DFLT dflt;"}, {"lookups", "lookup A {} A;"}}, {}, {}},
     {{{"lookups", "lookup B {} B;"}, {"languages", "languagesystem DFLT dflt;"}}, {}, {}}},
    {"prefix added and removed",
     {{{"languages", "l;"}, {"old", "o;"}}, {}, {}},
     {{{"new", "n;"}, {"languages", "l;"}}, {}, {}}},
    {"classes added, removed and changed",
     {{}, {{"Upper", "A B"}, {"Lower", "a b"}, {"Digits", "one"}}, {}},
     {{}, {{"New", "x"}, {"Upper", "A B C"}, {"Punct", "period"}}, {}}},
    {"features added, removed and changed",
     {{}, {}, {{"liga", "x;"}, {"kern", "k;"}, {"calt", "c;"}}},
     {{}, {}, {{"ss01", "s;"}, {"liga", "x;"}, {"kern", "k2;"}, {"ss02", "z;"}}}},
    // Two features share a tag: applying one row must not change which features pair up.
    {"features sharing a tag",
     {{}, {}, {{"liga", "x;"}, {"liga", "y;"}, {"kern", "k;"}, {"calt", "c;"}}},
     {{}, {}, {{"ss01", "s;"}, {"liga", "y;"}, {"kern", "k2;"}, {"liga", "z;"}}}},
    {"all three lists",
     {{{"languages", "l;"}}, {{"Upper", "A"}, {"Lower", "a"}}, {{"liga", "x;"}, {"kern", "k;"}}},
     {{{"languages", "l2;"}, {"lookups", "k;"}},
      {{"Lower", "a"}},
      {{"kern", "k;"}, {"liga", "x2;"}, {"calt", "c;"}}}},
};

// The numbers of the rows that hold a change, as `diff` lists them: added and removed rows and
// changed values ("old → new").
std::vector<std::string> changeRows(const std::string& listing) {
  // Captures the row number, the marker and the rest; a "~" row counts only if it shows an arrow,
  // so "   4 + ss01" yields "4" and a "~" line without an arrow yields nothing.
  static const std::regex row(R"(^\s*(\d+) ([~+-]) (.*)$)");
  std::vector<std::string> rows;
  std::istringstream lines(listing);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line))
    if (std::regex_match(line, match, row) &&
        (match[2] != "~" || match[3].str().find("→") != std::string::npos))
      rows.push_back(match[1]);
  return rows;
}

// `lastFirst` takes the last listed row at each step instead of the first, so rows are applied in
// both orders.
struct ListRun {
  Case pair;
  bool commit, lastFirst;
};

class ListRowsOneAtATime : public ::testing::TestWithParam<ListRun> {};

TEST_P(ListRowsOneAtATime, EveryRowAppliesAloneUntilTheVersionsAgree) {
  const ListRun& run = GetParam();
  const fs::path folder = test::makeGitRepository();
  const fs::path file = folder / "F.kernwright";
  const std::string head = canonical(font(run.pair.head));
  const std::string working = canonical(font(run.pair.working));
  test::writeFile(file, head);
  git(folder, {"add", "F.kernwright"});
  git(folder, {"commit", "-q", "-m", "Font"});
  test::writeFile(file, working);

  const std::vector<std::string> at{"-C", folder.string(), "F.kernwright"};
  // Capped at 40 steps; if rows are still left after that, the checks after the loop decide the
  // result.
  for (int step = 0; step < 40; ++step) {
    std::vector<std::string> diffWords{"diff"};
    diffWords.insert(diffWords.end(), at.begin(), at.end());
    diffWords.insert(diffWords.end(), {"--no-pager", "--no-color"});
    // The listing is taken again at every step, because applying a row can renumber the rows that
    // are left.
    test::Outcome diff = kwcommit(diffWords);
    ASSERT_EQ(diff.status, 0) << diff.err;
    const std::vector<std::string> rows = changeRows(diff.out);
    // No added, removed or changed row is left, so the two versions agree.
    if (rows.empty())
      break;
    const std::string& chosen = run.lastFirst ? rows.back() : rows.front();
    std::vector<std::string> words{std::string(run.commit ? "commit" : "discard")};
    words.insert(words.end(), at.begin(), at.end());
    words.push_back(chosen);
    // A commit needs a message; a discard is passed --yes, as in the other command tests.
    if (run.commit)
      words.insert(words.end(), {"-m", "row " + chosen});
    else
      words.push_back("--yes");
    test::Outcome applied = kwcommit(words);
    ASSERT_EQ(applied.status, 0) << "row " << chosen << " of\n" << diff.out << applied.err;
  }
  // Commits move HEAD to the working bytes and leave the working copy alone; discards bring the
  // working copy back to HEAD's bytes.
  if (run.commit) {
    EXPECT_EQ(git(folder, {"show", "HEAD:F.kernwright"}), working);
    EXPECT_EQ(test::readFile(file), working);
  } else {
    EXPECT_EQ(test::readFile(file), head);
  }
}

// Every case with commit and discard, each taking the first or the last row: the six cases give 24
// runs.
std::vector<ListRun> runs() {
  std::vector<ListRun> out;
  for (const Case& pair : kCases)
    for (bool commit : {true, false})
      for (bool lastFirst : {false, true})
        out.push_back({pair, commit, lastFirst});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Pairs, ListRowsOneAtATime, ::testing::ValuesIn(runs()),
                         [](const auto& info) {
                           // Characters other than letters and digits become '_' so the name can
                           // be used as a test name, e.g. "prefix added and removed commit last
                           // first" becomes "prefix_added_and_removed_commit_last_first".
                           std::string name = info.param.pair.name;
                           name += info.param.commit ? " commit" : " discard";
                           name += info.param.lastFirst ? " last first" : " first first";
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

} // namespace
} // namespace kw
