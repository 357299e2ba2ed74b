#pragma once
// The application: opens repository folders (from the command line, Open… or the recent list),
// one window per repository, and shows the About window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class QWidget;

namespace kw {

class KWAboutWindow;
class KWRepositoryWindow;

class KWApplicationDelegate : public QObject {
  Q_OBJECT
public:
  explicit KWApplicationDelegate(QObject* parent = nullptr);
  ~KWApplicationDelegate() override;

  // Shows the folder's window, opening it when needed. Null, with the error shown, when the
  // folder is not a repository.
  KWRepositoryWindow* openRepository(const QString& folder);
  int windowCount() const;

  // At launch without a window: asks for a folder until one opens (a folder that is not a
  // repository is explained, then asked for again) or the user cancels. True when a window
  // opened.
  bool chooseRepositoryUntilOpened();

public slots:
  // The Open command: choose one folder. False when the user cancelled.
  bool openDocument(QWidget* parent = nullptr);
  void showAboutWindow();

private:
  std::map<QString, QPointer<KWRepositoryWindow>> windows_;
  QPointer<KWAboutWindow> about_;
};

} // namespace kw
