// Commits and discards of the built kwcommit on small pairs of font versions whose glyphs, masters
// or files changed identity: glyphs renamed while a new glyph takes the name, names exchanged,
// masters renamed, pairs kept under glyph names, untracked copies beside the font. Each case
// states the versions it must leave in HEAD and in the working copy, byte for byte, or the
// refusal it must give with nothing changed.

#include "cli/KWCliRun.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "repository/KWGitTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kw {
namespace {
namespace fs = std::filesystem;
using test::git;
using test::kwcommit;
using test::Outcome;
using test::readFile;

// The canonical bytes of a font given as file text, as the program writes it.
std::string canonical(const std::string& text) {
  // Parses the text with KWFontFromJSON and writes it back with KWFontToJSON, so expected and
  // actual versions are compared in the program's own written form. A parse or write failure is a
  // non-fatal test failure and yields an empty or partial string.
  KWError error;
  std::shared_ptr<KWFont> font = KWFontFromJSON(text, "case.kernwright", &error);
  EXPECT_TRUE(font) << error.message() << "\n" << text;
  std::string out;
  if (font)
    EXPECT_TRUE(KWFontToJSON(*font, out, &error)) << error.message();
  return out;
}

// Default master list: one master, id "m1", that every helper below refers to unless told
// otherwise.
const std::string kRegular = R"([{"id": "m1", "name": "Regular"}])";

// Builds a font file text. `more` is appended as extra top-level members after a comma. Example:
// font(kV) gives {"formatVersion": 1, "fontMasters": [{"id": "m1", ...}], "glyphs": [<V>]}.
std::string font(const std::string& glyphs, const std::string& more = "",
                 const std::string& masters = kRegular) {
  return R"({"formatVersion": 1, "fontMasters": )" + masters + R"(, "glyphs": [)" + glyphs + "]" +
         (more.empty() ? "" : ", " + more) + "}";
}

// Builds one glyph with a single layer on `master`. The id is left out when empty, and `more` must
// begin with a comma. The width is cut to an int, so glyph("V", "id-V") reads {"name": "V", "id":
// "id-V", "layers": [{"layerId": "m1", "width": 500}]}.
std::string glyph(const std::string& name, const std::string& id, double width = 500,
                  const std::string& more = "", const std::string& master = "m1") {
  std::string text = R"({"name": ")" + name + "\"";
  if (!id.empty())
    text += R"(, "id": ")" + id + "\"";
  return text + more + R"(, "layers": [{"layerId": ")" + master + R"(", "width": )" +
         std::to_string(int(width)) + "}]}";
}

// Kerning for master m1 only. Each pair is [first, second, value], naming glyphs by id or, as in
// byName, by glyph name.
std::string kerning(const std::string& pairs) {
  return R"("kerningLTR": {"m1": [)" + pairs + "]}";
}

const std::string kV = glyph("V", "id-V");

// `a` became the alternate `a.ss01` (keeping its id and pairs); a new `a` is kerned as before.
const std::string kAlternateHead =
    font(kV + "," + glyph("a", "id-a", 500, R"(, "unicodes": ["0061"])"),
         kerning(R"(["id-V", "id-a", -40])"));
// The old glyph keeps id-a and its -40 pair under the name a.ss01; the new glyph id-new takes the
// name "a" and an equal -40 pair.
const std::string kAlternateWorking =
    font(kV + "," + glyph("a.ss01", "id-a") + "," +
             glyph("a", "id-new", 520, R"(, "unicodes": ["0061"])"),
         kerning(R"(["id-V", "id-a", -40], ["id-V", "id-new", -40])"));

// Two glyphs exchanged their names; ids, drawings and pairs stayed with the glyphs.
const std::string kSwapHead =
    font(kV + "," + glyph("x", "id-x", 510) + "," + glyph("y", "id-y", 520),
         kerning(R"(["id-V", "id-x", -10], ["id-V", "id-y", -20])"));
