#include "cli/KWCommand.h"

namespace kw {

extern const KWCommand KWCommandSummary;
extern const KWCommand KWCommandNormalize;
extern const KWCommand KWCommandGenerate;
extern const KWCommand KWCommandCompare;

const std::vector<KWCommand>& KWCommands() {
  static const std::vector<KWCommand> commands = {KWCommandSummary, KWCommandNormalize,
                                                  KWCommandGenerate, KWCommandCompare};
  return commands;
}

} // namespace kw
