#pragma once
// Git's own answers to what a Git tool should do: its colour setting, pager and editor, asked of
// the `git` command line so every rule Git applies (GIT_PAGER, core.pager, color.ui, the
// defaults) holds without being copied here.

#include <optional>
#include <string>
#include <vector>

namespace kw {

// Runs `git ARGUMENTS` and returns its standard output without the final line feed; none when
// git cannot be run or fails.
std::optional<std::string> KWGitOutput(const std::vector<std::string>& arguments);

// Whether Git colours output of `slot` ("color.diff", "color.status"): its own setting, else
// color.ui, else on when `toTerminal`. None when Git cannot say.
std::optional<bool> KWGitWantsColor(const std::string& slot, bool toTerminal);

// The pager Git would use (GIT_PAGER, core.pager, PAGER, else its default), and
// pager.kwcommit as `git kwcommit` would read it: "false" turns paging off, a command replaces
// the pager. Empty for no pager.
std::string KWGitPager();

// The editor Git would open (GIT_EDITOR, core.editor, VISUAL, EDITOR, else its default).
std::optional<std::string> KWGitEditor();

} // namespace kw