// Only the names moved: id-x is now called y, and both pairs still point at the same ids.
const std::string kSwapWorking =
    font(kV + "," + glyph("y", "id-x", 510) + "," + glyph("x", "id-y", 520),
         kerning(R"(["id-V", "id-x", -10], ["id-V", "id-y", -20])"));

struct Case {
  const char* name;
  std::string head, working;
  // The first word is the subcommand; the remaining words follow "-C DIR F.kernwright".
  std::vector<std::vector<std::string>> commands; // after "-C DIR F.kernwright"
  // What HEAD and the working copy must hold afterwards; empty: as before.
  std::string expectedHead, expectedWorking;
  const char* refusal = nullptr; // the last command must refuse with this text
};

std::vector<Case> cases() {
  // Against plainA this changes both the name (a → a.ss01) and the width (500 → 530). Discarding
  // only the rename therefore leaves widerA: name a, width 530.
  const std::string renamedWithWidth =
      font(glyph("a.ss01", "id-a", 530, R"(, "unicodes": ["0061"])"));
  const std::string plainA = font(glyph("a", "id-a", 500, R"(, "unicodes": ["0061"])"));
  const std::string widerA = font(glyph("a", "id-a", 530, R"(, "unicodes": ["0061"])"));
  // The master's id (m1 → m9) and name (Book → Light) both change. Committing only Master/name
  // yields masterNameOnly: id m1 with the name Light.
  const std::string masterRenamed =
      font(glyph("A", "", 500, "", "m9"), "", R"([{"id": "m9", "name": "Light"}])");
  const std::string masterBefore =
      font(glyph("A", "", 500), "", R"([{"id": "m1", "name": "Book"}])");
  const std::string masterNameOnly =
      font(glyph("A", "", 500), "", R"([{"id": "m1", "name": "Light"}])");
  const std::string ordered =
      font(glyph("A", "id-A") + "," + glyph("B", "id-B") + "," + glyph("C", "id-C"));
  // N lands inside the reordered stretch: the order row's names take it in.
  const std::string reorderedWithNew = font(glyph("A", "id-A") + "," + glyph("C", "id-C") + "," +
                                            glyph("N", "id-N") + "," + glyph("B", "id-B"));
  const std::string orderedWithNew = font(glyph("A", "id-A") + "," + glyph("N", "id-N") + "," +
                                          glyph("B", "id-B") + "," + glyph("C", "id-C"));
  // The pair names V and c by glyph name, and c is new. Committed alone, the pair cannot apply to
  // HEAD; together with Dazura/c it can.
  const std::string byName = font(kV + "," + glyph("c", "id-c"), kerning(R"(["V", "c", -30])"));
  return {
      {"discard everything after a new glyph took a renamed glyph's name",
       kAlternateHead,
       kAlternateWorking,
       {{"discard", "--all", "--yes"}},
       kAlternateHead,
       kAlternateHead},
      {"commit everything after a new glyph took a renamed glyph's name",
       kAlternateWorking,
       kAlternateHead,
       {{"commit", "-m", "x", "--all"}},
       kAlternateHead,
       kAlternateHead},
      {"commit everything after a name swap",
       kSwapHead,
       kSwapWorking,
       {{"commit", "-m", "x", "--all"}},
       kSwapWorking,
       kSwapWorking},
      {"discard the kerning of a name swap, then everything",
       kSwapHead,
       kSwapWorking,
       {{"discard", "Kerning", "--yes"}, {"discard", "--all", "--yes"}},
       kSwapHead,
       kSwapHead},
      {"discard only a rename of a glyph that has another change",
       plainA,
       renamedWithWidth,
       {{"discard", "Dazura/a.ss01/GLYPH/name", "--yes"}},
       plainA,
       widerA},
      {"commit only a master's name while its id changed too",
       masterBefore,
       masterRenamed,
       {{"commit", "-m", "x", "Master/name"}},
       masterNameOnly,
       masterRenamed},
      {"commit only a new glyph while others were reordered",
       ordered,
       reorderedWithNew,
       {{"commit", "-m", "x", "Dazura/N"}},
       orderedWithNew,
       reorderedWithNew},
      {"commit a pair kept under the name of a glyph HEAD lacks",
       font(kV),
       byName,
       {{"commit", "-m", "x", "Kerning/name:V name:c"}},
       "",
       "",
       "could not be applied: Kerning/name:V name:c"},
      {"commit the same pair with its glyph",
       font(kV),
       byName,
       {{"commit", "-m", "x", "Kerning/name:V name:c", "Dazura/c"}},
       byName,
       byName},
      {"commit an empty dictionary",
       font(kV, R"("instances": [{"name": "Light"}])"),
       font(kV, R"("instances": [{"name": "Light", "instanceInterpolations": {}}])"),
       {{"commit", "-m", "x", "--all"}},
       font(kV, R"("instances": [{"name": "Light", "instanceInterpolations": {}}])"),
       font(kV, R"("instances": [{"name": "Light", "instanceInterpolations": {}}])")},
  };
}

