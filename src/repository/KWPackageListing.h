#pragma once
// A changed `.kernwrightpackage` folder is one font: the changes of the files inside it are
// listed as one change of the package, whose kind follows from the package as a whole.

#include "repository/KWGitDelta.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw {

// The package folder `path` lies in ("A.kernwrightpackage" for "A.kernwrightpackage/order.json"),
// none when it lies in none.
std::optional<std::string> KWPackageContaining(const std::string& path);

// Replaces the deltas of files inside packages with one delta per package, at the place of its
// first file: added (untracked when every file is) when HEAD has no such package, deleted when
// the working copy has none, renamed when its files moved together from a package that is gone,
// modified otherwise. Other deltas stay as they are.
std::vector<KWGitDelta>
KWJoinPackageDeltas(std::vector<KWGitDelta> deltas,
                    const std::function<bool(const std::string& package)>& inHEAD,
                    const std::function<bool(const std::string& package)>& inWorkingCopy);

} // namespace kw
