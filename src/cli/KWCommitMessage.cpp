/*
 * Gets a commit message the way git commit does: from -m, from a file or standard input with -F,
 * or by writing a template into the Git folder, running the user's editor on it and reading it
 * back. KWCommitMessageFor tries those sources in that order. KWCleanCommitMessage trims trailing
 * blanks, drops leading and trailing blank lines, collapses runs of blank lines, and strips "#"
 * lines only for the edited template. Every failure, and a message that cleans to nothing, throws
 * KWCommandFailure.
 */
#include "cli/KWCommitMessage.h"

#include "cli/KWArguments.h"
#include "cli/KWCommand.h"
#include "cli/KWGitSettings.h"
#include "model/format/KWAtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kw {

namespace {

std::string readMessageFile(const std::string& file) {
  // "-" reads all of standard input up to end of file.
  if (file == "-")
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::string text;
  KWError error;
  if (!KWReadWholeFile(file, text, &error))
    throw KWCommandFailure("could not read log file '" + file + "': " + error.message());
  return text;
}

// Runs the editor as git does: through the shell, the file appended, on our terminal.
void runEditor(const std::string& editor, const std::string& file) {
  // Flushed so pending output appears before the editor takes over the terminal.
  std::cout.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    // The editor string runs as a shell command with "$@" appended; editor becomes $0 and the file
    // $1, so a file path with spaces reaches the editor as one argument.
    const std::string script = editor + " \"$@\"";
    ::execl("/bin/sh", "sh", "-c", script.c_str(), editor.c_str(), file.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // waitpid is retried while a signal interrupts it; when fork failed there is no child to wait
  // for.
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A failed fork, a child ended by a signal, or a nonzero exit (127 when exec fails) all abort
  // the commit.
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw KWCommandFailure("there was a problem with the editor '" + editor +
                           "'; nothing was committed");
}

// An editor someone chose, as opposed to Git's fallback ("vi", "editor").
bool editorChosen() {
  // A variable that is set but empty does not count as a choice.
  for (const char* name : {"GIT_EDITOR", "VISUAL", "EDITOR"})
    if (const char* value = std::getenv(name); value && *value)
      return true;
  return KWGitOutput({"config", "--get", "core.editor"}).has_value();
}

std::string editedMessage(const std::string& path, const std::vector<std::string>& chosen,
                          const std::string& gitFolder) {
  // Git's fallback editor is a terminal program: without a terminal it could only hang.
  if (!::isatty(STDIN_FILENO) && !editorChosen())
    throw KWCommandFailure("no commit message: give it with -m or -F, or run on a terminal to "
                           "write it in the editor");
  const std::optional<std::string> editor = KWGitEditor();
  if (!editor || editor->empty())
    throw KWCommandFailure("no editor to write the commit message in; give it with -m or -F");
  // The template starts with an empty line for the message, followed by comment lines listing the
  // chosen rows; those lines are stripped when the file is read back.
  std::string text = "\n# Please enter the commit message for the chosen changes of " + path +
                     ". Lines\n# starting with '#' will be ignored, and an empty message "
                     "aborts the commit.\n#\n# Chosen rows:\n";
  for (const std::string& row : chosen)
    text += "#\t" + row + "\n";
  const std::string file = (std::filesystem::path(gitFolder) / "KWCOMMIT_EDITMSG").string();
  KWError error;
  if (!KWWriteFileAtomically(file, text, &error))
    throw KWCommandFailure("cannot write '" + file + "': " + error.message());
  runEditor(*editor, file);
  std::string edited;
  if (!KWReadWholeFile(file, edited, &error))
    throw KWCommandFailure("cannot read '" + file + "': " + error.message());
  // Comment lines are stripped only for the edited file; -F text keeps its "#" lines.
  return KWCleanCommitMessage(edited, true);
}

} // namespace

std::string KWCleanCommitMessage(const std::string& text, bool stripComments) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (stripComments && line.starts_with("#"))
      continue;
    // The cast keeps bytes above 127 from reaching isspace as negative values; trailing "\r" goes
    // too.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
      line.pop_back();
    lines.push_back(line);
  }
  std::string cleaned;
  bool pendingBlank = false;
  for (const std::string& line : lines) {
    if (line.empty()) {
      // A blank line is remembered only once some text exists, so leading blanks vanish, and a
      // trailing one is never written because nothing follows it. Example: "\nA  \n\n\nB\n" gives
      // "A\n\nB\n".
      pendingBlank = !cleaned.empty();
      continue;
    }
    if (pendingBlank)
      cleaned += "\n";
    cleaned += line + "\n";
    pendingBlank = false;
  }
  return cleaned;
}

std::string KWCommitMessageFor(const KWArguments& arguments, const std::string& path,
                               const std::vector<std::string>& chosen,
                               const std::string& gitFolder) {
  const std::optional<std::string> given = arguments.text("-m");
  const std::optional<std::string> file = arguments.text("-F");
  std::string message;
  if (given)
    message = *given;
  else if (file)
    message = KWCleanCommitMessage(readMessageFile(*file), false);
  else
    message = editedMessage(path, chosen, gitFolder);
  // The cleaning here only tests for emptiness; -m text is returned as given, -F and editor text
  // already cleaned.
  if (KWCleanCommitMessage(message, false).empty())
    throw KWCommandFailure("aborting commit due to empty commit message");
  return message;
}

} // namespace kw
