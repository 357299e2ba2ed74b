// The check made after applying chosen rows and before writing: it must refuse a chosen change
// that is still there and a change nobody chose that vanished, and pass an exact apply. The
// comparers apply every row they offer, so the failures are staged here by leaving a row
// unapplied or by applying one that is not reported as chosen.

#include "workflow/KWAppliedRowsCheck.h"

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/KWLayer.h"
#include "model/generator/KWFontEdits.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

KWDifferenceList compare(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

KWDifferenceRef firstChange(const KWDifferenceList& nodes) {
  for (const KWDifferenceRef& node : nodes) {
    if (node->children() && !node->children()->empty()) {
      if (KWDifferenceRef inner = firstChange(*node->children()))
        return inner;
      continue;
    }
    auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(node.get());
    if (leaf && leaf->change() != KWChangeCopy && node->type() != KWDifferenceTypeInformational)
      return node;
  }
  return nullptr;
}

TEST(KWAppliedRowsCheck, RefusesWhatDidNotHappenAsChosen) {
  KWFontGeneratorOptions generator;
  generator.seed = 5;
  generator.glyphCount = 30;
  generator.masterCount = 1;
  std::shared_ptr<KWFont> head = KWFontGenerator(generator).generate();
  KWFontEditOptions edits;
  edits.seed = 2;
  edits.probability = 0.3;
  edits.kinds = KWFontEditWidths;
  std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);

  struct Case {
    const char* name;
    bool applyTheRow;      // the row's change really happens
    bool reportItAsChosen; // the caller says it applied the row
    bool chosenKnown;      // the caller knows what it applied
    std::optional<long> refusal;
  };
  const Case cases[] = {
      {"applied as chosen", true, true, true, std::nullopt},
      {"chosen but not applied", false, true, true, KWAppliedRowsErrorNotApplied},
      {"applied but not chosen", true, false, true, KWAppliedRowsErrorOtherChanges},
      {"unknown rows, nothing else changed", true, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = std::static_pointer_cast<KWFont>(head->copy());
    KWDifferenceList before = compare(*working, *target);
    KWDifferenceRef row = firstChange(before);
    ASSERT_TRUE(row);
    if (c.applyTheRow)
      row->useLeft();
    KWDifferenceList after = compare(*working, *target);
    std::optional<KWDifferenceList> chosen;
    if (c.chosenKnown)
      chosen = c.reportItAsChosen ? KWDifferenceList{row} : KWDifferenceList{};
    std::optional<KWError> error = KWCheckAppliedRows(before, chosen, after, "committed");
    ASSERT_EQ(error.has_value(), c.refusal.has_value()) << (error ? error->message() : "");
    if (error) {
      EXPECT_EQ(error->code, *c.refusal);
      EXPECT_NE(error->localizedDescription.find("(row "), std::string::npos)
          << "names the row: " << error->localizedDescription;
      EXPECT_NE(error->localizedDescription.find("nothing was committed"), std::string::npos);
    }
  }
}

// A row nobody chose whose values changed is one row at fault, named by the number the user saw;
// a row that only the comparison after applying has is named without a number, which would
// point at another row of the user's listing.
TEST(KWAppliedRowsCheck, NamesEachRowAtFaultOnceAsTheUserSawIt) {
  KWFontGeneratorOptions generator;
  generator.seed = 5;
  generator.glyphCount = 30;
  generator.masterCount = 1;
  std::shared_ptr<KWFont> head = KWFontGenerator(generator).generate();
  KWFontEditOptions edits;
  edits.seed = 2;
  edits.probability = 0.3;
  edits.kinds = KWFontEditWidths;
  std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);
  KWDifferenceList before = compare(*working, *head);
  auto row = std::dynamic_pointer_cast<KWDifferenceKeyValue>(firstChange(before));
  ASSERT_TRUE(row);
  // A faulty apply writes another width than the working copy's into HEAD.
  auto layer = row->rightObject().objectAs<KWLayer>();
  ASSERT_TRUE(layer);
  layer->width += 1;
  std::optional<KWError> error =
      KWCheckAppliedRows(before, KWDifferenceList{}, compare(*working, *head), "committed");
  ASSERT_TRUE(error);
  const std::string& text = error->localizedDescription;
  EXPECT_EQ(text.find("(row "), text.rfind("(row ")) << "listed twice: " << text;
  EXPECT_EQ(text.find("(new)"), std::string::npos) << text;

  // A width that was equal before and differs now only exists after applying.
  KWDifferenceList clean = compare(*working, *head);
  auto glyph = head->glyphAtIndex(head->countOfDazura() - 1);
  glyph->layers()[0]->width += 7;
  error = KWCheckAppliedRows(clean, KWDifferenceList{}, compare(*working, *head), "committed");
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription.find("(new)"), std::string::npos)
      << error->localizedDescription;
}

// Committing or discarding everything always passes the check, whatever the designer did to
// the glyphs' identities, names and order.
TEST(KWAppliedRowsCheck, EverythingAppliedPassesForEveryEditKind) {
  KWFontGeneratorOptions generator;
  generator.seed = 7;
  generator.glyphCount = 60;
  generator.masterCount = 2;
  std::shared_ptr<KWFont> head = KWFontGenerator(generator).generate();
  const std::pair<const char*, uint32_t> kinds[] = {{"identities", KWFontEditIdentities},
                                                    {"renames", KWFontEditRenames},
                                                    {"glyphs", KWFontEditGlyphs},
                                                    {"unicodes", KWFontEditUnicodes},
                                                    {"master ids", KWFontEditMasterIds},
                                                    {"order", KWFontEditOrder},
                                                    {"all", KWFontEditAll | KWFontEditIdentities}};
  for (const auto& [name, kind] : kinds)
    for (uint64_t seed : {1, 2, 3})
      for (bool commit : {true, false}) {
        SCOPED_TRACE(std::string(name) + (commit ? ", commit, seed " : ", discard, seed ") +
                     std::to_string(seed));
        KWFontEditOptions edits;
        edits.seed = seed;
        edits.probability = 0.2;
        edits.kinds = kind;
        std::shared_ptr<KWFont> working = KWEditedFont(*head, edits);
        auto target = std::static_pointer_cast<KWFont>(head->copy());
        KWDifferenceList before = compare(*working, *target);
        for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(before)) {
          root->setMarkedState(KWMarkedStateOn);
          commit ? root->useLeftIfMarked() : root->useRight();
        }
        std::optional<KWError> error = KWCheckAppliedRows(
            before, before, compare(*working, *target), commit ? "committed" : "discarded");
        EXPECT_FALSE(error) << error->message();
      }
}

} // namespace
} // namespace kw
