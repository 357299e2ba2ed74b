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
extern const KWCommand KWCommandPreview;
extern const KWCommand KWCommandReport;

const std::vector<KWCommand>& KWCommands() {
  static const std::vector<KWCommand> commands = {
      KWCommandSummary,  KWCommandNormalize,   KWCommandGenerate, KWCommandCompare,
      KWCommandStatus,   KWCommandDiff,        KWCommandCommit,   KWCommandDiscard,
      KWCommandDiscards, KWCommandUndoDiscard, KWCommandGitSetup, KWCommandDiffDriver,
      KWCommandPreview,  KWCommandReport,      KWCommandDemo};
  return commands;
}

} // namespace kw
