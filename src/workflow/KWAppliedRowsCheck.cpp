#include "workflow/KWAppliedRowsCheck.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceGlyphOrder.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWDifferenceMasterOrder.h"
#include "difference/KWDifferenceMasterPresence.h"
#include "difference/KWDifferenceShape.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"
#include "workflow/KWDifferenceRows.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kw {
namespace {

// Which row a change is, once per side: the objects it belongs to on that side (a glyph, a
// master, a kerning pair's glyphs) and its title. Titles of glyphs and masters change when a
// rename is applied and positions move as other changes of a list are applied, while the side
// the operation does not write to keeps its objects; so a row is the same row before and after
// when either side's identity is the same. Absent where the row has nothing on that side.
struct Identity {
  std::optional<std::string> left, right;
};

// A change, how the user knows it, and what it shows.
struct Change {
  const KWDifferenceBase* node;
  Identity identity;
  std::string values;
  std::string name;
};

bool isChange(const KWDifferenceBase& node) {
  auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return leaf && leaf->change() != KWChangeCopy && node.type() != KWDifferenceTypeInformational;
}

bool isLeaf(const KWDifferenceBase& node) {
  return !node.children() || node.children()->empty();
}

std::string pointerText(const void* p) {
  return std::to_string(reinterpret_cast<uintptr_t>(p));
}

std::optional<std::string> objectText(const Value& value) {
  if (const KWObjectRef& object = value.objectValue())
    return pointerText(object.get());
  return std::nullopt;
}

// The master a master group stands for on one side: the first master its rows name there. A
// master one version lacks is told by its id: the only side that has it may be the one written,
// which is read back as new objects, and no row of another master changes that id.
std::optional<std::string> masterOf(const KWDifferenceBase& node, bool left) {
  if (auto* presence = dynamic_cast<const KWDifferenceMasterPresence*>(&node)) {
    auto master = (left ? presence->leftValue() : presence->rightValue()).objectAs<KWFontMaster>();
    return master ? std::optional<std::string>("id " + master->id) : std::nullopt;
  }
  if (auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node)) {
    const Value& object = left ? keyValue->leftObject() : keyValue->rightObject();
    if (object.objectAs<KWFontMaster>())
      return objectText(object);
  }
  if (node.children())
    for (const KWDifferenceRef& child : *node.children())
      if (child)
        if (std::optional<std::string> master = masterOf(*child, left))
          return master;
  return std::nullopt;
}

// The token a group on the path contributes on one side; absent when the side lacks it.
std::optional<std::string> groupToken(const KWDifferenceBase& group, size_t depth, bool left) {
  const Value& glyph = left ? group.leftValue() : group.rightValue();
  if (group.type() == KWDifferenceTypeGlyph && glyph.objectAs<KWGlyph>())
    return "glyph " + pointerText(glyph.objectValue().get());
  if (group.type() == KWDifferenceTypeGlyph && depth == 1)
    // A glyph one version lacks: its group is titled with its name, which nothing renames.
    return "glyph " + group.title().value_or("");
  if (depth == 0 && group.rowKind() == KWRowKind::masterRoot) {
    std::optional<std::string> master = masterOf(group, left);
    return master ? std::optional<std::string>("master " + *master) : std::nullopt;
  }
  return group.title().value_or("");
}

std::optional<std::string> kerningSide(const KWDifferenceKerning& pair, bool left) {
  std::optional<std::string> master = objectText(left ? pair.leftObject() : pair.rightObject());
  if (!master)
    return std::nullopt;
  auto key = [&](bool first) {
    if (const std::shared_ptr<KWGlyph>& glyph = pair.glyph(left, first))
      return "glyph " + pointerText(glyph.get());
    return "name " + (first ? pair.firstName() : pair.secondName());
  };
  return "pair " + std::to_string(pair.direction()) + " " + *master + " " + key(true) + " / " +
         key(false);
}

