#pragma once
// Every text that describes the command line, made from the command table so none can drift:
// the overview (`kwcommit --help`), one command's help (`kwcommit help CMD`, `CMD --help`), the
// manual page and the bash completion (both written at build time with `--generate=`).

#include <iosfwd>
#include <string>

namespace kw {

struct KWCommand;

void KWWriteOverview(std::ostream& out);
void KWWriteCommandHelp(const KWCommand& command, std::ostream& out);
void KWWriteManualPage(std::ostream& out);
void KWWriteBashCompletion(std::ostream& out);

// "manual" or "bash-completion"; false for anything else.
bool KWWriteGeneratedFile(const std::string& which, std::ostream& out);

} // namespace kw