// Lets googletest print a Case by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class KWIdentityEdits : public ::testing::TestWithParam<Case> {};

TEST_P(KWIdentityEdits, LeaveExactlyTheStatedVersions) {
  const Case& c = GetParam();
  const fs::path folder = test::makeGitRepository();
  const fs::path file = folder / "F.kernwright";
  // HEAD and the working copy are written in canonical form, so only the content each case sets
  // differs.
  test::writeFile(file, canonical(c.head));
  git(folder, {"add", "F.kernwright"});
  git(folder, {"commit", "-q", "-m", "Font"});
  test::writeFile(file, canonical(c.working));
  // Snapshot of the whole repository; a refusal must leave it identical.
  const std::string before = test::repositoryState(folder);

  Outcome outcome;
  for (const auto& command : c.commands) {
    // Example: {"discard", "Kerning", "--yes"} becomes discard -C DIR F.kernwright Kerning --yes.
    std::vector<std::string> words{command[0], "-C", folder.string(), "F.kernwright"};
    words.insert(words.end(), command.begin() + 1, command.end());
    outcome = kwcommit(words);
    // In a refusal case the loop stops after the first command run, and its outcome is the one
    // checked below.
    if (c.refusal)
      break;
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  if (c.refusal) {
    EXPECT_NE(outcome.status, 0);
    EXPECT_THAT(outcome.err, ::testing::HasSubstr(c.refusal));
    EXPECT_EQ(test::repositoryState(folder), before) << "a refusal changed something";
    return;
  }
  // HEAD is read back through git show and compared with the canonical form of the expected text.
  EXPECT_EQ(git(folder, {"show", "HEAD:F.kernwright"}), canonical(c.expectedHead));
  EXPECT_EQ(readFile(file), canonical(c.expectedWorking));
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// For example, "commit an empty dictionary" becomes commit_an_empty_dictionary.
INSTANTIATE_TEST_SUITE_P(Pairs, KWIdentityEdits, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// A copy of HEAD's version beside a much edited font is an untracked file; the font itself is
// modified, and every command works on it.
TEST(KWIdentityEditsFiles, AnUntrackedCopyBesideTheFontLeavesItModified) {
  const fs::path folder = test::makeGitRepository();
  const fs::path file = folder / "F.kernwright";
  std::string glyphs, edited;
  // Forty glyphs keep their ids while both name and width change. For example, i = 3 turns g3
  // (width 500) into h3 (width 603), both with id-3.
  for (int i = 0; i < 40; ++i) {
    glyphs += (i ? "," : "") + glyph("g" + std::to_string(i), "id-" + std::to_string(i));
    edited += (i ? "," : "") + glyph("h" + std::to_string(i), "id-" + std::to_string(i), 600 + i);
  }
  const std::string head = canonical(font(glyphs));
  const std::string working = canonical(font(edited));
  test::writeFile(file, head);
  git(folder, {"add", "F.kernwright"});
  git(folder, {"commit", "-q", "-m", "Font"});
  test::writeFile(file, working);
  test::writeFile(folder / "F copy.kernwright", head);
  // git quotes the untracked path in porcelain output because it contains a space.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), " M F.kernwright\n?? \"F copy.kernwright\"\n");

  Outcome status = kwcommit({"status", "-C", folder.string()});
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_THAT(status.out, ::testing::HasSubstr("M  F.kernwright"));
  Outcome diff = kwcommit({"diff", "-C", folder.string(), "F.kernwright"});
  EXPECT_EQ(diff.status, 0) << diff.err;
  Outcome commit = kwcommit({"commit", "-C", folder.string(), "F.kernwright", "-m", "x", "--all"});
  ASSERT_EQ(commit.status, 0) << commit.err;
  EXPECT_EQ(git(folder, {"show", "HEAD:F.kernwright"}), working);
  // After the commit only the untracked copy is left; it was neither committed nor altered.
  EXPECT_EQ(git(folder, {"status", "--porcelain"}), "?? \"F copy.kernwright\"\n");
}

// Rows the user could not tell apart before: pairs of the same glyphs under a name and an id,
// a master one version lacks, an annotation.
TEST(KWIdentityEditsTitles, RowsSayWhichObjectTheyAre) {
  const fs::path folder = test::makeGitRepository();
  const fs::path file = folder / "F.kernwright";
  const std::string masters = R"([{"id": "m1", "name": "Regular"}, {"id": "m2", "name": "Bold"}])";
  // Two layers; `layerMore` goes only into the m1 layer, which is where the annotation is placed.
  auto twoMasterGlyph = [](const std::string& name, const std::string& layerMore) {
    return R"({"name": ")" + name + R"(", "id": "id-)" + name +
           R"(", "layers": [{"layerId": "m1", "width": 500)" + layerMore +
           R"(}, {"layerId": "m2", "width": 500}]})";
  };
  test::writeFile(file, canonical(font(glyph("V", "id-V") + "," + glyph("c", "id-c"))));
  git(folder, {"add", "F.kernwright"});
  git(folder, {"commit", "-q", "-m", "Font"});
  // The working copy adds the Bold master, an annotation on V, and two pairs of the same glyphs:
  // by name at -30 and by id at -20.
  test::writeFile(
      file,
      canonical(font(
          twoMasterGlyph(
              "V", R"(, "annotations": [{"type": 1, "text": "check", "position": [10, 20]}])") +
              "," + glyph("c", "id-c"),
          kerning(R"(["V", "c", -30], ["id-V", "id-c", -20])"), masters)));
  Outcome diff = kwcommit({"diff", "-C", folder.string(), "F.kernwright", "--no-pager"});
  ASSERT_EQ(diff.status, 0) << diff.err;
  // The id pair is titled by glyph names alone, while the name pair carries the name: prefix, so
  // the two rows can be told apart.
  EXPECT_THAT(diff.out, ::testing::HasSubstr("V c (Regular): -20"));
  EXPECT_THAT(diff.out, ::testing::HasSubstr("name:V name:c (Regular): -30"));
  EXPECT_THAT(diff.out, ::testing::HasSubstr("Master (Bold)"));
  EXPECT_THAT(diff.out, ::testing::HasSubstr("\"check\" pos:10 20"));
  Outcome json = kwcommit({"diff", "-C", folder.string(), "F.kernwright", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_THAT(json.out, ::testing::HasSubstr("\\\"check\\\" pos:10 20"));
  // In JSON the annotation's quotes appear escaped, and no value is written in hexadecimal form.
  EXPECT_THAT(json.out, ::testing::Not(::testing::HasSubstr("0x")));
}

} // namespace
} // namespace kw
