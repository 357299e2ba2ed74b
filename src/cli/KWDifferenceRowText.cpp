/*
 * Joins a difference node's row label and its detail into one line of the listing.
 */
#include "cli/KWDifferenceRowText.h"

namespace kw {

std::string KWRowText(const KWDifferenceBase& node, const std::string& title,
                      const KWSideNames& sides) {
  std::string text = KWRowLabel(node, title);
  const std::string detail = KWRowDetail(node, sides);
  if (!detail.empty()) {
    // A node with children shows a summary, set off by two blanks.
    const bool group = node.children() && !node.children()->empty();
    text += (group ? "  " : ": ") + detail;
  }
  return text;
}

} // namespace kw
