#pragma once
// A row of a difference outline by what it is rather than where it is: the titles on the way to
// it, each with how many earlier siblings share that title (masters may share one). A refresh
// builds a new tree in which rows above a chosen one may have appeared or gone; the identity
// finds the chosen row again, where an index path would land on a neighbour.

#include "difference/KWDifferenceBase.h"
#include "workflow/KWChangedFilesView.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

using KWRowIdentity = std::vector<std::pair<std::string, size_t>>;

// None when the path leads to no node.
std::optional<KWRowIdentity> KWRowIdentityForIndexPath(const KWDifferenceList& roots,
                                                       const KWIndexPath& path);
// None when no node has that identity.
std::optional<KWIndexPath> KWIndexPathForRowIdentity(const KWDifferenceList& roots,
                                                     const KWRowIdentity& identity);
// Where `node` itself sits in the tree (depth first); none when it is not in it.
std::optional<KWIndexPath> KWIndexPathOfNode(const KWDifferenceList& roots,
                                             const KWDifferenceBase* node);

} // namespace kw
