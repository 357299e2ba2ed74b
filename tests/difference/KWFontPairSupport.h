#pragma once
// Two versions of a font given as file text, compared, and everything committed or discarded the
// way the application applies a file's changes: the canonical bytes of both fonts are the oracle.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontEdits.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kw::test {

// An edit kind of the generator that a property runs over, by name.
struct EditKind {
  std::string name;
  uint32_t kinds;
};

// Every kind the generator names, then the kinds together.
inline std::vector<EditKind> editKinds() {
  std::vector<EditKind> kinds;
  for (const KWFontEditKindName& named : KWFontEditKindNames)
    kinds.push_back({std::string(named.name), named.kinds});
  kinds.push_back({"allWithIdentities", KWFontEditAll | KWFontEditIdentities});
  kinds.push_back({"everything", KWFontEditAll | KWFontEditIdentities | KWFontEditStructureKinds});
  return kinds;
}

inline std::shared_ptr<KWFont> fontFromText(const std::string& text) {
  KWError error;
  auto font = KWFontFromJSON(text, "pair.kernwright", &error);
  EXPECT_TRUE(font) << error.localizedDescription << "\n" << text;
  return font;
}

inline std::string canonicalText(const KWFont& font) {
  std::string out;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, out, &error)) << error.localizedDescription;
  return out;
}

inline std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(KW_FIXTURES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline KWDifferenceList compareFonts(KWFont& working, KWFont& head) {
  return KWCompareFonts::compareFont(working, head, working.fontMasters(), head.fontMasters(),
                                     nullptr);
}

// The rows a user can tick: applicable leaves, without context items and informational lines.
inline size_t countRows(const KWDifferenceList& nodes) {
  size_t count = 0;
  for (const KWDifferenceRef& node : nodes) {
    if (node->children() && !node->children()->empty()) {
      count += countRows(*node->children());
      continue;
    }
    auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(node.get());
    if (leaf && leaf->change() != KWChangeCopy && node->type() != KWDifferenceTypeInformational)
      ++count;
  }
  return count;
}

// Every root ticked and committed into `head`.
inline void commitEverything(KWFont& working, KWFont& head) {
  for (const KWDifferenceRef& root :
       KWCompareFonts::rootsInApplyOrder(compareFonts(working, head))) {
    root->setMarkedState(KWMarkedStateOn);
    root->useLeftIfMarked();
  }
}

// Every change of the file discarded from `working`, as "discard all" does.
inline void discardEverything(KWFont& working, KWFont& head) {
  for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(compareFonts(working, head)))
    root->useRight();
}

// The invariant for one pair of file texts: at least one row; committing everything makes HEAD
// the working copy byte for byte, discarding everything the reverse; then nothing differs.
inline void expectExactBothWays(const std::string& workingText, const std::string& headText) {
  {
    auto working = fontFromText(workingText);
    auto head = fontFromText(headText);
    ASSERT_TRUE(working && head);
    EXPECT_GE(countRows(compareFonts(*working, *head)), 1u) << "no row for the edit";
    const std::string expected = canonicalText(*working);
    commitEverything(*working, *head);
    EXPECT_EQ(canonicalText(*head), expected) << "commit everything";
    EXPECT_EQ(canonicalText(*working), expected) << "a commit changed the working copy";
    EXPECT_EQ(countRows(compareFonts(*working, *head)), 0u) << "rows left after the commit";
  }
  {
    auto working = fontFromText(workingText);
    auto head = fontFromText(headText);
    ASSERT_TRUE(working && head);
    const std::string expected = canonicalText(*head);
    discardEverything(*working, *head);
    EXPECT_EQ(canonicalText(*working), expected) << "discard everything";
    EXPECT_EQ(canonicalText(*head), expected) << "a discard changed HEAD";
    EXPECT_EQ(countRows(compareFonts(*working, *head)), 0u) << "rows left after the discard";
  }
}

} // namespace kw::test
