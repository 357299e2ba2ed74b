#pragma once
// Reads kwcommit's command line as git reads its own: global options before the command (and,
// as kwcommit always took them, after it), "--opt=value" and attached short options ("-mMSG"),
// "--" ending the options, `help CMD` and `CMD --help`, and a suggestion for a mistyped command.
// The options come from the command table (KWCommand), so nothing is declared twice.

#include "cli/KWArguments.h"

#include <string>
#include <vector>

namespace kw {

struct KWCommand;

struct KWCommandLine {
  enum class Request { run, help, version };
  Request request = Request::run;
  const KWCommand* command = nullptr; // none: kwcommit itself (the overview)
  // The command's arguments with the global options among them ("--color", "--no-pager" ...).
  KWArguments arguments;
  std::vector<std::string> directories; // each -C, in order
  bool verbose = false;
};

// Throws KWCommandFailure (a usage error) for a mistake, with what git would suggest.
KWCommandLine KWParseCommandLine(const std::vector<std::string>& words);

// The commands whose names are closest to `mistyped`, as git's "did you mean" picks them.
std::vector<std::string> KWSimilarCommands(const std::string& mistyped);

} // namespace kw