// The root and the glyph-level entry place a change; deeper groups are positions or carry the
// names of masters, so the change's own title says the rest.
Identity identityOf(const std::vector<const KWDifferenceBase*>& path) {
  const KWDifferenceBase& leaf = *path.back();
  Identity identity;
  for (bool left : {true, false}) {
    std::optional<std::string>& side = left ? identity.left : identity.right;
    if (auto* pair = dynamic_cast<const KWDifferenceKerning*>(&leaf)) {
      side = kerningSide(*pair, left);
      continue;
    }
    std::string text;
    bool present = true;
    for (size_t i = 0; i + 1 < path.size() && i < 2 && present; ++i) {
      std::optional<std::string> token = groupToken(*path[i], i, left);
      present = token.has_value();
      text += token.value_or("") + " / ";
    }
    if (present)
      side = text + leaf.title().value_or("") + " " + leaf.key().value_or("");
  }
  return identity;
}

// What a change shows: its kind and both values. The glyph order row stands for the whole
// order; it names the stretch from the first to the last moved glyph, which takes in a chosen
// new glyph that lands inside it, so it is the same row as long as it is there. The master
// order row names the masters, which a chosen name or master row renames or adds to. A glyph
// one side lacks holds the first masters that pair, which a chosen master row can change; the
// row is the glyph's as long as one side lacks it.
std::string valuesOf(const KWDifferenceBase& node) {
  if (dynamic_cast<const KWDifferenceGlyphOrder*>(&node) ||
      dynamic_cast<const KWDifferenceMasterOrder*>(&node))
    return "order";
  if (dynamic_cast<const KWDifferenceShape*>(&node))
    return "glyph " + std::to_string(static_cast<const KWDifferenceKeyValue&>(node).change());
  const auto& leaf = static_cast<const KWDifferenceKeyValue&>(node);
  return std::to_string(leaf.change()) + " " + leaf.leftValueDisplayString().value_or("") + " | " +
         leaf.rightValueDisplayString().value_or("");
}

