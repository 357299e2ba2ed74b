/*
 * Gathers every kwcommit subcommand into one list, finds a command by name, and declares the
 * options taken before any command. Each command object is defined in its own source file and only
 * declared here. KWCommands copies them into a function-local static vector on its first call, so
 * the list is built once and keeps the order written below.
 */
#include "cli/KWCommand.h"

namespace kw {

extern const KWCommand KWCommandSummary;
extern const KWCommand KWCommandNormalize;
extern const KWCommand KWCommandGenerate;
extern const KWCommand KWCommandCompare;
extern const KWCommand KWCommandStatus;
extern const KWCommand KWCommandDiff;
extern const KWCommand KWCommandCommit;
extern const KWCommand KWCommandDiscard;
extern const KWCommand KWCommandDemo;
extern const KWCommand KWCommandDiscards;
extern const KWCommand KWCommandUndoDiscard;
extern const KWCommand KWCommandGitSetup;
extern const KWCommand KWCommandDiffDriver;
extern const KWCommand KWCommandMergeDriver;
extern const KWCommand KWCommandConflicts;
extern const KWCommand KWCommandResolve;
extern const KWCommand KWCommandPreview;
extern const KWCommand KWCommandReport;
extern const KWCommand KWCommandStage;

// This order, not the declaration order above, is the listing order: stage follows diff, and demo
// comes last.
const std::vector<KWCommand>& KWCommands() {
  static const std::vector<KWCommand> commands = {
      KWCommandSummary,    KWCommandNormalize,   KWCommandGenerate,    KWCommandCompare,
      KWCommandStatus,     KWCommandDiff,        KWCommandStage,       KWCommandCommit,
      KWCommandDiscard,    KWCommandDiscards,    KWCommandUndoDiscard, KWCommandGitSetup,
      KWCommandDiffDriver, KWCommandMergeDriver, KWCommandConflicts,   KWCommandResolve,
      KWCommandPreview,    KWCommandReport,      KWCommandDemo};
  return commands;
}

// Linear search for an exact name match; an unknown name gives null. The pointer refers into the
// static vector and stays valid for the rest of the program.
const KWCommand* KWCommandNamed(const std::string& name) {
  for (const KWCommand& command : KWCommands())
    if (name == command.name)
      return &command;
  return nullptr;
}

const std::vector<KWOptionDeclaration>& KWGlobalOptions() {
  // Each entry gives the option's spellings, its value placeholder or null for a flag, the help
  // text, and optionally what the shell may complete.
  static const std::vector<KWOptionDeclaration> options = {
      {"-C", "DIR",
       "run as if kwcommit was started in DIR (relative to the one before when given again)",
       KWCompletion::folder},
      {"--color", "[=WHEN]",
       "colour the output: always, never or auto (the default: on a terminal, as Git's "
       "color.ui and color.diff say, unless NO_COLOR is set)"},
      {"--no-color", nullptr, "the same as --color=never"},
      {"--no-pager", nullptr, "do not send the output through Git's pager"},
      {"-v,--verbose", nullptr, "also print diagnostic lines on standard error"},
      {"--version", nullptr, "print kwcommit's version"},
      {"-h,--help", nullptr, "print the help of kwcommit or of the command"},
  };
  return options;
}

} // namespace kw
