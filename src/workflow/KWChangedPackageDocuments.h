#pragma once
// Both versions of a package whose glyph files alone differ from HEAD, read as those glyphs
// (KWPackageScope): a one-glyph change reads one glyph file on each side, not the package.
// Their comparison lists the rows of the whole packages', and their merged font commits only
// the differing files.

#include "repository/KWRepository.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kw {

class KWDocument;

struct KWChangedPackageDocuments {
  std::shared_ptr<KWDocument> workingCopy;
  std::shared_ptr<KWDocument> head;
  // Names the scope, so that the commit writes only its files.
  KWFileCommitBase commitBase;
};

// The two documents of the package at `relativePath` (`folder` on disk). None when it has to be
// read whole: something besides glyph files differs, or either side cannot be read this way (the
// whole read then says why).
std::optional<KWChangedPackageDocuments>
KWLoadChangedPackageDocuments(KWRepository& repository, const std::filesystem::path& folder,
                              const std::string& relativePath);

} // namespace kw
