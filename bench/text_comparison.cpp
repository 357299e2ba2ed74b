// The character comparison of the side-by-side code views on feature code: 100 KB against a copy
// with 20 scattered edits (the fast comparison), and the literal reference on a smaller pair of
// the same kind where it finishes in reasonable time, with the fast one on that pair too for the
// ratio; the literal one on the 100 KB pair as well, once. Run with --benchmark_repetitions=N for
// stable medians.

#include "difference/KWTextComparison.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

// Feature code as designers write it: lookups of substitutions and positioning lines, classes.
std::u16string featureCode(size_t units) {
  std::mt19937 random(11);
  const char16_t* glyphs[] = {u"a", u"b", u"c", u"e", u"f", u"i",   u"l",   u"o",   u"s",  u"t",
                              u"A", u"T", u"V", u"W", u"Y", u"f_i", u"f_l", u"one", u"two"};
  auto glyph = [&] { return std::u16string(glyphs[random() % std::size(glyphs)]); };
  std::u16string text;
  for (int lookup = 0; text.size() < units; ++lookup) {
    text += u"lookup rule" + std::u16string(1, u'A' + lookup % 26) + u"_" +
            std::u16string(1, u'0' + lookup % 10) + u" {\n";
    for (int line = 0; line < 12; ++line) {
      if (random() % 2)
        text += u"    sub " + glyph() + u" " + glyph() + u" by " + glyph() + u";\n";
      else
        text += u"    pos " + glyph() + u" " + glyph() + u" -" +
                std::u16string(1, u'1' + random() % 9) + u"0;\n";
    }
    text += u"} rule" + std::u16string(1, u'A' + lookup % 26) + u";\n\n";
    if (lookup % 7 == 0)
      text += u"@class" + std::u16string(1, u'A' + lookup % 26) + u" = [A B C D E F G];\n";
  }
  text.resize(units);
  return text;
}

std::u16string withScatteredEdits(std::u16string text, int edits) {
  std::mt19937 random(3);
  const size_t stride = text.size() / size_t(edits);
  for (int e = edits - 1; e >= 0; --e) {
    size_t position = size_t(e) * stride + random() % (stride / 2);
    switch (e % 3) {
    case 0:
      text.insert(position, u"    sub x y by z;\n");
      break;
    case 1:
      text.erase(position, 12);
      break;
    default:
      text.replace(position, 4, u"-80");
    }
  }
  return text;
}

void compare(benchmark::State& state, size_t units, bool literal) {
  const std::u16string first = featureCode(units);
  const std::u16string second = withScatteredEdits(first, 20);
  size_t sections = 0;
  for (auto _ : state) {
    auto result =
        literal ? kw::kwCompareTextsLiteral(first, second) : kw::kwCompareTexts(first, second);
    sections = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["sections"] = double(sections);
}

} // namespace

BENCHMARK_CAPTURE(compare, fast_100KB, 100 * 1024, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compare, fast_20KB, 20 * 1024, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compare, literal_20KB, 20 * 1024, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Tens of seconds: the same pair as fast_100KB.
BENCHMARK_CAPTURE(compare, literal_100KB, 100 * 1024, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
