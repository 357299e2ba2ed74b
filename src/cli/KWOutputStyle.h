#pragma once
// Output as Git gives it: colours on a terminal (`--color=auto|always|never`, `--no-color`,
// NO_COLOR, Git's color.ui and color.diff), long output through Git's pager (`git var
// GIT_PAGER`, pager.kwcommit) only when standard output is a terminal, and progress lines on a
// terminal's stderr only.

#include "base/KWProgressCounter.h"
#include "cli/KWDifferenceRowText.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kw {

struct KWOutputStyle {
  bool color = false;
  bool pager = true; // false after --no-pager
};

class KWArguments;

// Decides from --color[=WHEN], --no-color and --no-pager: "always", "never", or "auto" (the
// default): NO_COLOR unset or empty, TERM not "dumb", and Git's `slot` setting (else color.ui)
// on for standard output (on by default on a terminal). Throws a usage error for an unknown WHEN.
KWOutputStyle KWOutputStyleFor(const KWArguments& arguments,
                               const std::string& slot = "color.diff");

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

// How much a step has to do, for progress lines: " (292 MB)" for a file, " (65,000 glyphs)".
// Empty when the size is not known.
std::string KWSizeOfFile(const std::string& path);
std::string KWCountText(size_t count, const char* noun);

// A line of progress on stderr ("Loading Font.kernwright (292 MB)... 43%"), only when stderr is
// a terminal and `enabled`. While a step runs, a ticker thread redraws the line with the count
// the core reports to this object's counter (installed as the current one); the line is erased
// when the work is done or the next step starts.
class KWProgress {
public:
  explicit KWProgress(bool enabled);
  ~KWProgress();
  void show(const std::string& what);
  void done();
  // Erases the line of the progress being shown, if any, until its next step: before a question
  // on the terminal, which the line would otherwise overwrite.
  static void hideForQuestion();

private:
  void tick();
  void drawCount(); // with mutex_ held

  bool enabled_;
  bool shown_ = false;
  std::string what_;
  std::string drawn_; // the count on the line now
  KWProgressCounter counter_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread ticker_;
  static inline std::atomic<KWProgress*> shownNow_{nullptr};
};

} // namespace kw
