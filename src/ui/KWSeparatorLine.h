#pragma once
// A one-unit line between parts of a pane, in the palette's separator shade.

#include <QWidget>

namespace kw {

class KWSeparatorLine : public QWidget {
  Q_OBJECT
public:
  explicit KWSeparatorLine(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

} // namespace kw
