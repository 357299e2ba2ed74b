#pragma once
// Helpers of the window tests: running git, reading a file, answering the next alert.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

// The output of `git ARGUMENTS` in `folder`, trimmed.
QString git(const QString& folder, const QStringList& arguments);
std::string readFile(const std::filesystem::path& path);

// What the next message box said, and the button the test pressed.
struct Alert {
  QString text;
  QString informativeText;
  QStringList buttons;
  bool answered = false;
};

// Presses `button` on the next message box that opens (over any window).
std::shared_ptr<Alert> answerNextAlert(const QString& button);

// The detail outline's tests (KWDetailOutlineTest.cpp).
int KWRunDetailOutlineTests(int argc, char** argv);
// The window's actions in busy states (KWWindowActionsTest.cpp).
int KWRunWindowActionsTests(int argc, char** argv);
// What the window shows: previews, row texts, long lines, search, credits
// (KWWindowDisplayTest.cpp).
int KWRunWindowDisplayTests(int argc, char** argv);
