// The check on the bytes a commit or discard is about to write: text that does not read back as
// a font is refused with the reader's reason, and a readable text is compared like the applied
// fonts themselves, so a written font holding something other than what was chosen is refused.

#include "workflow/KWWrittenFontCheck.h"

#include "difference/KWCompareFonts.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "workflow/KWAppliedRowsCheck.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

std::shared_ptr<KWFont> read(const std::string& text) {
  KWError error;
  auto font = KWFontFromJSON(text, "test", &error);
  EXPECT_TRUE(font) << error.localizedDescription;
  return font;
}

TEST(KWWrittenFontCheck, RefusesTextThatDoesNotReadBackAndComparesTheRest) {
  const std::string head = R"({"formatVersion": 1, "fontMasters": [{"id": "m1"}], "glyphs": [)"
                           R"({"name": "a", "layers": [{"layerId": "m1", "width": 500}]}]})";
  const std::string working = R"({"formatVersion": 1, "fontMasters": [{"id": "m1"}], "glyphs": [)"
                              R"({"name": "a", "layers": [{"layerId": "m1", "width": 600}]}]})";
  const std::string twice = R"({"formatVersion": 1, "fontMasters": [{"id": "m1"}], "glyphs": [)"
                            R"({"name": "a", "layers": [{"layerId": "m1", "width": 600}, )"
                            R"({"layerId": "m1", "width": 500}]}]})";
  auto left = read(working);
  auto right = read(head);
  const KWDifferenceList before = KWCompareFonts::compareFont(*left, *right, left->fontMasters(),
                                                              right->fontMasters(), nullptr);
  ASSERT_FALSE(before.empty());
  auto compareWithWorkingCopy = [&](KWFont& written) {
    return KWCompareFonts::compareFont(*left, written, left->fontMasters(), written.fontMasters(),
                                       nullptr);
  };
  struct Case {
    const char* name;
    std::string written;
    std::optional<long> refusal;
  };
  const Case cases[] = {
      {"the working copy's text: everything committed", working, std::nullopt},
      {"HEAD's text: the chosen change did not arrive", head, KWAppliedRowsErrorNotApplied},
      {"a layer id twice", twice, KWAppliedRowsErrorUnreadable},
      {"cut short", working.substr(0, working.size() / 2), KWAppliedRowsErrorUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<KWError> error =
        KWCheckWrittenFont(c.written, before, before, compareWithWorkingCopy, "committed");
    ASSERT_EQ(error.has_value(), c.refusal.has_value()) << (error ? error->message() : "");
    if (!error)
      continue;
    EXPECT_EQ(error->domain, KWAppliedRowsErrorDomain);
    EXPECT_EQ(error->code, *c.refusal);
    EXPECT_NE(error->localizedDescription.find("nothing was committed"), std::string::npos)
        << error->localizedDescription;
  }
}

} // namespace
} // namespace kw
