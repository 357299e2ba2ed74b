// kwcommit: the command-line companion. Dispatches to one KWCommand per subcommand; every failure
// ends as one line "kwcommit: ..." on stderr and a non-zero exit status (2 for usage mistakes).

#include "base/KWLog.h"
#include "cli/KWCommand.h"
#include "cli/KWProcessExit.h"
#include "model/KWHugePageHeap.h"

#include <exception>
#include <iostream>

namespace {

void printUsage(std::ostream& out) {
  out << "usage: kwcommit [-v] COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const kw::KWCommand& c : kw::KWCommands())
    out << "  " << c.usage << "\n      " << c.description << "\n";
  out << "\n'kwcommit COMMAND --help' shows one command.\n";
}

bool isHelp(const std::string& a) {
  return a == "--help" || a == "-h" || a == "help";
}

} // namespace

int main(int argc, char** argv) {
  // A command is one short process that may load fonts of hundreds of megabytes.
  kw::KWUseHugePageHeap();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Diagnostic lines go to the system log; "-v" before the command also shows them on stderr.
  while (!arguments.empty() && (arguments[0] == "-v" || arguments[0] == "--verbose")) {
    kw::KWLogEchoToStandardError(true);
    arguments.erase(arguments.begin());
  }
  if (arguments.empty()) {
    printUsage(std::cerr);
    return 2;
  }
  if (isHelp(arguments[0])) {
    printUsage(std::cout);
    return 0;
  }
  for (const kw::KWCommand& command : kw::KWCommands()) {
    if (arguments[0] != command.name)
      continue;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
      std::cout << "usage: kwcommit " << command.usage << "\n  " << command.description << "\n";
      return 0;
    }
    try {
      return kw::KWExitNow(command.run(rest, std::cout));
    } catch (const kw::KWCommandFailure& failure) {
      std::cerr << "kwcommit: " << failure.what() << "\n";
      return failure.usage ? 2 : 1;
    } catch (const std::exception& e) {
      std::cerr << "kwcommit: " << e.what() << "\n";
      return 1;
    }
  }
  std::cerr << "kwcommit: unknown command '" << arguments[0] << "' (see 'kwcommit --help')\n";
  return 2;
}
