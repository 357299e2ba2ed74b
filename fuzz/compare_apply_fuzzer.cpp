// Compares two fonts (the input split at its first NUL byte: working copy, then HEAD) and
// applies every change in both directions. Afterwards the two sides, as written and read back,
// must compare equal: a change that is shown but cannot be committed or discarded would stay
// pending for ever.

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFont.h"
#include "model/format/KWFontFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kw;

std::shared_ptr<KWFont> read(std::string_view text) {
  KWError error;
  return KWFontFromJSON(text, "input", &error);
}

KWDifferenceList compare(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

// The first leaf that still holds a change, described for the crash report; empty when none.
std::string firstChange(const KWDifferenceList& nodes) {
  for (const auto& node : nodes) {
    if (node->children() && !node->children()->empty()) {
      std::string inner = firstChange(*node->children());
      if (!inner.empty())
        return node->title().value_or("") + " / " + inner;
      continue;
    }
    auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(node.get());
    if (leaf && leaf->change() != KWChangeCopy && node->type() != KWDifferenceTypeInformational)
      return leaf->title().value_or("") + ": " + leaf->leftValueDisplayString().value_or("") +
             " | " + leaf->rightValueDisplayString().value_or("");
  }
  return {};
}

// `font` as its file would hold it, read back; a file that cannot be read is a finding.
std::shared_ptr<KWFont> asWritten(const KWFont& font) {
  std::string text;
  KWError error;
  std::shared_ptr<KWFont> written;
  if (KWFontToJSON(font, text, &error))
    written = KWFontFromJSON(text, "written", &error);
  if (!written) {
    std::fprintf(stderr, "a written font does not read back: %s\n",
                 error.localizedDescription.c_str());
    std::abort();
  }
  return written;
}

void applyEverything(const KWDifferenceList& roots, bool commit) {
  for (const auto& root : KWCompareFonts::rootsInApplyOrder(roots)) {
    root->setMarkedState(KWMarkedStateOn);
    if (commit)
      root->useLeftIfMarked();
    else
      root->useRight();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  if (split == std::string_view::npos)
    return 0;
  for (bool commit : {true, false}) {
    auto left = read(input.substr(0, split));
    auto right = read(input.substr(split + 1));
    if (!left || !right)
      return 0;
    applyEverything(compare(*left, *right), commit);
    // Compared as written: memory can hold what a file cannot (two layers under one id).
    left = asWritten(*left);
    right = asWritten(*right);
    std::string left_over = firstChange(compare(*left, *right));
    if (!left_over.empty()) {
      std::fprintf(stderr, "%s everything left a change: %s\n",
                   commit ? "committing" : "discarding", left_over.c_str());
      std::abort();
    }
  }
  return 0;
}
