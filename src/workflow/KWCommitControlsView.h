#pragma once
// The commit pane's two controls as the commit controller sees them. The controller keeps the
// state (text, enabled flags) and pushes every change here; the view only renders it and
// forwards edits to KWCommitKernwrightCommitViewController::controlTextDidChange.

#include <string>

namespace kw {

class KWCommitControlsView {
public:
  virtual ~KWCommitControlsView() = default;
  virtual void setMessageFieldEnabled(bool enabled) = 0;
  virtual void setCommitButtonEnabled(bool enabled) = 0;
  virtual void setMessageText(const std::string& text) = 0;
};

} // namespace kw
