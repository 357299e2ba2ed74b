/*
 * Asks the git command line for the colour, pager and editor choices, so Git applies its own
 * precedence rules. All questions go through one helper that runs git as a child process and
 * treats a failure to start or a non-zero exit as no answer.
 */
#include "cli/KWGitSettings.h"

#include "repository/KWChildProcess.h"

namespace kw {

std::optional<std::string> KWGitOutput(const std::vector<std::string>& arguments) {
  KWChildProcess git;
  git.arguments = {"git"};
  git.arguments.insert(git.arguments.end(), arguments.begin(), arguments.end());
  const KWChildProcessResult result = git.run();
  if (!result.started || result.status != 0)
    return std::nullopt;
  std::string output = result.output;
  // Only one trailing line feed is removed, so an answer keeps any other whitespace it has.
  if (output.ends_with("\n"))
    output.pop_back();
  return output;
}

std::optional<bool> KWGitWantsColor(const std::string& slot, bool toTerminal) {
  const std::optional<std::string> answer =
      KWGitOutput({"config", "--get-colorbool", slot, toTerminal ? "true" : "false"});
  if (!answer)
    return std::nullopt;
  // git answers "true" or "false" for --get-colorbool; anything other than "true" counts as off.
  return *answer == "true";
}

std::string KWGitPager() {
  // A boolean pager.kwcommit only says whether to page; any other text is the pager itself.
  if (std::optional<std::string> paging = KWGitOutput({"config", "--get", "pager.kwcommit"})) {
    // A second query as a boolean tells the two cases apart: "false" turns paging off, "true"
    // falls through to Git's pager, and a value that is no boolean makes this query fail, so the
    // text itself is the command.
    if (std::optional<std::string> on =
            KWGitOutput({"config", "--type=bool", "--get", "pager.kwcommit"})) {
      if (*on == "false")
        return "";
    } else if (!paging->empty()) {
      return *paging;
    }
  }
  // Without pager.kwcommit, or when it is true or empty, Git's own pager is used, and "less" only
  // when git cannot answer.
  return KWGitOutput({"var", "GIT_PAGER"}).value_or("less");
}

std::optional<std::string> KWGitEditor() {
  return KWGitOutput({"var", "GIT_EDITOR"});
}

} // namespace kw
