// The canonical layout of a single-file text (where its sections and glyph records lie), and the
// comparison of a font's canonical text with a given text in pieces.

#include "model/format/KWRecordSplicing.h"

#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"
#include "model/generator/KWFontGenerator.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// Produces the font's canonical single-file text through KWFontToJSON. A failure is recorded, and
// the text produced so far is still returned.
std::string canonical(const KWFont& font) {
  std::string text;
  KWError error;
  EXPECT_TRUE(KWFontToJSON(font, text, &error)) << error.message();
  return text;
}

// A generated font with a fixed seed and two masters. Only the glyph count varies between tests.
std::shared_ptr<KWFont> generated(size_t glyphs) {
  KWFontGeneratorOptions options;
  options.seed = 5;
  options.glyphCount = glyphs;
  options.masterCount = 2;
  return KWFontGenerator(options).generate();
}

TEST(CanonicalTextLayout, FindsEveryGlyphRecordAndSection) {
  std::shared_ptr<KWFont> font = generated(30);
  const std::string text = canonical(*font);
  std::optional<KWCanonicalTextLayout> layout = KWCanonicalTextLayout::of(text);
  ASSERT_TRUE(layout);
  // The layout must find exactly one record per glyph in the font, no more and no fewer.
  ASSERT_EQ(layout->glyphRecords.size(), font->countOfDazura());
  // Each record is the writer's text of its glyph, in order.
  for (size_t i = 0; i < font->countOfDazura(); ++i) {
    std::string one;
    // Writes one glyph alone with the writer this text uses. The argument 4 must make its output
    // equal the layout's slice of the full text byte for byte.
    KWJsonWriter json(one, 4);
    format::KWRecordWriter writer{json, {}};
    writer.glyph(*font->dazura()[i]);
    EXPECT_EQ(layout->glyphRecords[i], one) << i;
  }
  ASSERT_TRUE(layout->section("formatVersion"));
  // A section's text is its value as it appears in the file, so formatVersion reads as "1".
  EXPECT_EQ(*layout->section("formatVersion"), "1");
  ASSERT_TRUE(layout->section("kerningLTR"));
  EXPECT_TRUE(layout->section("kerningLTR")->starts_with("{\n"));
  // The kerning section spans from its opening brace to the brace that closes it at two-space
  // indent.
  EXPECT_TRUE(layout->section("kerningLTR")->ends_with("\n  }"));
  // "glyph" is not one of the top-level sections, so the lookup yields nothing.
  EXPECT_FALSE(layout->section("glyph"));
}

TEST(CanonicalTextLayout, RefusesTextsLaidOutOtherwise) {
  const std::string text = canonical(*generated(3));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    // The search resumes after the inserted text, so replacing "\n" with "\r\n" does not find its
    // own newline again and loop forever.
    for (size_t at = 0; (at = changed.find(from, at)) != std::string::npos; at += to.size())
      changed.replace(at, from.size(), to);
    return changed;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"CRLF line endings", replaced("\n", "\r\n")},
      {"tabs", replaced("\n  ", "\n\t")},
      {"one line", replaced("\n", " ")},
      {"no final line break", text.substr(0, text.size() - 1)},
      {"a record left open", replaced("\n    }", "\n     }")},
      {"empty", ""},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(KWCanonicalTextLayout::of(c.text)) << c.what;
}

TEST(FontWritesAs, TellsTheCanonicalTextFromAnyOther) {
  // Large enough for several of the pieces it is compared in.
  std::shared_ptr<KWFont> font = generated(1500);
  const std::string text = canonical(*font);
  // More than 3 MiB (3 << 20 bytes), so the comparison must cross several 1 MiB boundaries.
  ASSERT_GT(text.size(), size_t(3) << 20);
  EXPECT_TRUE(KWFontWritesAs(*font, text));
  auto flipped = [&](size_t at) {
    std::string changed = text;
    // A space becomes a tab and any other byte becomes a space, so each flipped copy differs from
    // the canonical text in exactly one byte.
    changed[at] = changed[at] == ' ' ? '\t' : ' ';
    return changed;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"first byte", flipped(0)},
      {"in the middle", flipped(text.size() / 2)},
      {"at a piece's end", flipped((size_t(1) << 20) - 1)},
      {"last byte", flipped(text.size() - 1)},
      {"shorter", text.substr(0, text.size() - 1)},
      {"longer", text + "\n"},
      {"empty", ""},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(KWFontWritesAs(*font, c.text)) << c.what;
}

} // namespace
} // namespace kw
