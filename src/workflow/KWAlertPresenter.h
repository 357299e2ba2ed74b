#pragma once
// How a controller talks to the user about failures and destructive commands. The window shows
// alerts as sheets; the command line prints and asks on its terminal.

#include "base/KWError.h"

#include <string>

namespace kw {

// A warning alert with two buttons: the first confirms ("Discard"), the second cancels.
struct KWConfirmation {
  std::string messageText;
  std::string informativeText;
  std::string confirmButton;
  std::string cancelButton;
};

class KWAlertPresenter {
public:
  virtual ~KWAlertPresenter() = default;
  virtual void presentError(const KWError& error) = 0;
  // True only when the user chose the confirming (first) button.
  virtual bool confirmDestructiveCommand(const KWConfirmation& confirmation) = 0;
};

} // namespace kw
