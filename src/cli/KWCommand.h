#pragma once
// One subcommand of `kwcommit`. A command is one file defining one KWCommand; KWCommands.cpp
// lists them in the order `--help` shows. A command prints its results on `out`; on failure it
// throws KWCommandFailure, which main turns into the one-line "kwcommit: ..." error.

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace kw {

struct KWCommand {
  const char* name;
  const char* usage;       // "summary FILE"
  const char* description; // one line for the overview
  int (*run)(const std::vector<std::string>& arguments, std::ostream& out);
};

// A failure to report; `usage` marks a mistake in the command line (exit status 2, else 1).
struct KWCommandFailure : std::runtime_error {
  KWCommandFailure(const std::string& message, bool usage = false)
      : std::runtime_error(message), usage(usage) {}
  bool usage;
};

const std::vector<KWCommand>& KWCommands();

} // namespace kw
