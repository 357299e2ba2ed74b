#pragma once
// The part of a package that a comparison needs when only glyph files differ from HEAD. Git
// already knows which files those are (the index's stat data and the tree's blob ids); every
// other glyph file holds the same record on both sides and is never read. Both sides are read
// as the font-wide data, the kerning and the differing glyphs alone, in glyph order, so the
// comparison of the two lists exactly the rows of the full one; a commit then writes only those
// glyphs' files and keeps every other entry of HEAD's tree.

#include "base/KWError.h"

#include <git2.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWFont;
class KWPackageSource;

struct KWPackageScope {
  // "glyphs/<file>.json" of every glyph whose file differs from HEAD, in glyph order, and the
  // glyph each must hold.
  std::vector<std::string> glyphParts;
  std::vector<std::string> glyphNames;
  // The files a document of the scope was read from (glyph parts and the font-wide files).
  std::vector<std::string> parts() const;
};

// The scope of the package at `path` of the working copy, compared with the same path in HEAD.
// None when the package has to be read whole: HEAD has no package there, its fontinfo, order
// or kerning file differs, or a differing file is not a glyph the order lists.
std::optional<KWPackageScope> KWChangedPackageScope(git_repository* repository,
                                                    const std::string& path);

// The same from `changedPaths`, the paths a comparison of HEAD, the index and the whole working
// copy just reported (paths outside the package are passed over), without checking the
// working copy again.
std::optional<KWPackageScope> KWChangedPackageScope(git_repository* repository,
                                                    const std::string& path,
                                                    const std::vector<std::string>& changedPaths);

// The font-wide data, the kerning and the glyphs of `scope` from `source`. Null with the error
// filled when a file is missing or damaged or a glyph file holds another glyph.
std::shared_ptr<KWFont> KWReadPackageScope(KWPackageSource& source, const KWPackageScope& scope,
                                           KWError* error);

// The same from package files held in memory, named in errors as parts of `name`.
struct KWPackageFile;
std::shared_ptr<KWFont> KWReadPackageScope(const std::vector<KWPackageFile>& files,
                                           const std::string& name, const KWPackageScope& scope,
                                           KWError* error);

// The same from the package folder `folder` on disk.
std::shared_ptr<KWFont> KWReadPackageScopeFromFolder(const std::string& folder,
                                                     const KWPackageScope& scope, KWError* error);

} // namespace kw
