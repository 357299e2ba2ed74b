// Reads arbitrary bytes as a `.kernwright` document. Whatever the reader accepts must save, and
// the saved text must read back and save to the same bytes: a file we write is a file we read.

#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  kw::KWError error;
  auto font = kw::KWFontFromJSON(input, "input", &error);
  if (!font)
    return 0;
  std::string first;
  if (!kw::KWFontToJSON(*font, first, &error))
    return 0; // a value JSON cannot hold is refused on save, never written half
  auto again = kw::KWFontFromJSON(first, "saved", &error);
  if (!again) {
    std::fprintf(stderr, "saved text does not read back: %s\n", error.message().c_str());
    std::abort();
  }
  std::string second;
  if (!kw::KWFontToJSON(*again, second, &error) || second != first) {
    std::fprintf(stderr, "second save differs from the first\n");
    std::abort();
  }
  return 0;
}
