/*
 * Builds the glyph repertoire of generated fonts as a list of recipes in a fixed order, stopping
 * once the requested count is reached. The order is Latin capitals and small letters, figures,
 * space and punctuation, combining marks, accented letters, ligatures, small caps, Cyrillic,
 * Greek, and then CJK fillers until the list is full. Each accented letter names a base and a mark
 * that were added earlier. CatalogueBuilder holds the limit and the growing vector. Its add drops
 * anything past the limit, so each build step can add freely and only the first `count` recipes
 * survive.
 */
#include "model/generator/KWGlyphCatalogue.h"

#include <cstdio>
#include <string_view>

namespace kw {

namespace {

// Formats at least four uppercase hex digits with zero padding. 0x41 gives "0041", and 0x20000
// gives all five digits, "20000".
std::string hex4(unsigned code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", code);
  return buffer;
}

// Code points above the BMP use the "u" prefix with five digits, so 0x20000 becomes "u20000",
// while 0x410 becomes "uni0410".
std::string uniName(unsigned code) {
  return code > 0xFFFF ? "u" + hex4(code) : "uni" + hex4(code);
}

// Letters whose sides look alike share a kerning group, as designers set them up.
std::string latinGroup(char c) {
  static const std::string_view upperRound = "CDGOQ", upperStraight = "BEFHIKLMNPR",
                                upperDiagonal = "VWY", lowerRound = "cdeoq", lowerArch = "hmnru",
                                lowerDiagonal = "vwy";
  // A letter in none of the sets is its own group, so 'A' gives "A" and 'T' gives "T".
  if (upperRound.find(c) != std::string_view::npos)
    return "O";
  if (upperStraight.find(c) != std::string_view::npos)
    return "H";
  if (upperDiagonal.find(c) != std::string_view::npos)
    return "V";
  if (lowerRound.find(c) != std::string_view::npos)
    return "o";
  if (lowerArch.find(c) != std::string_view::npos)
    return "n";
  if (lowerDiagonal.find(c) != std::string_view::npos)
    return "v";
  return std::string(1, c);
}

// One combining mark. `name` is the glyph added by build, and `code` is its Unicode value.
struct Mark {
  const char* name;
  unsigned code;
  const char* suffix; // as in "Aacute"
};

const Mark kMarks[] = {{"gravecomb", 0x300, "grave"},           {"acutecomb", 0x301, "acute"},
                       {"circumflexcomb", 0x302, "circumflex"}, {"tildecomb", 0x303, "tilde"},
                       {"dieresiscomb", 0x308, "dieresis"},     {"ogonekcomb", 0x328, "ogonek"}};

// `code` is the upper-case value. addComposite derives the lower-case value and base from it.
struct Composite {
  char base;
  int mark; // index into kMarks
  unsigned code;
};

// Latin-1 and Latin Extended-A accented letters; lower case follows each upper-case one.
const Composite kComposites[] = {
    {'A', 0, 0xC0}, {'A', 1, 0xC1}, {'A', 2, 0xC2}, {'A', 3, 0xC3}, {'A', 4, 0xC4}, {'E', 0, 0xC8},
    {'E', 1, 0xC9}, {'E', 2, 0xCA}, {'E', 4, 0xCB}, {'I', 0, 0xCC}, {'I', 1, 0xCD}, {'I', 2, 0xCE},
    {'I', 4, 0xCF}, {'N', 3, 0xD1}, {'O', 0, 0xD2}, {'O', 1, 0xD3}, {'O', 2, 0xD4}, {'O', 3, 0xD5},
    {'O', 4, 0xD6}, {'U', 0, 0xD9}, {'U', 1, 0xDA}, {'U', 2, 0xDB}, {'U', 4, 0xDC}, {'Y', 1, 0xDD}};
// These codes are at or above 0x100, so addComposite takes the next code point for lower case
// (0x104 gives 0x105) instead of adding 0x20.
const Composite kOgonekComposites[] = {
    {'A', 5, 0x104}, {'E', 5, 0x118}, {'I', 5, 0x12E}, {'U', 5, 0x172}};

class CatalogueBuilder {
public:
  explicit CatalogueBuilder(size_t count) : count_(count) { out_.reserve(count); }

  // Once full, every later add is ignored, and the filler loop in build stops.
  bool full() const { return out_.size() >= count_; }
  // Moves the vector out, so this should be called once, after build.
  std::vector<KWGlyphRecipe> take() { return std::move(out_); }

  static KWGlyphRecipe make(std::string name, std::string unicode, std::string category,
                            std::string subCategory, std::string script, KWGlyphShapeKind kind) {
    KWGlyphRecipe r;
    r.name = std::move(name);
    r.unicode = std::move(unicode);
    r.category = std::move(category);
    r.subCategory = std::move(subCategory);
    r.script = std::move(script);
    r.kind = kind;
    return r;
  }

  // Silently discards the recipe past `count`. A small count therefore yields just a prefix of the
  // fixed order, for example only capitals when `count` is 26 or less.
  void add(KWGlyphRecipe recipe) {
    if (!full())
      out_.push_back(std::move(recipe));
  }

