#pragma once
// The commit message as `git commit` gets it: from -m, from -F FILE ("-" for standard input),
// or written in the editor Git would open, with a comment listing the chosen rows. Messages are
// cleaned up as Git cleans them, and an empty one aborts the commit.

#include <optional>
#include <string>
#include <vector>

namespace kw {

class KWArguments;

// Git's clean-up: trailing blanks and blank lines at the start and end go, runs of blank lines
// become one, and with `stripComments` lines starting with "#" go first. Ends in a line feed
// unless empty.
std::string KWCleanCommitMessage(const std::string& text, bool stripComments);

// The message for committing the rows `chosen` of `path` (-m, else -F, else the editor);
// `gitFolder` holds the file the editor edits. Throws KWCommandFailure when it cannot be had or is
// empty.
std::string KWCommitMessageFor(const KWArguments& arguments, const std::string& path,
                               const std::vector<std::string>& chosen,
                               const std::string& gitFolder);

} // namespace kw
