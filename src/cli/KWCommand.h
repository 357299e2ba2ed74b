#pragma once
// One subcommand of `kwcommit`, declared once: its name, arguments, options and texts drive the
// parser, `--help`, the manual page and the bash completion alike. A command is one file
// defining one KWCommand; KWCommands.cpp lists them in the order `--help` shows. A command
// prints its results on `out`; on failure it throws KWCommandFailure, which main turns into the
// one-line "kwcommit: ..." error.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace kw {

class KWArguments;

// What the shell completes for an option's value or the command's arguments.
enum class KWCompletion {
  none,
  file,     // any file
  font,     // a .kernwright file or .kernwrightpackage folder
  folder,   // a folder
  revision, // a branch, tag or other revision Git knows
  rows,     // after a font's PATH: the rows `diff` lists
};

struct KWOptionDeclaration {
  const char* names; // "-m,--message": the first is the name the command asks for
  const char* value; // "MESSAGE", or nullptr for a flag
  const char* help;
  KWCompletion completion = KWCompletion::none;
};

struct KWCommand {
  const char* name;
  const char* arguments;   // "PATH (--all | ROW...)"
  const char* description; // one line for the overview
  const char* details;     // paragraphs (separated by blank lines) for --help and the manual
  std::vector<KWOptionDeclaration> options;
  KWCompletion argumentCompletion; // the first argument; later ones as `rows` says
  int (*run)(const KWArguments& arguments, std::ostream& out);
  // Git's diff driver: every argument is taken as it is, none read as an option.
  bool takesArgumentsVerbatim = false;
};

// A failure to report; `usage` marks a mistake in the command line (exit status 2, else 1).
struct KWCommandFailure : std::runtime_error {
  KWCommandFailure(const std::string& message, bool usage = false)
      : std::runtime_error(message), usage(usage) {}
  bool usage;
};

const std::vector<KWCommand>& KWCommands();
const KWCommand* KWCommandNamed(const std::string& name);

// The options every command takes, before or after the command's name, as in git.
const std::vector<KWOptionDeclaration>& KWGlobalOptions();

} // namespace kw
