#pragma once
// The code view's editing commands as functions of a text and its selection (UTF-16 code
// units), so the view only applies what they answer. A "block" is the whole lines the selection
// touches; its final line break does not start another line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

struct KWTextSelection {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const KWTextSelection&) const = default;
};

// One edit: replace [location, location + length) of the old text by `replacement`, then
// select `selection` in the new text.
struct KWTextEdit {
  size_t location = 0;
  size_t length = 0;
  std::u16string replacement;
  KWTextSelection selection;
  bool operator==(const KWTextEdit&) const = default;
};

// The text after the edit.
std::u16string KWApplyTextEdit(std::u16string_view text, const KWTextEdit& edit);

// Lines not starting with "#" decide by the block's first character: "# " before every line, or
// every line starting with "#" loses it and one space after it.
KWTextEdit KWCommentSelection(std::u16string_view text, KWTextSelection selection);
// One tab before every line of the block.
KWTextEdit KWShiftSelectedLinesRight(std::u16string_view text, KWTextSelection selection);
// From every line of the block one leading tab, or else up to four leading spaces.
KWTextEdit KWShiftSelectedLinesLeft(std::u16string_view text, KWTextSelection selection);

// What to insert after a line break just typed before `insertionPoint`: the previous line's
// leading spaces and tabs, and one tab more when that line ends with ":".
std::u16string KWIndentationAfterNewline(std::u16string_view text, size_t insertionPoint);

// Delete-word-forward on spaces: the run of spaces after an insertion point, up to the end of the
// line. None when the platform's usual behaviour applies.
std::optional<KWTextSelection> KWSpacesToDeleteForward(std::u16string_view text,
                                                       KWTextSelection selection);

} // namespace kw
