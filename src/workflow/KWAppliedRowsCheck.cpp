#include "workflow/KWAppliedRowsCheck.h"

#include "difference/KWDifferenceKeyValue.h"
#include "workflow/KWDifferenceRows.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kw {
namespace {

// A change and how the user knows it.
struct Change {
  const KWDifferenceBase* node;
  std::string signature;
  std::string name;
};

bool isChange(const KWDifferenceBase& node) {
  auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return leaf && leaf->change() != KWChangeCopy && node.type() != KWDifferenceTypeInformational;
}

bool isLeaf(const KWDifferenceBase& node) {
  return !node.children() || node.children()->empty();
}

// What a change is, without its position: positions in a list move as other changes of the
// list are applied. The root and the glyph-level entry place it; deeper titles may be positions.
std::string signatureOf(const std::vector<const KWDifferenceBase*>& path) {
  const auto& leaf = static_cast<const KWDifferenceKeyValue&>(*path.back());
  std::string s;
  for (size_t i = 0; i + 1 < path.size() && i < 2; ++i)
    s += path[i]->title().value_or("") + " / ";
  s += leaf.title().value_or("") + " [" + std::to_string(leaf.change()) + "] " +
       leaf.leftValueDisplayString().value_or("") + " | " +
       leaf.rightValueDisplayString().value_or("");
  return s;
}

std::vector<Change> changesOf(const KWDifferenceList& roots) {
  KWDifferenceRows rows(roots);
  std::unordered_map<const KWDifferenceBase*, const KWDifferenceRow*> rowOfNode;
  for (const KWDifferenceRow& row : rows.rows())
    rowOfNode.emplace(row.node.get(), &row);
  std::vector<Change> changes;
  std::vector<const KWDifferenceBase*> path;
  auto walk = [&](auto&& self, const KWDifferenceRef& node) -> void {
    if (!node)
      return;
    path.push_back(node.get());
    if (!isLeaf(*node)) {
      for (const KWDifferenceRef& child : *node->children())
        self(self, child);
    } else if (isChange(*node)) {
      std::string name;
      if (auto found = rowOfNode.find(node.get()); found != rowOfNode.end())
        name = found->second->titlePath + " (row " + std::to_string(found->second->number) + ")";
      changes.push_back({node.get(), signatureOf(path), std::move(name)});
    }
    path.pop_back();
  };
  for (const KWDifferenceRef& root : roots)
    walk(walk, root);
  return changes;
}

void collectLeaves(const KWDifferenceRef& node, std::unordered_set<const KWDifferenceBase*>& out) {
  if (!node)
    return;
  if (isLeaf(*node)) {
    out.insert(node.get());
    return;
  }
  for (const KWDifferenceRef& child : *node->children())
    collectLeaves(child, out);
}

std::string listOf(const std::vector<const Change*>& changes) {
  constexpr size_t kShown = 5;
  std::string text;
  for (size_t i = 0; i < changes.size() && i < kShown; ++i)
    text += (i ? ", " : "") + changes[i]->name;
  if (changes.size() > kShown)
    text += " and " + std::to_string(changes.size() - kShown) + " more";
  return text;
}

} // namespace

std::optional<KWError> KWCheckAppliedRows(const KWDifferenceList& before,
                                          const std::optional<KWDifferenceList>& chosen,
                                          const KWDifferenceList& after,
                                          const std::string& action) {
  std::unordered_set<const KWDifferenceBase*> appliedLeaves;
  if (chosen)
    for (const KWDifferenceRef& node : *chosen)
      collectLeaves(node, appliedLeaves);

  const std::vector<Change> beforeChanges = changesOf(before);
  const std::vector<Change> afterChanges = changesOf(after);
  std::map<std::string, std::vector<const Change*>> remaining;
  for (const Change& change : afterChanges)
    remaining[change.signature].push_back(&change);
  auto take = [&](const std::string& signature) {
    auto found = remaining.find(signature);
    if (found == remaining.end() || found->second.empty())
      return false;
    found->second.pop_back();
    return true;
  };

  // Rows not applied must all still be there; rows applied must be gone.
  std::vector<const Change*> vanished, notApplied;
  for (const Change& change : beforeChanges) {
    const bool applied = !chosen || appliedLeaves.count(change.node);
    if (!applied && !take(change.signature))
      vanished.push_back(&change);
  }
  if (chosen)
    for (const Change& change : beforeChanges)
      if (appliedLeaves.count(change.node) && take(change.signature))
        notApplied.push_back(&change);
  // Unknown applied rows may or may not be gone; only rows that were not there before count.
  if (!chosen)
    for (const Change& change : beforeChanges)
      take(change.signature);
  std::vector<const Change*> appeared;
  for (auto& [signature, changes] : remaining)
    appeared.insert(appeared.end(), changes.begin(), changes.end());

  KWError error;
  if (!notApplied.empty()) {
    kwSetError(&error, KWAppliedRowsErrorDomain, KWAppliedRowsErrorNotApplied,
               std::to_string(notApplied.size()) +
                   (notApplied.size() == 1 ? " chosen change could" : " chosen changes could") +
                   " not be applied: " + listOf(notApplied) + "; nothing was " + action + ".",
               "A change can name something the other version lacks (a kerning pair of a glyph "
               "it does not have): choose it together with what it needs, or leave it out.");
    return error;
  }
  if (!vanished.empty() || !appeared.empty()) {
    std::vector<const Change*> affected = vanished;
    affected.insert(affected.end(), appeared.begin(), appeared.end());
    kwSetError(&error, KWAppliedRowsErrorDomain, KWAppliedRowsErrorOtherChanges,
               "Applying the chosen changes would also change rows that were not chosen: " +
                   listOf(affected) + "; nothing was " + action + ".",
               "Choose those rows as well, or apply the changes one at a time.");
    return error;
  }
  return std::nullopt;
}

KWDifferenceList KWMarkedChanges(const KWDifferenceList& roots) {
  KWDifferenceList marked;
  auto walk = [&](auto&& self, const KWDifferenceRef& node) -> void {
    if (!node || node->markedState() == KWMarkedStateOff)
      return;
    if (isLeaf(*node)) {
      if (node->markedState() == KWMarkedStateOn)
        marked.push_back(node);
      return;
    }
    for (const KWDifferenceRef& child : *node->children())
      self(self, child);
  };
  for (const KWDifferenceRef& root : roots)
    walk(walk, root);
  return marked;
}

} // namespace kw
