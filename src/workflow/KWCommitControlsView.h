#pragma once
// The commit pane's two controls as the commit controller sees them. The controller keeps the
// state (text, enabled flags) and pushes every change here; the view only renders it and
// forwards edits to KWCommitKernwrightCommitViewController::controlTextDidChange.

#include <string>
#include <vector>

namespace kw {

class KWCommitControlsView {
public:
  virtual ~KWCommitControlsView() = default;
  virtual void setMessageFieldEnabled(bool enabled) = 0;
  virtual void setCommitButtonEnabled(bool enabled) = 0;
  virtual void setMessageText(const std::string& text) = 0;
  // The other paths with staged changes that a commit records along with the font (empty when
  // there are none). A view may show them next to the commit button.
  virtual void setOtherStagedPaths(const std::vector<std::string>& paths) {}
};

} // namespace kw
