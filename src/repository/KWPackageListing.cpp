#include "repository/KWPackageListing.h"

#include <map>
#include <set>

namespace kw {

std::optional<std::string> KWPackageContaining(const std::string& path) {
  static constexpr std::string_view extension = ".kernwrightpackage";
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (std::string_view(path).substr(0, slash).ends_with(extension) && slash + 1 < path.size())
      return path.substr(0, slash);
  return std::nullopt;
}

namespace {

struct PackageChange {
  size_t position = 0; // in the joined list
  bool allUntracked = true;
  bool conflicted = false; // a file of the package is unmerged
  std::set<std::string> renamedFrom;
};

} // namespace

std::vector<KWGitDelta>
KWJoinPackageDeltas(std::vector<KWGitDelta> deltas,
                    const std::function<bool(const std::string& package)>& inHEAD,
                    const std::function<bool(const std::string& package)>& inWorkingCopy) {
  std::vector<KWGitDelta> joined;
  joined.reserve(deltas.size());
  std::map<std::string, PackageChange> packages;
  auto changeOf = [&](const std::string& package) -> PackageChange& {
    auto [found, isNew] = packages.try_emplace(package);
    if (isNew) {
      found->second.position = joined.size();
      joined.push_back({package, package, KWGitDeltaModified});
    }
    return found->second;
  };
  for (KWGitDelta& delta : deltas) {
    if (delta.submodule) {
      joined.push_back(std::move(delta));
      continue;
    }
    const bool deleted = delta.type == KWGitDeltaDeleted;
    std::optional<std::string> package =
        KWPackageContaining(deleted ? delta.oldPath : delta.newPath);
    std::optional<std::string> from =
        delta.oldPath != delta.newPath ? KWPackageContaining(delta.oldPath) : package;
    if (!package && !from) {
      joined.push_back(std::move(delta));
      continue;
    }
    // A file moved into, out of or between packages: each side changes on its own.
    if (from != package) {
      if (from)
        changeOf(*from).allUntracked = false;
      else
        joined.push_back({delta.oldPath, delta.oldPath, KWGitDeltaDeleted});
      if (!package) {
        joined.push_back({delta.newPath, delta.newPath, KWGitDeltaAdded});
        continue;
      }
    }
    PackageChange& change = changeOf(*package);
    change.allUntracked = change.allUntracked && delta.type == KWGitDeltaUntracked;
    change.conflicted = change.conflicted || delta.type == KWGitDeltaConflicted;
    if (from && *from != *package)
      change.renamedFrom.insert(*from);
  }

  std::set<std::string> absorbed;
  for (auto& [package, change] : packages) {
    KWGitDelta& delta = joined[change.position];
    if (!inHEAD(package)) {
      // Files that moved together from one package that is gone: the package was renamed, and
      // what is left of the old one (files too changed to pair) is part of the move.
      if (change.renamedFrom.size() == 1 && !inWorkingCopy(*change.renamedFrom.begin()) &&
          inWorkingCopy(package)) {
        delta.type = KWGitDeltaRenamed;
        delta.oldPath = *change.renamedFrom.begin();
        absorbed.insert(delta.oldPath);
      } else {
        delta.type = change.allUntracked ? KWGitDeltaUntracked : KWGitDeltaAdded;
      }
    } else if (!inWorkingCopy(package)) {
      delta.type = KWGitDeltaDeleted;
    } else if (change.conflicted) {
      // One font: unmerged while any of its files is.
      delta.type = KWGitDeltaConflicted;
    }
  }
  if (!absorbed.empty())
    std::erase_if(joined, [&](const KWGitDelta& delta) {
      return delta.type == KWGitDeltaDeleted && delta.oldPath == delta.newPath &&
             packages.count(delta.oldPath) && absorbed.count(delta.oldPath);
    });
  return joined;
}

} // namespace kw
