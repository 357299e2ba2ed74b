#include "merge/KWMergeFonts.h"

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKeyValue.h"
#include "difference/KWDifferenceRowTitles.h"
#include "model/KWFont.h"
#include "model/KWGlyph.h"
#include "model/format/KWFontFormat.h"
#include "workflow/KWAppliedRowsCheck.h"
#include "workflow/KWDifferenceRows.h"
#include "workflow/KWWrittenFontCheck.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace kw {

namespace {

// Separates the parts of a place's key; titles never hold it.
constexpr char kSeparator = '\x1f';

KWDifferenceList compare(KWFont& left, KWFont& right) {
  return KWCompareFonts::compareFont(left, right, left.fontMasters(), right.fontMasters(), nullptr);
}

// A row that applying changes something: a leaf that is neither context nor information.
bool isChange(const KWDifferenceBase& node) {
  if (node.children() && !node.children()->empty())
    return false;
  if (node.type() == KWDifferenceTypeInformational)
    return false;
  const auto* leaf = dynamic_cast<const KWDifferenceKeyValue*>(&node);
  return !leaf || leaf->change() != KWChangeCopy;
}

// A side's value at a row as a conflict shows it: a glyph one side lacks reads as present or
// absent rather than as the object the row holds.
std::string shownSide(const KWDifferenceBase& node, bool left) {
  if (node.rowKind() == KWRowKind::missingInRight)
    return left ? "present" : "absent";
  if (node.rowKind() == KWRowKind::missingInLeft)
    return left ? "absent" : "present";
  return KWShownValue(left ? node.leftValueDisplayString() : node.rightValueDisplayString())
      .value_or("");
}

// A glyph row that only one side has: its single child says which.
enum class KWGlyphPresence { both, leftOnly, rightOnly };
KWGlyphPresence presenceOf(const KWDifferenceBase& glyph) {
  const auto& children = glyph.children();
  if (children && children->size() == 1 && children->front()) {
    const KWRowKind kind = children->front()->rowKind();
    if (kind == KWRowKind::missingInRight)
      return KWGlyphPresence::leftOnly;
    if (kind == KWRowKind::missingInLeft)
      return KWGlyphPresence::rightOnly;
  }
  return KWGlyphPresence::both;
}

std::string glyphName(const Value& value, const std::string& fallback) {
  auto glyph = value.objectAs<KWGlyph>();
  return glyph ? glyph->name() : fallback;
}

// A side's glyph names in terms of the base: a glyph paired with a base glyph answers the base
// glyph's name (so renames on either side meet), one the side added "+name" (so glyphs both
// sides added under one name meet). Built from a comparison of the side (left) with the base.
using KWBaseNames = std::unordered_map<std::string, std::string>;

KWBaseNames baseNamesOf(const KWDifferenceList& sideAgainstBase) {
  KWBaseNames names;
  for (const KWDifferenceRef& root : sideAgainstBase) {
    if (!root || root->rowKind() != KWRowKind::dazuraRoot || !root->children())
      continue;
    for (const KWDifferenceRef& glyph : *root->children()) {
      const std::string title = glyph->title().value_or("");
      switch (presenceOf(*glyph)) {
      case KWGlyphPresence::leftOnly:
        names[title] = "+" + title;
        break;
      case KWGlyphPresence::rightOnly:
        break;
      case KWGlyphPresence::both:
        names[glyphName(glyph->leftValue(), title)] = glyphName(glyph->rightValue(), title);
        break;
      }
    }
  }
  return names;
}

std::string lookUp(const std::vector<const KWBaseNames*>& maps, const std::string& name) {
  for (const KWBaseNames* map : maps)
    if (auto found = map->find(name); found != map->end())
      return found->second;
  return name;
}

// How one comparison's glyph rows and kerning names are put in base terms: names of its left
// and of its right side each through their maps, first hit wins.
struct KWKeyTerms {
  std::vector<const KWBaseNames*> left, right;
};

// A kerning pair's title ("A V (Bold)") with each glyph name in base terms.
std::string kerningSegment(const std::string& title, const KWKeyTerms& terms) {
  std::vector<const KWBaseNames*> maps = terms.left;
  maps.insert(maps.end(), terms.right.begin(), terms.right.end());
  const size_t master = title.find(" (");
  const std::string names = title.substr(0, master);
  std::string out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(' ', start);
    if (end == std::string::npos)
      end = names.size();
    const std::string token = names.substr(start, end - start);
    out += (out.empty() ? "" : " ") + (token.starts_with("@") ? token : lookUp(maps, token));
    start = end + 1;
  }
  return master == std::string::npos ? out : out + title.substr(master);
}

