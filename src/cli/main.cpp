// kwcommit: the command-line companion. Dispatches to one KWCommand per subcommand; every failure
// ends as one line "kwcommit: ..." on stderr and a non-zero exit status (2 for usage mistakes).

#include "base/KWLog.h"
#include "cli/KWCommand.h"
#include "cli/KWCommandHelp.h"
#include "cli/KWCommandLineParser.h"
#include "cli/KWProcessExit.h"
#include "model/KWHugePageHeap.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <unistd.h>

namespace {

int fail(const std::string& message, int status) {
  std::cerr << "kwcommit: " << message << "\n";
  return status;
}

} // namespace

int main(int argc, char** argv) {
  // A command is one short process that may load fonts of hundreds of megabytes.
  kw::KWUseHugePageHeap();
  const std::vector<std::string> words(argv + 1, argv + argc);
  // The packaging generates the manual page and the completion from the command table.
  if (words.size() == 1 && words[0].starts_with("--generate=")) {
    if (!kw::KWWriteGeneratedFile(words[0].substr(11), std::cout))
      return fail("unknown file '" + words[0].substr(11) + "' to generate", 2);
    return 0;
  }
  if (words.empty()) {
    kw::KWWriteOverview(std::cerr);
    return 2;
  }
  kw::KWCommandLine line;
  try {
    line = kw::KWParseCommandLine(words);
  } catch (const kw::KWCommandFailure& failure) {
    return fail(failure.what(), 2);
  }
  if (line.request == kw::KWCommandLine::Request::version) {
    std::cout << "kwcommit version " << KW_VERSION << "\n";
    return 0;
  }
  if (line.request == kw::KWCommandLine::Request::help) {
    if (line.command)
      kw::KWWriteCommandHelp(*line.command, std::cout);
    else
      kw::KWWriteOverview(std::cout);
    return 0;
  }
  if (!line.command) {
    kw::KWWriteOverview(std::cerr);
    return 2;
  }
  // Diagnostic lines go to the system log; -v also shows them on stderr.
  if (line.verbose)
    kw::KWLogEchoToStandardError(true);
  for (const std::string& directory : line.directories)
    if (::chdir(directory.c_str()) != 0)
      return fail("cannot change to '" + directory + "': " + std::strerror(errno), 1);
  try {
    return kw::KWExitNow(line.command->run(line.arguments, std::cout));
  } catch (const kw::KWCommandFailure& failure) {
    return fail(failure.what(), failure.usage ? 2 : 1);
  } catch (const std::exception& e) {
    return fail(e.what(), 1);
  }
}