std::vector<Change> changesOf(const KWDifferenceList& roots, bool numbered) {
  std::unordered_map<const KWDifferenceBase*, const KWDifferenceRow*> rowOfNode;
  KWDifferenceRows rows(roots);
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
        // Rows of the comparison after applying were never shown: their numbers would point at
        // other rows of the listing the user has.
        name = found->second->titlePath +
               (numbered ? " (row " + std::to_string(found->second->number) + ")" : " (new)");
      changes.push_back({node.get(), identityOf(path), valuesOf(*node), std::move(name)});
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

// The changes after applying, found by either side's identity.
class AfterChanges {
public:
  explicit AfterChanges(const std::vector<Change>& changes) : changes_(changes) {
    used_.assign(changes.size(), false);
    for (size_t i = 0; i < changes.size(); ++i) {
      if (changes[i].identity.left)
        byLeft_[*changes[i].identity.left].push_back(i);
      if (changes[i].identity.right)
        byRight_[*changes[i].identity.right].push_back(i);
    }
  }

  // Takes an unused change that is the same row as `change`, showing the same values when
  // `sameValues`; false when there is none.
  bool take(const Change& change, bool sameValues) {
    for (bool left : {true, false}) {
      const std::optional<std::string>& id = left ? change.identity.left : change.identity.right;
      const auto& index = left ? byLeft_ : byRight_;
      auto found = id ? index.find(*id) : index.end();
      if (found == index.end())
        continue;
      for (size_t i : found->second)
        if (!used_[i] && (!sameValues || changes_[i].values == change.values)) {
          used_[i] = true;
          return true;
        }
    }
    return false;
  }

  std::vector<const Change*> unused() const {
    std::vector<const Change*> out;
    for (size_t i = 0; i < changes_.size(); ++i)
      if (!used_[i])
        out.push_back(&changes_[i]);
    return out;
  }

private:
  const std::vector<Change>& changes_;
  std::vector<bool> used_;
  std::unordered_map<std::string, std::vector<size_t>> byLeft_, byRight_;
};

std::string listOf(const std::vector<const Change*>& changes) {
  constexpr size_t kShown = 5;
  std::string text;
  for (size_t i = 0; i < changes.size() && i < kShown; ++i)
    text += (i ? ", " : "") + changes[i]->name;
  if (changes.size() > kShown)
    text += " and " + std::to_string(changes.size() - kShown) + " more";
  return text;
}

// The names of the glyphs that chosen rows add or remove whole.
std::unordered_set<std::string>
wholeGlyphNames(const std::unordered_set<const KWDifferenceBase*>& leaves) {
  std::unordered_set<std::string> names;
  for (const KWDifferenceBase* leaf : leaves)
    if (dynamic_cast<const KWDifferenceShape*>(leaf) && leaf->key())
      names.insert(*leaf->key());
  return names;
}

// Whether `change` is a kerning pair of a glyph that a chosen row took out of its font: its
// pairs went with it (left behind they would belong to the next glyph given its key).
bool followsGlyphRemoval(const Change& change, const std::unordered_set<std::string>& removed) {
  auto* pair = dynamic_cast<const KWDifferenceKerning*>(change.node);
  if (!pair || removed.empty())
    return false;
  for (bool left : {true, false})
    for (bool first : {true, false})
      if (const std::shared_ptr<KWGlyph>& glyph = pair->glyph(left, first))
        if (!glyph->font() && removed.count(glyph->name()))
          return true;
  return false;
}

bool namesKerning(const std::vector<const Change*>& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const Change* change) {
    return dynamic_cast<const KWDifferenceKerning*>(change->node) != nullptr;
  });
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
  auto applied = [&](const Change& change) { return !chosen || appliedLeaves.count(change.node); };

  const std::vector<Change> beforeChanges = changesOf(before, true);
  const std::vector<Change> afterChanges = changesOf(after, false);
  AfterChanges remaining(afterChanges);

  // Rows not applied must all still be there as they were; rows applied must be gone. Exact
  // matches first, so that a row whose values changed is not taken for another one's.
  std::vector<bool> kept(beforeChanges.size(), false);
  for (size_t i = 0; i < beforeChanges.size(); ++i)
    if (!applied(beforeChanges[i]))
      kept[i] = remaining.take(beforeChanges[i], true);
  std::vector<const Change*> notApplied;
  if (chosen)
    for (const Change& change : beforeChanges)
      if (applied(change) && remaining.take(change, true))
        notApplied.push_back(&change);
  // Unknown applied rows may or may not be gone; only rows that were not there before count.
  if (!chosen)
    for (const Change& change : beforeChanges)
      remaining.take(change, true);
  // A row not applied that is still there with other values changed: listed once, as the row
  // the user saw. Kerning rows of a glyph whose removal was chosen changed as they had to.
  const std::unordered_set<std::string> removed = wholeGlyphNames(appliedLeaves);
  std::vector<const Change*> affected;
  for (size_t i = 0; i < beforeChanges.size(); ++i)
    if (!applied(beforeChanges[i]) && !kept[i]) {
      remaining.take(beforeChanges[i], false);
      if (!followsGlyphRemoval(beforeChanges[i], removed))
        affected.push_back(&beforeChanges[i]);
    }
  for (const Change* change : remaining.unused())
    affected.push_back(change);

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
  if (!affected.empty()) {
    kwSetError(&error, KWAppliedRowsErrorDomain, KWAppliedRowsErrorOtherChanges,
               "Applying the chosen changes would also change rows that were not chosen: " +
                   listOf(affected) + "; nothing was " + action + ".",
               std::string("Choose those rows as well, or apply the changes one at a time.") +
                   (namesKerning(affected) ? " The kerning pairs of a glyph that is removed go "
                                             "with it and need not be chosen."
                                           : ""));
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
