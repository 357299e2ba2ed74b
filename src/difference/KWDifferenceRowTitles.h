#pragma once
// How one node of a difference tree reads to a person, in the window and on the command line
// alike: a Git-like change ("+" only in the working copy, "-" only in HEAD, "~" changed, " "
// context), a label (kerning pairs name their master, "KWFeature" reads "Feature aalt"), and
// either the node's values or, for a group, a summary of what is inside it ("3 nodes changed").
// Internal texts (class names, object descriptions) never reach a reader.

#include "difference/KWDifferenceBase.h"

#include <optional>
#include <string>

namespace kw {

// What a row's text calls the two sides: the newer version (the tree's left) and the older one
// (its right). Values read older → newer, as git diff reads.
struct KWSideNames {
  std::string newer = "the working copy";
  std::string older = "HEAD";
};

enum class KWRowChange : char {
  context = ' ',
  added = '+',   // only in the working copy (left)
  removed = '-', // only in HEAD (right)
  changed = '~',
};

// A leaf's own change; a group's is "~" when anything inside changed, "+" or "-" only for a
// glyph one side lacks.
KWRowChange KWRowChangeOf(const KWDifferenceBase& node);
// "added", "removed", "changed", "context".
const char* KWRowChangeName(KWRowChange change);

// The master a kerning pair belongs to; none for other nodes.
std::optional<std::string> KWKerningMasterName(const KWDifferenceBase& node);
// The HEAD name of a glyph row whose glyph the working copy renamed.
std::optional<std::string> KWRenamedFrom(const KWDifferenceBase& node);
// The row's own title: a kerning pair's two names ("A V"; every pair is titled "difference"),
// else the node's title or key. Selectors and title paths ("Kerning/A V") use it.
std::string KWRowTitle(const KWDifferenceBase& node);
// `title` (the row's title) with the kerning master appended: "A V (Bold)".
std::string KWRowLabel(const KWDifferenceBase& node, const std::string& title);
// The label of the row's own title.
std::string KWRowLabel(const KWDifferenceBase& node);
// The values of a leaf ("-40", "500 → 480", older first), or the summary of a group ("3 nodes
// changed", "only in HEAD"); empty when there is nothing to say.
std::string KWRowDetail(const KWDifferenceBase& node, const KWSideNames& sides = {});
// A value as it is shown: none for internal descriptions ("<KWGlyph "O">", "n/a"), line
// feeds as "↵".
std::optional<std::string> KWShownValue(const std::optional<std::string>& displayString);

} // namespace kw
