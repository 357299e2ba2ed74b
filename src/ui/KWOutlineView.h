#pragma once
// The window's outlines: a tree view whose unselected rows end in a short separator line (inset
// 30 units from both ends), optionally without disclosure triangles or indentation, and with a
// per-row context menu supplied by its owner.

#include <QTreeView>
#include <functional>

class QMenu;

namespace kw {

class KWOutlineView : public QTreeView {
  Q_OBJECT
public:
  explicit KWOutlineView(QWidget* parent = nullptr);

  // No triangles, no indentation by level, every row open.
  void setHideTriangles(bool hide);
  bool hideTriangles() const { return hideTriangles_; }
  // The menu for the row under the pointer (an invalid index when none); null shows no menu.
  void setMenuProvider(std::function<QMenu*(const QModelIndex&)> provider) {
    menuProvider_ = std::move(provider);
  }
  // The menu the provider gives for `index` (null when none), as a right click would show it.
  QMenu* menuForIndex(const QModelIndex& index) const {
    return menuProvider_ ? menuProvider_(index) : nullptr;
  }

protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  bool hideTriangles_ = false;
  std::function<QMenu*(const QModelIndex&)> menuProvider_;
};

} // namespace kw
