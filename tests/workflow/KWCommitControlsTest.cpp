/*
 * Tests how the commit view controller enables the message field and the commit button from the
 * marked state it is told and the message text. It reports these through a controls view and an
 * alert presenter, both replaced here by fakes that record what they were asked. The tests cover
 * both orders of updates, a reset on loading, a commit refused while the button is off, and a
 * commit that fails.
 */
#include "workflow/KWAlertPresenter.h"
#include "workflow/KWCommitControlsView.h"
#include "workflow/KWCommitKernwrightCommitViewController.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// The starting values (true and "untouched") let a test tell whether the controller called a
// setter at all.
struct RecordingControls : KWCommitControlsView {
  bool fieldEnabled = true, buttonEnabled = true;
  std::string text = "untouched";
  void setMessageFieldEnabled(bool enabled) override { fieldEnabled = enabled; }
  void setCommitButtonEnabled(bool enabled) override { buttonEnabled = enabled; }
  void setMessageText(const std::string& t) override { text = t; }
};

struct RecordingAlerts : KWAlertPresenter {
  std::vector<KWError> errors;
  void presentError(const KWError& error) override { errors.push_back(error); }
  // Declines every destructive confirmation.
  bool confirmDestructiveCommand(const KWConfirmation&) override { return false; }
};

} // namespace

TEST(KWCommitControlsTest, EnablingFollowsMarkedStateAndMessage) {
  // State 0 turns off both controls whatever the message. State 1 or -1 turns on the field, and
  // the button too once the message is not empty, where "   " counts as not empty.
  struct Case {
    int64_t state;
    std::string message;
    bool field, button;
  } cases[] = {
      {0, "", false, false},    {0, "Fix A", false, false}, {1, "", true, false},
      {1, "Fix A", true, true}, {-1, "Fix A", true, true},  {-1, "   ", true, true},
      {-1, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + " message '" + c.message + "'");
    KWCommitKernwrightCommitViewController controller;
    RecordingControls controls;
    controller.setControlsView(&controls);
    controller.viewDidLoad();
    // Either order of report and edit ends in the same controls.
    controller.controlTextDidChange(c.message);
    controller.didUpdateMarkedState(nullptr, c.state);
    EXPECT_EQ(controls.fieldEnabled, c.field);
    EXPECT_EQ(controls.buttonEnabled, c.button);

    // With no controls view attached, the result is read from the controller's own getters, so the
    // state is kept without a view.
    KWCommitKernwrightCommitViewController reversed;
    reversed.didUpdateMarkedState(nullptr, c.state);
    reversed.controlTextDidChange(c.message);
    EXPECT_EQ(reversed.isMessageFieldEnabled(), c.field);
    EXPECT_EQ(reversed.isCommitButtonEnabled(), c.button);
  }
}

TEST(KWCommitControlsTest, LoadingResetsStateWithoutTouchingControls) {
  KWCommitKernwrightCommitViewController controller;
  RecordingControls controls;
  controller.setControlsView(&controls);
  controller.didUpdateMarkedState(nullptr, 1);
  // Set by hand to true, the opposite of what state 0 would apply, so a setter called by
  // `viewDidLoad` would show.
  controls.fieldEnabled = controls.buttonEnabled = true;
  controller.viewDidLoad();
  EXPECT_EQ(controller.lastDetailMarkedState(), 0);
  EXPECT_TRUE(controls.fieldEnabled);
  EXPECT_TRUE(controls.buttonEnabled);
}

TEST(KWCommitControlsTest, DisabledButtonIgnoresCommit) {
  KWCommitKernwrightCommitViewController controller;
  RecordingControls controls;
  RecordingAlerts alerts;
  controller.setControlsView(&controls);
  controller.setAlertPresenter(&alerts);
  controller.controlTextDidChange("Fix A");
  // State 0 leaves the button off, so the commit below must do nothing.
  controller.didUpdateMarkedState(nullptr, 0);
  controller.handleCommit(); // no repository either: a commit attempt would present error 42
  EXPECT_TRUE(alerts.errors.empty());
  EXPECT_EQ(controls.text, "untouched");
  EXPECT_EQ(controller.messageText(), "Fix A");
}

TEST(KWCommitControlsTest, FailedCommitPresentsErrorAndRecomputesControls) {
  KWCommitKernwrightCommitViewController controller;
  RecordingControls controls;
  RecordingAlerts alerts;
  controller.setControlsView(&controls);
  controller.setAlertPresenter(&alerts);
  // State -1 with a message turns the button on, so the commit is attempted and fails for lack of
  // a repository.
  controller.didUpdateMarkedState(nullptr, -1);
  controller.controlTextDidChange("Fix A");
  controller.handleCommit();
  ASSERT_EQ(alerts.errors.size(), 1u);
  EXPECT_EQ(alerts.errors[0].domain, "com.letterwer.kernwright");
  EXPECT_EQ(alerts.errors[0].code, 42);
  EXPECT_EQ(alerts.errors[0].localizedDescription, "Repository must not be nil.");
  // The message is kept and the controls come back from the unchanged state.
  EXPECT_EQ(controller.messageText(), "Fix A");
  EXPECT_TRUE(controls.fieldEnabled);
  EXPECT_TRUE(controls.buttonEnabled);
}

} // namespace kw
