/*
 * Works out which glyph files of a package differ from HEAD and reads just those into a font. Both
 * KWChangedPackageScope overloads first require HEAD to have a package at the path. They then hand
 * a list of differing paths to scopeOfChangedPaths, which gives none as soon as a font-wide file
 * differs and otherwise orders the differing glyph files by the working copy's order.json.
 * KWReadPackageScope reads fontinfo, the scope's glyph files in that order and then kerning from
 * any KWPackageSource; the memory and folder overloads only wrap a source around that call.
 */
#include "repository/KWPackageScope.h"

#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWAtomicFile.h"
#include "model/format/KWFontFormat.h"
#include "model/format/KWFontPackage.h"
#include "repository/KWGitHandles.h"
#include "repository/KWListedChanges.h"
#include "repository/KWRepositorySupport.h"
#include "repository/KWRevisionPackage.h"

#include <algorithm>
#include <cerrno>
#include <simdjson.h>
#include <unordered_map>

namespace kw {
namespace {

// The font-wide files of every package; a difference in any one of them makes the whole package be
// read.
constexpr std::string_view kFontInfoFile = "fontinfo.json";
constexpr std::string_view kOrderFile = "order.json";
constexpr std::string_view kKerningFile = "kerning.json";
constexpr std::string_view kGlyphsPrefix = "glyphs/";

// The names order.json lists, read from the working copy; none when it cannot be read as a
// list of names (the whole package is read then, and says why).
std::optional<std::vector<std::string>> glyphOrder(const std::string& folder) {
  std::string bytes;
  if (!KWReadWholeFile(folder + "/" + std::string(kOrderFile), bytes, nullptr))
    return std::nullopt;
  // Validated whole, as the package reader would before trusting it.
  simdjson::dom::parser parser;
  simdjson::dom::array array;
  // A parse error, or a top-level value other than an array, ends here with none, as does any
  // element below that is not a string.
  if (parser.parse(bytes).get_array().get(array))
    return std::nullopt;
  std::vector<std::string> names;
  names.reserve(array.size());
  for (simdjson::dom::element element : array) {
    std::string_view name;
    if (element.get_string().get(name))
      return std::nullopt;
    names.emplace_back(name);
  }
  return names;
}

} // namespace

// The font-wide files followed by the scope's glyph parts, so even an empty scope names three
// files.
std::vector<std::string> KWPackageScope::parts() const {
  std::vector<std::string> all{std::string(kFontInfoFile), std::string(kOrderFile),
                               std::string(kKerningFile)};
  all.insert(all.end(), glyphParts.begin(), glyphParts.end());
  return all;
}

namespace {

// The scope from the paths found differing from HEAD; `outside` says whether paths outside the
// package may appear among them (and are passed over) or mean the comparison is not the
// package's alone.
std::optional<KWPackageScope> scopeOfChangedPaths(git_repository* repository,
                                                  const std::string& path,
                                                  const std::vector<std::string>& paths,
                                                  bool outside) {
  const std::string prefix = path + "/";
  std::vector<std::string> changed;
  for (const std::string& file : paths) {
    std::string_view inPackage(file);
    // The match is on the folder name plus a slash, so "A.kernwrightpackage2/x" is not taken as
    // lying inside "A.kernwrightpackage".
    if (!inPackage.starts_with(prefix)) {
      if (outside)
        continue;
      return std::nullopt;
    }
    inPackage.remove_prefix(prefix.size());
    // A changed font-wide file forces a whole read even when glyph files changed as well.
    if (inPackage == kFontInfoFile || inPackage == kOrderFile || inPackage == kKerningFile)
      return std::nullopt;
    // Files inside the package that are not glyph parts are passed over. Only a repeat of the
    // previous path is dropped here; a later repeat still collapses into one entry when
    // `positions` is built, since the map keeps one entry per part.
    if (KWIsPackageGlyphPart(inPackage) && (changed.empty() || changed.back() != inPackage))
      changed.emplace_back(inPackage);
  }

  // Unchanged, the order is HEAD's too; every differing glyph file must be one it lists.
  const char* workdir = git_repository_workdir(repository);
  if (!workdir)
    return std::nullopt;
  // libgit2's working-directory path ends in a slash, so it is joined to the package path without
  // adding one.
  std::optional<std::vector<std::string>> order = glyphOrder(workdir + path);
  if (!order)
    return std::nullopt;
  std::unordered_map<std::string, size_t> positions;
  positions.reserve(changed.size());
  // SIZE_MAX marks a part whose place in the order has not been found yet.
  for (const std::string& part : changed)
    positions.emplace(part, SIZE_MAX);
  size_t found = 0;
  // The loop stops as soon as every part is placed. When several order entries give the same file
  // name, only the first one's position is taken, so `found` counts each part once.
  for (size_t i = 0; i < order->size() && found < positions.size(); ++i) {
    const std::string part = std::string(kGlyphsPrefix) + KWGlyphFileName((*order)[i]) + ".json";
    if (auto at = positions.find(part); at != positions.end() && at->second == SIZE_MAX) {
      at->second = i;
      ++found;
    }
  }
  // A differing glyph file that the order never names, such as the file of a deleted glyph, means
  // the package must be read whole.
  if (found != positions.size())
    return std::nullopt;
  std::vector<std::pair<size_t, std::string>> sorted;
  sorted.reserve(positions.size());
  for (auto& [part, position] : positions)
    sorted.emplace_back(position, part);
  // Sorting by position puts the parts in glyph order. Example: with order ["A", "B", "C"] and the
  // files of C and A differing, the positions are 2 and 0, so glyphParts lists A's file before C's
  // and glyphNames is ["A", "C"].
  std::sort(sorted.begin(), sorted.end());
  KWPackageScope scope;
  for (auto& [position, part] : sorted) {
    scope.glyphParts.push_back(std::move(part));
    scope.glyphNames.push_back((*order)[position]);
  }
  return scope;
}

} // namespace

std::optional<KWPackageScope> KWChangedPackageScope(git_repository* repository,
                                                    const std::string& path) {
  detail::ensureLibgit2();
  // Without a package at `path` in HEAD there is nothing to compare glyph by glyph.
  std::optional<git_oid> treeId = KWHEADPackageTree(repository, path);
  if (!treeId)
    return std::nullopt;
  git_object* raw = nullptr;
  // The diff starts from HEAD's whole tree; the pathspec below narrows it to the package.
  if (git_revparse_single(&raw, repository, "HEAD^{tree}") < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitObjectHandle headTree(raw);

  // HEAD against the working copy through the index, as `git status` compares them: a file
  // whose stat data the index still holds is not read. Only the package's own files: its path
  // is taken literally, never as a pattern.
  std::string packagePath = path;
  // The pathspec takes non-const char pointers, hence the local copy, which must live until the
  // diff call returns.
  char* limit = packagePath.data();
  git_diff_options options;
  git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  // Untracked folders are recursed, so a new glyph file shows up under its own path rather than as
  // its folder, and it then meets the order check.
  options.flags = GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS |
                  GIT_DIFF_DISABLE_PATHSPEC_MATCH;
  options.pathspec = {&limit, 1};
  git_diff* diff = nullptr;
  if (git_diff_tree_to_workdir_with_index(&diff, repository, reinterpret_cast<git_tree*>(raw),
                                          &options) < 0) {
    git_error_clear();
    return std::nullopt;
  }
  KWGitDiffHandle owned(diff);
  // The pathspec should leave only the package's paths, so any other path ends in none here
  // instead of being skipped.
  return scopeOfChangedPaths(repository, path, KWDifferingPaths(diff), false);
}

std::optional<KWPackageScope> KWChangedPackageScope(git_repository* repository,
                                                    const std::string& path,
                                                    const std::vector<std::string>& changedPaths) {
  detail::ensureLibgit2();
  // These paths come from a comparison of the whole repository, hence `true`, which skips paths in
  // other folders.
  if (!KWHEADPackageTree(repository, path))
    return std::nullopt;
  return scopeOfChangedPaths(repository, path, changedPaths, true);
}

std::shared_ptr<KWFont> KWReadPackageScope(KWPackageSource& source, const KWPackageScope& scope,
                                           KWError* error) {
  auto font = std::make_shared<KWFont>();
  // Every part adds to the same font: font-wide data first, then the glyphs, then the kerning.
  if (!KWReadPackagePart(source, std::string(kFontInfoFile), *font, error))
    return nullptr;
  for (size_t i = 0; i < scope.glyphParts.size(); ++i) {
    // The glyph a part adds is expected at the index equal to the glyph count before the read; a
    // part that adds none leaves `glyph` null and fails the name check, with an empty name in the
    // message.
    const size_t before = font->countOfDazura();
    if (!KWReadPackagePart(source, scope.glyphParts[i], *font, error))
      return nullptr;
    std::shared_ptr<KWGlyph> glyph =
        font->countOfDazura() > before ? font->glyphAtIndex(before) : nullptr;
    if (!glyph || glyph->name() != scope.glyphNames[i]) {
      kwSetError(error, KWFontFormatErrorDomain, KWFontFormatErrorReference,
                 source.nameOf(scope.glyphParts[i]) + ":1:1: the file holds glyph \"" +
                     (glyph ? glyph->name() : std::string()) + "\", not \"" + scope.glyphNames[i] +
                     "\"",
                 "a glyph file holds another glyph");
      return nullptr;
    }
  }
  if (!KWReadPackagePart(source, std::string(kKerningFile), *font, error))
    return nullptr;
  return font;
}

std::shared_ptr<KWFont> KWReadPackageScope(const std::vector<KWPackageFile>& files,
                                           const std::string& name, const KWPackageScope& scope,
                                           KWError* error) {
  KWMemoryPackageSource source(files, name);
  return KWReadPackageScope(source, scope, error);
}

std::shared_ptr<KWFont> KWReadPackageScopeFromFolder(const std::string& folder,
                                                     const KWPackageScope& scope, KWError* error) {
  KWFolderPackageSource source(folder);
  return KWReadPackageScope(source, scope, error);
}

} // namespace kw
