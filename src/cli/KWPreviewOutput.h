#pragma once
// What the picture commands (preview, report) share: the two fonts they show, from a repository
// (working copy against HEAD) or from two files, with their comparison; sizes; writing the result.

#include "difference/KWDifferenceBase.h"
#include "model/KWGeometry.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace kw {

class KWFont;
class KWArguments;

struct KWComparedFonts {
  std::shared_ptr<KWFont> left, right; // working copy (or LEFT), HEAD (or RIGHT)
  KWDifferenceList roots;
  std::string leftLabel, rightLabel;
  // Short names of the versions for pictures: "working copy" and "HEAD", or the files' names.
  std::string leftName = "working copy", rightName = "HEAD";
};

// Two font files compared; either may be REV:PATH of the current folder's repository.
KWComparedFonts KWCompareFontFiles(const std::string& leftPath, const std::string& rightPath);
// A font file of the repository that `directory` is in: its working copy against HEAD.
KWComparedFonts KWCompareRepositoryFont(const KWArguments& line, const std::string& path);

// "--width" / "--height" as a positive number of view units, else `fallback`.
double KWPictureDimension(const KWArguments& line, const std::string& option, double fallback);

// To the file named by "-o" (replaced atomically), else to `out`.
void KWWriteCommandOutput(const KWArguments& line, const std::string& bytes, std::ostream& out);

} // namespace kw
