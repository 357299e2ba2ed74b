// commitkernwright: the desktop application. Folders given on the command line open at launch;
// without one the Open dialog asks for a repository.

#include "app/KWApplicationDelegate.h"
#include "app/KWApplicationIcon.h"
#include "app/KWApplicationInfo.h"
#include "model/KWHugePageMalloc.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

int main(int argc, char** argv) {
  // Before anything else: it may start the program again.
  kw::KWRestartWithHugePageMalloc(argv);
  QApplication application(argc, argv);
  QApplication::setApplicationName("CommitKernwright");
  QApplication::setOrganizationName("Kernwright");
  QApplication::setApplicationVersion(kw::KWApplicationShortVersion);
  QApplication::setDesktopFileName("commitkernwright");
  QApplication::setWindowIcon(QIcon::fromTheme("commitkernwright", kw::KWApplicationIcon()));

  QCommandLineParser parser;
  parser.setApplicationDescription("Commit exactly the ticked changes of a font in Git.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("folder", "A Git working copy to open.", "[folder...]");
  parser.process(application);

  kw::KWApplicationDelegate delegate;
  const QStringList folders = parser.positionalArguments();
  for (const QString& folder : folders)
    delegate.openRepository(folder);
  // A desktop application without a window would be invisible: ask for a folder (again after
  // one that is not a repository), and end when the user cancels.
  if (delegate.windowCount() == 0 && !delegate.chooseRepositoryUntilOpened())
    return folders.isEmpty() ? 0 : 1;
  return application.exec();
}
