#pragma once
// Two or more panes side by side (or stacked) with a one-unit line between them, laid out by
// KWSplitLayout: the first handle can be dragged, the first pane can collapse, and the pane
// geometry is kept in the application's settings under autoSaveName.

#include "workflow/KWSplitLayout.h"

#include <QWidget>
#include <vector>

namespace kw {

class KWCollapsibleSplitView : public QWidget {
  Q_OBJECT
public:
  explicit KWCollapsibleSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

  void addPane(QWidget* pane);
  KWSplitLayout& splitLayout() { return layout_; }
  void setMinimumWidth(double minimum);
  // Sizes to start from when nothing was saved.
  void setInitialSizes(const std::vector<int>& sizes);

  void setAutoSaveName(const QString& name) { autoSaveName_ = name; }
  const QString& autoSaveName() const { return autoSaveName_; }
  void saveGeometryToSettings() const;
  void restoreGeometryFromSettings();

  bool isCollapsed() const { return layout_.isCollapsed(); }
  QColor handleColor() const;

public slots:
  void collapse();
  void expand();
  void toggle();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void relayout();
  QPointF toSelf(QObject* watched, const QPointF& point) const;

  KWSplitLayout layout_;
  std::vector<QWidget*> panes_;
  QWidget* handle_ = nullptr; // the first handle's hit area, above the panes
  QString autoSaveName_;
  std::vector<int> initialSizes_;
  bool laidOut_ = false;
};

} // namespace kw
