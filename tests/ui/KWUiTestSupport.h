#pragma once
// Helpers of the window tests: running git, reading a file, answering the next alert, checking
// the window's models.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

// The output of `git ARGUMENTS` in `folder`, trimmed.
QString git(const QString& folder, const QStringList& arguments);
std::string readFile(const std::filesystem::path& path);

namespace kw {
class KWRepositoryWindow;
}

// Checks the window's outline models against Qt's model rules for as long as they live; a broken
// rule fails the running test.
void attachModelTesters(kw::KWRepositoryWindow* window);

// What the next message box said, and the button the test pressed.
struct Alert {
  QString text;
  QString informativeText;
  QStringList buttons;
  bool answered = false;
};

// Presses `button` on the next message box that opens (over any window).
std::shared_ptr<Alert> answerNextAlert(const QString& button);

// Which check boxes a mark change redraws (KWCheckMarkAdapterTest.cpp).
int KWRunCheckMarkAdapterTests(int argc, char** argv);
// The detail outline's tests (KWDetailOutlineTest.cpp).
int KWRunDetailOutlineTests(int argc, char** argv);
// The conflicts a merge left, listed and settled in the window (KWConflictsWindowTest.cpp).
int KWRunConflictsWindowTests(int argc, char** argv);
// The window's actions in busy states (KWWindowActionsTest.cpp).
int KWRunWindowActionsTests(int argc, char** argv);
// What the window shows: previews, row texts, long lines, search, credits
// (KWWindowDisplayTest.cpp).
int KWRunWindowDisplayTests(int argc, char** argv);
