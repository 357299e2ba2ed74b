#pragma once
// A `.kernwrightpackage` folder as a revision's tree holds it, read straight from the object
// database with the filters `git checkout` would apply to each of its files, so it reads as the
// same package checked out.

#include "base/KWError.h"

#include <git2.h>
#include <memory>
#include <optional>
#include <string>

namespace kw {

class KWFont;
class KWRepository;
struct KWHEADVersion;
struct KWPackageScope;

// True for a path naming a package folder ("fonts/A.kernwrightpackage", a trailing "/" allowed).
bool KWIsPackagePath(const std::string& path);

// The package `tree` holds, found at `path` of the repository (which picks the filters); errors
// name its parts as `displayName` + "/" + part.
std::shared_ptr<KWFont> KWReadPackageFromTree(git_repository* repository, const git_tree* tree,
                                              const std::string& path,
                                              const std::string& displayName, KWError* error);

// The font "REV:PATH" names: a single file's bytes parsed, or a package read from the tree.
std::shared_ptr<KWFont> KWFontForRevisionPath(git_repository* repository,
                                              const std::string& revisionPath,
                                              KWError* error = nullptr);

// The id of the package tree at `path` in HEAD; none when HEAD has no folder there.
std::optional<git_oid> KWHEADPackageTree(git_repository* repository, const std::string& path);

// The package at `path` in HEAD, as KWReadPackageFromTree reads it. Null (with the error filled)
// when HEAD has no package there or it cannot be read.
std::shared_ptr<KWFont> KWReadHEADPackage(git_repository* repository, const std::string& path,
                                          KWError* error = nullptr);

// The part `scope` names of the package at `path` in HEAD (see KWReadPackageScope).
std::shared_ptr<KWFont> KWReadHEADPackageScope(git_repository* repository, const std::string& path,
                                               const KWPackageScope& scope,
                                               KWError* error = nullptr);

// The package at `path` in HEAD as a HEADVersionOfFile answer: its font in the single-file form
// (canonical text, so it reads as the same font), the HEAD commit and the package's tree id in
// place of a blob id.
std::optional<KWHEADVersion>
KWHEADVersionOfPackage(KWRepository& repository, const std::string& path, KWError* error = nullptr);

} // namespace kw
