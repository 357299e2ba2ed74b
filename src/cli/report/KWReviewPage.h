#pragma once
// The review page of two compared fonts: one self-contained HTML document (also well-formed XML,
// so tools can read it) with a summary, a labelled picture and a caption per changed glyph, every
// changed kerning pair with its master and both values, and the difference tree as `diff` lists it.

#include <string>

namespace kw {

struct KWComparedFonts;

std::string KWReviewPageHTML(const KWComparedFonts& compared);

} // namespace kw