std::string glyphSegment(const KWDifferenceBase& glyph, const KWKeyTerms& terms) {
  const std::string title = glyph.title().value_or("");
  switch (presenceOf(glyph)) {
  case KWGlyphPresence::leftOnly:
    return lookUp(terms.left, title);
  case KWGlyphPresence::rightOnly:
    return lookUp(terms.right, title);
  case KWGlyphPresence::both:
    break;
  }
  const std::string right = glyphName(glyph.rightValue(), title);
  const std::string left = glyphName(glyph.leftValue(), title);
  for (const KWBaseNames* map : terms.right)
    if (auto found = map->find(right); found != map->end())
      return found->second;
  for (const KWBaseNames* map : terms.left)
    if (auto found = map->find(left); found != map->end())
      return found->second;
  return right;
}

// Every node of a tree under its place key: titles from the root, glyphs and kerning names in
// base terms, so that the same place has one key in all three comparisons. Siblings sharing a
// title share the key: two changes there are taken as touching each other, which at worst
// reports a conflict too many and never picks silently.
void visitPlaces(const KWDifferenceList& nodes, const std::string& prefix, int depth,
                 KWRowKind rootKind, const KWKeyTerms& terms,
                 const std::function<void(const KWDifferenceRef&, const std::string&)>& visit) {
  for (const KWDifferenceRef& node : nodes) {
    if (!node)
      continue;
    std::string segment;
    if (depth == 1 && rootKind == KWRowKind::dazuraRoot)
      segment = glyphSegment(*node, terms);
    else if (depth == 1 && KWRowKindIsKerningRoot(rootKind)) {
      const std::optional<std::string> master = KWKerningMasterName(*node);
      segment = kerningSegment(KWRowTitle(*node) + (master ? " (" + *master + ")" : ""), terms);
    } else
      segment = KWRowTitle(*node);
    // A glyph or master one side lacks is the place of the whole record: which side lacks it
    // depends on the comparison, and an edit anywhere in the record meets it.
    const bool presence = depth > 0 && KWRowKindIsSentinel(node->rowKind());
    const std::string key = depth == 0 ? segment
                            : presence ? prefix
                                       : prefix + kSeparator + segment;
    visit(node, key);
    if (node->children())
      visitPlaces(*node->children(), key, depth + 1, depth == 0 ? node->rowKind() : rootKind, terms,
                  visit);
  }
}

// The places one side changed: every node's key, and the changed leaves' keys apart.
struct KWChangedPlaces {
  std::unordered_set<std::string> all, leaves;
  std::unordered_map<std::string, KWDifferenceRef> leafNodes;

  explicit KWChangedPlaces(const KWDifferenceList& roots, const KWKeyTerms& terms) {
    visitPlaces(roots, "", 0, KWRowKind::other, terms,
                [&](const KWDifferenceRef& node, const std::string& key) {
                  all.insert(key);
                  if (isChange(*node)) {
                    leaves.insert(key);
                    leafNodes.emplace(key, node);
                  }
                });
  }

  // Whether the side changed this place, something inside it, or a place that holds it.
  bool touches(const std::string& key) const {
    if (all.count(key))
      return true;
    for (size_t at = key.find(kSeparator); at != std::string::npos;
         at = key.find(kSeparator, at + 1))
      if (leaves.count(key.substr(0, at)))
        return true;
    return false;
  }

