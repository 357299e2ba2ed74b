#pragma once
// Output as Git gives it: colours on a terminal (`--color=auto|always|never`, `--no-color`,
// NO_COLOR), long output through Git's pager (GIT_PAGER, PAGER, else `less` with LESS=FRX)
// only when standard output is a terminal, and progress lines on a terminal's stderr only.

#include "cli/KWDifferenceRowText.h"

#include <string>
#include <vector>

namespace kw {

struct KWOutputStyle {
  bool color = false;
  bool pager = true; // false after --no-pager
};

// Takes --color[=WHEN], --no-color and --no-pager out of `arguments` (up to "--") and decides
// on colour: "always", "never", or "auto" (the default): standard output is a terminal, TERM is
// not "dumb" and NO_COLOR is unset or empty. Throws a usage error for an unknown WHEN.
KWOutputStyle KWTakeOutputOptions(std::vector<std::string>& arguments);

// Takes `flag` out of `arguments` (up to "--"); true when it was there.
bool KWTakeFlag(std::vector<std::string>& arguments, const std::string& flag);

// Sends the rest of standard output through the pager when standard output is a terminal and
// `style.pager`; waits for the pager when the program exits.
void KWStartPagerIfWanted(const KWOutputStyle& style);

// SGR sequences, empty without colour.
struct KWColors {
  explicit KWColors(bool on) : on(on) {}
  std::string forChange(KWRowChange change) const;
  std::string header() const { return on ? "\033[1m" : ""; }
  std::string reset() const { return on ? "\033[m" : ""; }
  bool on;
};

// A line of progress on stderr ("Loading Font.kernwright..."), only when stderr is a terminal
// and `enabled`; the line is erased when the work is done or the next one starts.
class KWProgress {
public:
  explicit KWProgress(bool enabled);
  ~KWProgress();
  void show(const std::string& what);
  void done();

private:
  bool enabled_;
  bool shown_ = false;
};

} // namespace kw