  void build() {
    for (char c = 'A'; c <= 'Z'; ++c)
      add(letter(std::string(1, c), hex4(unsigned(c)), true, "latin", latinGroup(c)));
    for (char c = 'a'; c <= 'z'; ++c)
      add(letter(std::string(1, c), hex4(unsigned(c)), false, "latin", latinGroup(c)));
    static const char* figures[] = {"zero", "one", "two",   "three", "four",
                                    "five", "six", "seven", "eight", "nine"};
    for (unsigned i = 0; i < 10; ++i)
      add(make(figures[i], hex4(0x30 + i), "Number", "Decimal Digit", "",
               KWGlyphShapeKind::Figure));
    add(make("space", "0020", "Separator", "Space", "", KWGlyphShapeKind::Space));
    add(make("period", "002E", "Punctuation", "", "", KWGlyphShapeKind::Punctuation));
    add(make("comma", "002C", "Punctuation", "", "", KWGlyphShapeKind::Punctuation));
    add(make("hyphen", "002D", "Punctuation", "Dash", "", KWGlyphShapeKind::Punctuation));
    for (const Mark& m : kMarks)
      add(make(m.name, hex4(m.code), "Mark", "Nonspacing", "", KWGlyphShapeKind::Mark));
    for (const Composite& c : kComposites)
      addComposite(c);
    for (const Composite& c : kOgonekComposites)
      addComposite(c);
    // Ligatures have no Unicode value and no kerning group, but they are drawn as lower-case
    // shapes.
    for (const char* lig : {"f_f", "f_i", "f_l"})
      add(make(lig, "", "Letter", "Ligature", "latin", KWGlyphShapeKind::Lowercase));
    for (char c = 'a'; c <= 'z'; ++c) {
      // Small caps are unencoded and ungrouped. The subcategory is overwritten after letter() has
      // set it to Lowercase.
      KWGlyphRecipe r = letter(std::string(1, c) + ".sc", "", false, "latin", "");
      r.subCategory = "Smallcaps";
      add(std::move(r));
    }
    // Cyrillic А..я, then Greek capitals and small letters (U+03A2 is unassigned).
    for (unsigned code = 0x410; code <= 0x44F; ++code)
      add(letter(uniName(code), hex4(code), code < 0x430, "cyrillic", ""));
    // Capitals are 0x391 to 0x3A9 and small letters 0x3B1 to 0x3C9. The condition skips 0x3A2 and
    // the gap from 0x3AA to 0x3B0.
    for (unsigned code = 0x391; code <= 0x3C9; ++code)
      if (code != 0x3A2 && (code <= 0x3A9 || code >= 0x3B1))
        add(letter(uniName(code), hex4(code), code <= 0x3A9, "greek", ""));
    // Fillers for large fonts: CJK unified ideographs, then the supplementary plane.
    for (unsigned code = 0x4E00; !full(); ++code) {
      // The jump after 0x9FFF leaves the unified-ideograph block for the supplementary plane. From
      // there, uniName switches to the "u" prefix.
      if (code == 0xA000)
        code = 0x20000;
      add(make(uniName(code), hex4(code), "Letter", "", "han", KWGlyphShapeKind::Filler));
    }
  }

private:
  // Sets the kerning group, which make() leaves empty, and picks the shape kind from `upper`.
  static KWGlyphRecipe letter(std::string name, std::string unicode, bool upper, std::string script,
                              std::string group) {
    KWGlyphRecipe r =
        make(std::move(name), std::move(unicode), "Letter", upper ? "Uppercase" : "Lowercase",
             std::move(script), upper ? KWGlyphShapeKind::Uppercase : KWGlyphShapeKind::Lowercase);
    r.kerningGroup = std::move(group);
    return r;
  }

  // Adds the upper-case letter and then its lower-case partner.
  void addComposite(const Composite& c) {
    const Mark& mark = kMarks[c.mark];
    for (int lower = 0; lower < 2; ++lower) {
      // Adding 32 turns an ASCII capital into its small letter, for example 'A' (65) into 'a'
      // (97).
      const char base = lower ? char(c.base + 32) : c.base;
      // Latin-1 pairs differ by 0x20 (0xC0 becomes 0xE0), while Latin Extended-A pairs are
      // adjacent (0x118 becomes 0x119).
      const unsigned code = lower ? (c.code >= 0x100 ? c.code + 1 : c.code + 0x20) : c.code;
      KWGlyphRecipe r =
          letter(std::string(1, base) + mark.suffix, hex4(code), !lower, "latin", latinGroup(base));
      r.base = std::string(1, base);
      r.mark = mark.name;
      add(std::move(r));
    }
  }

  size_t count_;
  std::vector<KWGlyphRecipe> out_;
};

} // namespace

std::vector<KWGlyphRecipe> KWGlyphCatalogue(size_t count) {
  CatalogueBuilder builder(count);
  builder.build();
  return builder.take();
}

} // namespace kw
