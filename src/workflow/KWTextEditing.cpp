/*
 * Turns the code view's line-based commands into a single KWTextEdit each. The selection is
 * clipped to the text and widened to whole lines with KWLinesOfRange, and every line start of that
 * block may get one LineChange, an insertion or a removal. rebuildBlock copies the block with
 * those changes into one replacement, and followChanges moves the selection in the same way.
 * Changes must come in ascending position order and must not overlap, because both walks go
 * forward from one change to the next.
 */
#include "workflow/KWTextEditing.h"

#include "workflow/KWTextLines.h"

#include <algorithm>
#include <vector>

namespace kw {

namespace {

// One insertion (positive) or removal (negative) at a line start of the old text.
struct LineChange {
  size_t position;
  std::ptrdiff_t delta;
};

// The selection follows the text: changes before its start move it, changes inside it resize it,
// later ones leave it. A removal never moves the start before the line it was on.
KWTextSelection followChanges(KWTextSelection selection, const std::vector<LineChange>& changes,
                              size_t newTextLength) {
  std::ptrdiff_t start = std::ptrdiff_t(selection.location);
  std::ptrdiff_t length = std::ptrdiff_t(selection.length);
  const std::ptrdiff_t oldStart = start, oldEnd = start + length;
  std::ptrdiff_t shift = 0; // of the start, from the changes before it
  for (const LineChange& change : changes) {
    const std::ptrdiff_t position = std::ptrdiff_t(change.position);
    // Example: selection {10, 5} and a removal of 4 at 8. Then removedAfterStart = 8 + 4 - 10 = 2,
    // shift = -4 + 2 = -2 and length = 5 - 2 = 3, which gives {8, 3}.
    if (position < oldStart) {
      // A removal reaching past the start takes the start along only to where the removal began.
      const std::ptrdiff_t removedAfterStart =
          change.delta < 0 ? std::max<std::ptrdiff_t>(0, position - change.delta - oldStart) : 0;
      shift += change.delta + removedAfterStart;
      length -= removedAfterStart;
    } else if (position < oldEnd) {
      length += change.delta;
    }
  }
  start = std::max<std::ptrdiff_t>(0, oldStart + shift);
  length = std::max<std::ptrdiff_t>(0, length);
  // The clamps keep the answer a valid range of the new text, even when removals left the start or
  // the end past it.
  if (size_t(start) > newTextLength)
    start = std::ptrdiff_t(newTextLength);
  if (size_t(start + length) > newTextLength)
    length = std::ptrdiff_t(newTextLength) - start;
  return {size_t(start), size_t(length)};
}

KWTextSelection clipped(std::u16string_view text, KWTextSelection selection) {
  // The location is clamped first, so text.size() - location cannot wrap around.
  selection.location = std::min(selection.location, text.size());
  selection.length = std::min(selection.length, text.size() - selection.location);
  return selection;
}

// Starts of the block's lines: its start and every position after a "\n" inside it, except after
// its final line break.
std::vector<size_t> lineStarts(std::u16string_view text, const KWLineBlock& block) {
  std::vector<size_t> starts{block.start};
  // The i + 1 < block.end test drops the position after the block's final line break, which
  // belongs to the next, unselected line.
  for (size_t i = block.start; i < block.end; ++i)
    if (text[i] == u'\n' && i + 1 < block.end)
      starts.push_back(i + 1);
  return starts;
}

// Applies per-line changes to the block as one replacement of the whole block.
KWTextEdit rebuildBlock(std::u16string_view text, const KWLineBlock& block,
                        const std::vector<LineChange>& changes,
                        const std::vector<std::u16string>& insertions, KWTextSelection selection) {
  std::u16string replacement;
  size_t at = block.start;
  // insertions runs parallel to changes index by index. A removal keeps an empty entry there, so
  // insertions[c] always belongs to changes[c].
  for (size_t c = 0; c < changes.size(); ++c) {
    replacement.append(text.substr(at, changes[c].position - at));
    at = changes[c].position;
    if (changes[c].delta > 0)
      replacement += insertions[c];
    else
      at += size_t(-changes[c].delta);
  }
  replacement.append(text.substr(at, block.end - at));
  // Example: a 20-unit text whose block [5, 15) becomes 14 units gives 20 - 10 + 14 = 24.
  const size_t newLength = text.size() - (block.end - block.start) + replacement.size();
  return {block.start, block.end - block.start, std::move(replacement),
          followChanges(selection, changes, newLength)};
}

} // namespace

std::u16string KWApplyTextEdit(std::u16string_view text, const KWTextEdit& edit) {
  std::u16string result(text.substr(0, edit.location));
  result += edit.replacement;
  result.append(text.substr(edit.location + edit.length));
  return result;
}

KWTextEdit KWCommentSelection(std::u16string_view text, KWTextSelection selection) {
  selection = clipped(text, selection);
  const KWLineBlock block = KWLinesOfRange(text, selection.location, selection.length);
  // The whole block's mode comes from its first character only. For "#a\nb\n" it uncomments, and
  // "b", which has no "#", is left as it is.
  const bool uncomment = block.start < text.size() && text[block.start] == u'#';
  std::vector<LineChange> changes;
  std::vector<std::u16string> insertions;
  for (size_t start : lineStarts(text, block)) {
    if (!uncomment) {
      changes.push_back({start, 2});
      insertions.push_back(u"# ");
    } else if (start < block.end && text[start] == u'#') {
      const bool space = start + 1 < block.end && text[start + 1] == u' ';
      // Removes "# " as 2 units, or a bare "#" as 1.
      changes.push_back({start, space ? -2 : -1});
      insertions.emplace_back();
    }
  }
  return rebuildBlock(text, block, changes, insertions, selection);
}

KWTextEdit KWShiftSelectedLinesRight(std::u16string_view text, KWTextSelection selection) {
  selection = clipped(text, selection);
  const KWLineBlock block = KWLinesOfRange(text, selection.location, selection.length);
  std::vector<LineChange> changes;
  std::vector<std::u16string> insertions;
  for (size_t start : lineStarts(text, block)) {
    changes.push_back({start, 1});
    insertions.push_back(u"\t");
  }
  return rebuildBlock(text, block, changes, insertions, selection);
}

KWTextEdit KWShiftSelectedLinesLeft(std::u16string_view text, KWTextSelection selection) {
  selection = clipped(text, selection);
  const KWLineBlock block = KWLinesOfRange(text, selection.location, selection.length);
  std::vector<LineChange> changes;
  std::vector<std::u16string> insertions;
  for (size_t start : lineStarts(text, block)) {
    size_t removed = 0;
    // A leading tab takes priority over spaces. "\t  x" loses only the tab, and six leading spaces
    // lose four.
    if (start < block.end && text[start] == u'\t')
      removed = 1;
    else
      while (removed < 4 && start + removed < block.end && text[start + removed] == u' ')
        ++removed;
    if (removed > 0) {
      changes.push_back({start, -std::ptrdiff_t(removed)});
      insertions.emplace_back();
    }
  }
  return rebuildBlock(text, block, changes, insertions, selection);
}

std::u16string KWIndentationAfterNewline(std::u16string_view text, size_t insertionPoint) {
  if (insertionPoint == 0 || insertionPoint > text.size())
    return {};
  // A zero-length range at the typed line break selects the line that break ends, terminator
  // included.
  const KWLineBlock previous = KWLinesOfRange(text, insertionPoint - 1, 0);
  std::u16string_view line = text.substr(previous.start, previous.end - previous.start);
  std::u16string indentation;
  // Only the leading run of spaces and tabs is copied. On a blank line "  \n" this stops at the
  // "\n", which gives "  ".
  for (char16_t c : line) {
    if (c != u' ' && c != u'\t')
      break;
    indentation += c;
  }
  auto isSpace = [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u0085' ||
           c == u'\u2028' || c == u'\u2029';
  };
  size_t end = line.size();
  // Trailing blanks and terminators are skipped first, so "if x:  \n" still counts as ending with
  // ":".
  while (end > 0 && isSpace(line[end - 1]))
    --end;
  if (end > 0 && line[end - 1] == u':')
    indentation += u'\t';
  return indentation;
}

std::optional<KWTextSelection> KWSpacesToDeleteForward(std::u16string_view text,
                                                       KWTextSelection selection) {
  // Only a bare insertion point on a space qualifies. A selection, the text's end or any other
  // character keeps the usual behaviour.
  if (selection.length != 0 || selection.location >= text.size() ||
      text[selection.location] != u' ')
    return std::nullopt;
  size_t end = selection.location;
  // The run stops at any other character, a line break included, so it never crosses into the next
  // line.
  while (end < text.size() && text[end] == u' ')
    ++end;
  return KWTextSelection{selection.location, end - selection.location};
}

} // namespace kw
