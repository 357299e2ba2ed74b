/*
 * Builds the repository outline's tree from a flat list of changed items. Paths are sorted with
 * KWSortFileNames and split into components, and a KWRepositoryDirectory is made for every parent
 * prefix not seen yet. Folders are kept in a map keyed by their joined path, so later items attach
 * to an existing parent, and an item that is itself a directory takes over its path's entry. Roots
 * and children are added in sorted path order.
 */
#include "repository/KWRepositoryTreeBuilder.h"

#include "base/KWLog.h"
#include "repository/KWFileNameOrdering.h"

#include <unordered_map>

namespace kw {
namespace {

// Drops empty components and keeps a leading slash as its own "/" component: "/a//b/" gives "/",
// "a", "b", and an empty path gives none.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> components;
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    components.push_back("/");
    start = 1;
  }
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    if (slash > start)
      components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return components;
}

} // namespace

KWRepositoryTreeBuilder::ItemsByPath
KWRepositoryTreeBuilder::itemsByPathWithItems(const KWRepositoryItemList& items) {
  ItemsByPath map;
  for (const auto& item : items)
    if (item)
      map[item->path()] = item;
  return map;
}

std::vector<std::string>
KWRepositoryTreeBuilder::sortedPathsWithItemsByPath(const ItemsByPath& itemsByPath) {
  std::vector<std::string> paths;
  paths.reserve(itemsByPath.size());
  for (const auto& entry : itemsByPath)
    paths.push_back(entry.first);
  KWSortFileNames(paths);
  return paths;
}

KWRepositoryItemList
KWRepositoryTreeBuilder::treeFromFlatRepositoryItems(const KWRepositoryItemList& items) {
  ItemsByPath itemsByPath = itemsByPathWithItems(items);
  std::vector<std::string> sortedPaths = sortedPathsWithItemsByPath(itemsByPath);
  std::string list = "(";
  for (size_t i = 0; i < sortedPaths.size(); ++i)
    list += (i ? ", " : "") + sortedPaths[i];
  KWLog("+[KWRepositoryTreeBuilder treeFromFlatRepositoryItems:]", "sortedPaths: " + list + ")");

  // A path can stand twice: a staged deletion next to the same file untracked (after
  // `git rm --cached`), as git status lists it.
  // Otherwise the later item of a path wins.
  std::unordered_map<std::string, KWRepositoryItemList> allByPath;
  for (const auto& item : items) {
    if (!item)
      continue;
    KWRepositoryItemList& listed = allByPath[item->path()];
    auto pairs = [&](const KWRepositoryItemRef& earlier) {
      const KWGitDeltaType a = earlier->deltaType(), b = item->deltaType();
      return (a == KWGitDeltaDeleted && b == KWGitDeltaUntracked) ||
             (a == KWGitDeltaUntracked && b == KWGitDeltaDeleted);
    };
    // Only earlier items that form a deleted/untracked pair with this one survive: [untracked]
    // then a deletion gives [deleted, untracked], while a later modified item, or a second
    // deletion, leaves just itself.
    std::erase_if(listed, [&](const KWRepositoryItemRef& earlier) { return !pairs(earlier); });
    listed.insert(item->deltaType() == KWGitDeltaDeleted ? listed.begin() : listed.end(), item);
  }

  KWRepositoryItemList roots;
  std::unordered_map<std::string, std::shared_ptr<KWRepositoryDirectory>> folders;
  for (const std::string& path : sortedPaths)
    for (const KWRepositoryItemRef& item : allByPath[path]) {
      std::vector<std::string> components = splitPath(path);
      // A leading "/" is dropped so an absolute path is placed as if relative; a path of only
      // slashes leaves nothing and is skipped.
      if (!components.empty() && components.front() == "/")
        components.erase(components.begin());
      if (components.empty())
        continue;

      std::string running;
      for (size_t i = 0; i + 1 < components.size(); ++i) {
        std::string parentPath = running;
        running = running.empty() ? components[i] : running + "/" + components[i];
        if (folders.count(running))
          continue;
        auto folder = std::make_shared<KWRepositoryDirectory>();
        folder->setPath(running);
        // An implicit folder takes the delta type and old path of the first item, in sorted order,
        // that needs it.
        folder->setDeltaType(item->deltaType());
        if (item->oldPath())
          folder->setOldPath(item->oldPath());
        folders[running] = folder;
        if (parentPath.empty())
          roots.push_back(folder);
        else
          folders[parentPath]->addChild(folder);
      }
      // A directory item replaces the map entry for its path, so items placed after it under that
      // path become its children.
      if (auto folder = std::dynamic_pointer_cast<KWRepositoryDirectory>(item))
        folders[item->path()] = folder;
      // running now holds the parent's joined path, the key of a folder made or found above.
      if (components.size() == 1)
        roots.push_back(item);
      else
        folders[running]->addChild(item);
    }
  return roots;
}

} // namespace kw