  // The base's value at exactly this place, when the side changed it there.
  std::optional<std::string> baseValue(const std::string& key) const {
    auto found = leafNodes.find(key);
    if (found == leafNodes.end())
      return std::nullopt;
    return shownSide(*found->second, false);
  }
};

// Ticks the rows of `roots` (left: the side whose values are taken) that `take` names, applies
// them to the right font as a commit does and answers the written text, checked as a commit
// checks it: it reads back, every taken change arrived and nothing else moved.
std::optional<std::string> applyTicked(KWFont& from, KWFont& into, const KWDifferenceList& roots,
                                       const std::string& action, KWError* error) {
  const KWDifferenceList chosen = KWMarkedChanges(roots);
  for (const KWDifferenceRef& root : KWCompareFonts::rootsInApplyOrder(roots))
    root->useLeftIfMarked();
  std::string text;
  if (!KWFontToJSON(into, text, error))
    return std::nullopt;
  if (std::optional<KWError> refusal = KWCheckWrittenFont(
          text, roots, chosen, [&](KWFont& written) { return compare(from, written); }, action)) {
    if (error)
      *error = *refusal;
    return std::nullopt;
  }
  return text;
}

} // namespace

std::optional<KWMergeResult> KWMergeFonts(KWFont& base, KWFont& ours, KWFont& theirs,
                                          KWError* error) {
  const KWDifferenceList oursChanges = compare(ours, base);
  const KWDifferenceList theirsChanges = compare(theirs, base);
  const KWBaseNames oursNames = baseNamesOf(oursChanges);
  const KWBaseNames theirsNames = baseNamesOf(theirsChanges);
  const KWChangedPlaces oursPlaces(oursChanges, {{&oursNames}, {}});
  const KWChangedPlaces theirsPlaces(theirsChanges, {{&theirsNames}, {}});

  // Theirs on the left, ours on the right: applying a row writes theirs' value into ours.
  const KWDifferenceList between = compare(theirs, ours);
  KWMergeResult result;
  std::unordered_map<const KWDifferenceBase*, std::string> paths;
  const KWDifferenceRows rows(between);
  for (const KWDifferenceRow& row : rows.rows())
    paths.emplace(row.node.get(), row.path);
  visitPlaces(between, "", 0, KWRowKind::other, {{&theirsNames}, {&oursNames}},
              [&](const KWDifferenceRef& node, const std::string& key) {
                if (!isChange(*node))
                  return;
                const bool oursTouched = oursPlaces.touches(key);
                if (!oursTouched && theirsPlaces.touches(key)) {
                  node->setMarkedState(KWMarkedStateOn);
                  ++result.takenRows;
                  return;
                }
                // Touched by ours alone: ours' change stays. Touched by both, or by neither
                // as far as the keys tell: a conflict.
                if (oursTouched && !theirsPlaces.touches(key))
                  return;
                result.conflicts.push_back(
                    {paths[node.get()],
                     oursPlaces.baseValue(key).value_or(theirsPlaces.baseValue(key).value_or("")),
                     shownSide(*node, false), shownSide(*node, true)});
              });
  std::optional<std::string> text = applyTicked(theirs, ours, between, "merged", error);
  if (!text)
    return std::nullopt;
  result.text = std::move(*text);
  return result;
}

std::optional<std::string> KWTakeRows(KWFont& from, KWFont& into,
                                      const std::vector<KWMergeConflict>& rows,
                                      std::vector<std::string>* unknown, KWError* error) {
  const KWDifferenceList roots = compare(from, into);
  const KWDifferenceRows listed(roots);
  for (const KWMergeConflict& row : rows) {
    std::vector<const KWDifferenceRow*> found = listed.rowsForSelector(row.path);
    // A row whose values changed since the merge is no longer the one the user chose.
    if (found.size() != 1 || shownSide(*found.front()->node, true) != row.theirs ||
        shownSide(*found.front()->node, false) != row.ours) {
      if (unknown)
        unknown->push_back(row.path);
      continue;
    }
    found.front()->node->setMarkedState(KWMarkedStateOn);
  }
  return applyTicked(from, into, roots, "resolved", error);
}

} // namespace kw
