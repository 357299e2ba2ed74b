/*
 * Builds the About dialog as a plain widget carrying the Qt::Dialog flag. It stacks, top to
 * bottom, a 64-pixel copy of the application's window icon, the bold name enlarged 1.4 times, the
 * version with its build in parentheses, the rights notice, a credits browser filled from a
 * resource page, and a Close button. Close only hides the window and deletion on close is turned
 * off, so its owner can show the same instance again.
 */
#include "app/KWAboutWindow.h"

#include "app/KWApplicationInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kw {

KWAboutWindow::KWAboutWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  // Closing must not delete the widget: its owner keeps a pointer to it and shows it again on the
  // next request.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(tr("About CommitKernwright"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(8);

  auto* icon = new QLabel;
  icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  auto* name = new QLabel("<b>CommitKernwright</b>");
  name->setAlignment(Qt::AlignCenter);
  QFont nameFont = name->font();
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
  name->setFont(nameFont);
  layout->addWidget(name);
  // With KW_VERSION and KW_BUILD left undefined by the build, this reads "0.0.0 (0)".
  auto* version = new QLabel(QString("%1 (%2)").arg(KWApplicationShortVersion, KWApplicationBuild));
  version->setObjectName("VersionField");
  version->setAlignment(Qt::AlignCenter);
  // Selectable so the version and build can be copied from the window.
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(version);
  auto* rights = new QLabel(KWApplicationRightsNotice);
  rights->setObjectName("RightsField");
  rights->setAlignment(Qt::AlignCenter);
  rights->setWordWrap(true);
  layout->addWidget(rights);

  auto* credits = new QTextBrowser;
  credits->setObjectName("CreditsView");
  // Local pages are followed here; everything else goes to the desktop's application for it.
  credits->setOpenLinks(false);
  QFile file(":/Credits.html");
  // If the resource cannot be opened, the browser stays empty and no error is shown.
  if (file.open(QIODevice::ReadOnly))
    credits->setHtml(QString::fromUtf8(file.readAll()));
  connect(credits, &QTextBrowser::anchorClicked, this, [credits](const QUrl& url) {
    if (url.isLocalFile() || url.scheme() == "qrc")
      credits->setSource(url);
    else
      QDesktopServices::openUrl(url);
  });
  // On the window's own background, as the texts around it, in either palette.
  credits->setFrameShape(QFrame::NoFrame);
  QPalette creditsPalette = credits->palette();
  creditsPalette.setColor(QPalette::Base, creditsPalette.color(QPalette::Window));
  creditsPalette.setColor(QPalette::Text, creditsPalette.color(QPalette::WindowText));
  credits->setPalette(creditsPalette);
  credits->setMinimumHeight(140);
  // Stretch factor 1 gives the credits all spare height when the window grows, and the 140 minimum
  // keeps them visible when it shrinks.
  layout->addWidget(credits, 1);

  auto* close = new QPushButton(tr("Close"));
  // Hides rather than closes, matching the kept instance.
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(420, 420);
}

} // namespace kw
