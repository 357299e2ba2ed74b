/*
 * Turns difference nodes into the parts of a view row: a change category, a label and a one-line
 * detail. KWRowChangeOf classifies leaves by row kind and change code and groups by their
 * descendants, and summary counts those categories to form a group's detail. Labels start from
 * KWRowTitle, then add the kerning master and any glyph rename. Throughout, the left side is
 * treated as the newer one: a value present only on the left is "added".
 */
#include "difference/KWDifferenceRowTitles.h"

#include "base/KWLocalization.h"
#include "difference/KWDifferenceKerning.h"
#include "difference/KWModelSemantics.h"
#include "model/KWFontMaster.h"
#include "model/KWGlyph.h"

#include <cctype>

namespace kw {

namespace {

// A null children pointer and an empty list both count as a leaf.
bool hasChildren(const KWDifferenceBase& node) {
  return node.children() && !node.children()->empty();
}

// Presence rows are decided by row kind before any change code is read; nodes that are not
// key/value nodes are context.
KWRowChange leafChange(const KWDifferenceBase& node) {
  if (node.rowKind() == KWRowKind::missingInLeft)
    return KWRowChange::removed;
  if (node.rowKind() == KWRowKind::missingInRight)
    return KWRowChange::added;
  auto* keyValue = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  if (!keyValue)
    return KWRowChange::context; // informational lines
  // With the left side as the newer one, KWChangeInsert (left value absent) reads as removed and
  // KWChangeDelete (right value absent) reads as added.
  switch (keyValue->change()) {
  case KWChangeInsert:
    return KWRowChange::removed;
  case KWChangeDelete:
    return KWRowChange::added;
  case KWChangeChange:
  case KWChangeMissingGlyph:
    // A value on one side only is an addition or a removal, whatever the comparer called it.
    if (node.leftValue().isAbsent() && node.rightValue().isPresent())
      return KWRowChange::removed;
    if (node.rightValue().isAbsent() && node.leftValue().isPresent())
      return KWRowChange::added;
    return KWRowChange::changed;
  default:
    return KWRowChange::context;
  }
}

// The noun a group's children are counted in: "nodes" for "Nodes", "glyphs" for the glyph list.
std::optional<std::string> childNoun(const KWDifferenceBase& group) {
  // A title qualifies only if it has at least 3 characters, all letters, ending in "s": "Nodes"
  // gives "nodes", while a title with a space or digit gives none.
  if (group.rowKind() == KWRowKind::dazuraRoot)
    return "glyphs";
  if (KWRowKindIsKerningRoot(group.rowKind()))
    return "pairs";
  const std::string title = group.title().value_or("");
  if (title.size() < 3 || title.back() != 's')
    return std::nullopt;
  for (char c : title)
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return std::nullopt;
  std::string noun = title;
  for (char& c : noun)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return noun;
}

// Worked examples: "classes" gives "class", "branches" gives "branch", "entries" gives "entry",
// and "pairs" gives "pair".
std::string singular(const std::string& noun) {
  if (noun.ends_with("sses") || noun.ends_with("ches") || noun.ends_with("shes"))
    return noun.substr(0, noun.size() - 2);
  if (noun.ends_with("ies"))
    return noun.substr(0, noun.size() - 3) + "y";
  return noun.substr(0, noun.size() - 1);
}

// The presence row of a glyph or master that one side lacks, when it is the group's only child.
const KWDifferenceBase* onlyPresenceRow(const KWDifferenceBase& group) {
  if (group.children()->size() != 1)
    return nullptr;
  const KWDifferenceBase& child = *group.children()->front();
  return KWRowKindIsSentinel(child.rowKind()) ? &child : nullptr;
}

// "KWFeature" is a class name, not a title: "Feature aalt" names the object.
std::optional<std::string> classTitle(const KWDifferenceBase& node, const std::string& title) {
  // The title must be "KW", then an uppercase letter, then alphanumerics only. The prefix is
  // dropped and the shown value up to its first colon is appended, preferring the left side:
  // "KWFeature" with "aalt: 1" gives "Feature aalt".
  if (title.size() < 4 || !title.starts_with("KW") ||
      !std::isupper(static_cast<unsigned char>(title[2])))
    return std::nullopt;
  for (char c : title)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return std::nullopt;
  std::string label = title.substr(2);
  std::optional<std::string> shown = KWShownValue(node.leftValueDisplayString());
  if (!shown)
    shown = KWShownValue(node.rightValueDisplayString());
  if (shown && !shown->empty())
    label += " " + shown->substr(0, shown->find(':'));
  return label;
}

std::string summary(const KWDifferenceBase& group, const KWSideNames& sides) {
  // A lone presence row means only one side has the object. "Added" names the newer side, anything
  // else the older side.
  if (const KWDifferenceBase* presence = onlyPresenceRow(group))
    return "only in " +
           (KWRowChangeOf(*presence) == KWRowChange::added ? sides.newer : sides.older);
  size_t added = 0, removed = 0, changed = 0;
  for (const KWDifferenceRef& child : *group.children()) {
    switch (KWRowChangeOf(*child)) {
    case KWRowChange::added:
      ++added;
      break;
    case KWRowChange::removed:
      ++removed;
      break;
    case KWRowChange::changed:
      ++changed;
      break;
    case KWRowChange::context:
      break;
    }
  }
  const size_t total = added + removed + changed;
  if (total == 0)
    return "";
  const std::optional<std::string> noun = childNoun(group);
  auto counted = [&](size_t n) {
    if (noun)
      return std::to_string(n) + " " + (n == 1 ? singular(*noun) : *noun);
    return std::to_string(n) + (n == 1 ? " change" : " changes");
  };
  const std::pair<size_t, std::string> kinds[] = {
      {added, "added"}, {removed, "removed"}, {changed, "changed"}};
  // One kind: "3 nodes changed", "2 added", "4 changes"; several: "5 nodes: 2 added, 3 changed".
  for (const auto& [n, word] : kinds) {
    // A kind whose count equals the total is the only nonzero kind.
    if (n != total)
      continue;
    if (noun)
      return counted(n) + " " + word;
    return word == "changed" ? counted(n) : std::to_string(n) + " " + word;
  }
  // Mixed counts without a noun read, for example, "5 changes: 2 added, 3 changed".
  std::string text = counted(total) + ":";
  bool first = true;
  for (const auto& [n, word] : kinds) {
    if (!n)
      continue;
    text += (first ? " " : ", ") + std::to_string(n) + " " + word;
    first = false;
  }
  return text;
}

} // namespace

// Gives the right glyph's name when both sides are glyphs with different names. The label then
// reads "(was <that name>)", so the right side holds the older name.
std::optional<std::string> KWRenamedFrom(const KWDifferenceBase& node) {
  if (node.type() != KWDifferenceTypeGlyph)
    return std::nullopt;
  auto left = node.leftValue().objectAs<KWGlyph>();
  auto right = node.rightValue().objectAs<KWGlyph>();
  if (left && right && left->name() != right->name())
    return right->name();
  return std::nullopt;
}

KWRowChange KWRowChangeOf(const KWDifferenceBase& node) {
  if (!hasChildren(node))
    return leafChange(node);
  // Only a glyph or master one side lacks is added or removed as a whole; anything else that
  // has changes inside is changed, even when they are all additions.
  if (const KWDifferenceBase* presence = onlyPresenceRow(node))
    return leafChange(*presence);
  // A group is changed as soon as any descendant is not context; a group made only of
  // informational lines is context.
  for (const KWDifferenceRef& child : *node.children())
    if (KWRowChangeOf(*child) != KWRowChange::context)
      return KWRowChange::changed;
  return KWRowChange::context;
}

const char* KWRowChangeName(KWRowChange change) {
  switch (change) {
  case KWRowChange::added:
    return "added";
  case KWRowChange::removed:
    return "removed";
  case KWRowChange::changed:
    return "changed";
  case KWRowChange::context:
    break;
  }
  return "context";
}

// The first of the left and right objects that is a font master supplies the name, so the left one
// wins when both are masters.
std::optional<std::string> KWKerningMasterName(const KWDifferenceBase& node) {
  auto* pair = dynamic_cast<const KWDifferenceKerning*>(&node);
  if (!pair)
    return std::nullopt;
  for (const Value* side : {&pair->leftObject(), &pair->rightObject()})
    if (auto master = side->objectAs<KWFontMaster>())
      return master->nameUI();
  return std::nullopt;
}

// Kerning nodes supply their own pair title; other nodes fall back from title to key to an empty
// string.
std::string KWRowTitle(const KWDifferenceBase& node) {
  if (auto* kerning = dynamic_cast<const KWDifferenceKerning*>(&node))
    return kerning->pairTitle();
  return node.title().value_or(node.key().value_or(""));
}

std::string KWRowLabel(const KWDifferenceBase& node) {
  return KWRowLabel(node, KWRowTitle(node));
}

std::string KWRowLabel(const KWDifferenceBase& node, const std::string& title) {
  std::string label = kwReplaceLineFeeds(classTitle(node, title).value_or(title));
  if (std::optional<std::string> master = KWKerningMasterName(node))
    label += " (" + *master + ")";
  if (std::optional<std::string> oldName = KWRenamedFrom(node))
    label += " (was " + *oldName + ")";
  return label;
}

std::optional<std::string> KWShownValue(const std::optional<std::string>& displayString) {
  if (!displayString)
    return std::nullopt;
  const std::string& text = *displayString;
  // Descriptions of model objects and the placeholder of groups are no values for a reader.
  if (text.empty() || text == KWValueNotApplicable ||
      (text.starts_with("<KW") && text.ends_with(">")))
    return std::nullopt;
  std::string shown = kwReplaceLineFeeds(text);
  // A trailing blank ("smcp: " for a feature without code) would read as a value cut off.
  while (!shown.empty() && shown.back() == ' ')
    shown.pop_back();
  return shown;
}

// Leaves show the left value for additions and the right value for removals. Unchanged context
// with equal sides shows that one value. Everything else shows "right → left", older to newer:
// left "12" and right "10" give "10 → 12".
std::string KWRowDetail(const KWDifferenceBase& node, const KWSideNames& sides) {
  if (hasChildren(node))
    return summary(node, sides);
  const std::optional<std::string> left = KWShownValue(node.leftValueDisplayString());
  const std::optional<std::string> right = KWShownValue(node.rightValueDisplayString());
  if (!left && !right)
    return "";
  switch (KWRowChangeOf(node)) {
  case KWRowChange::added:
    if (left)
      return *left;
    break;
  case KWRowChange::removed:
    if (right)
      return *right;
    break;
  case KWRowChange::context:
    // Equal optionals, after the check that not both are empty, mean both hold a value, so *left
    // is present.
    if (left == right)
      return *left;
    break;
  case KWRowChange::changed:
    break;
  }
  return right.value_or("") + " \u2192 " + left.value_or("");
}

} // namespace kw
