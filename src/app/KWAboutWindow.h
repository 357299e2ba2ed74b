#pragma once
// The About window: name, version and build, the rights notice and the credits, whose links open
// in the desktop's applications.

#include <QWidget>

namespace kw {

class KWAboutWindow : public QWidget {
  Q_OBJECT
public:
  explicit KWAboutWindow(QWidget* parent = nullptr);
};

} // namespace kw
