/*
 * Lays out child panes through a KWSplitLayout that works in doubles, rounds each frame to whole
 * pixels, and places one handle widget over the first divider to catch drags through an event
 * filter. Layout waits until the view is visible with a real size. The first such layout seeds the
 * split from the initial sizes and then applies any record stored in QSettings. A finished drag
 * writes the layout's record back under "SplitView/" plus the autosave name, as a map of the
 * count, orientation and rectangles.
 */
#include "ui/KWCollapsibleSplitView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QVariantMap>

namespace kw {
namespace {

// Rectangles are stored as maps of four numbers that QSettings can hold. fromMap reads a missing
// key as 0.
QVariantMap toMap(const KWSplitRect& rect) {
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

KWSplitRect fromMap(const QVariantMap& map) {
  return {map.value("x").toDouble(), map.value("y").toDouble(), map.value("width").toDouble(),
          map.value("height").toDouble()};
}

// Window lightness under 128 of 255 counts as dark.
bool isDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

KWCollapsibleSplitView::KWCollapsibleSplitView(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), layout_(0, orientation == Qt::Horizontal ? 0 : 1) {
  handle_ = new QWidget(this);
  handle_->setObjectName("KWSplitHandle");
  handle_->setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  // The handle's mouse events reach eventFilter here, which can swallow them before the handle
  // sees them.
  handle_->installEventFilter(this);
}

void KWCollapsibleSplitView::addPane(QWidget* pane) {
  pane->setParent(this);
  panes_.push_back(pane);
  layout_.setPaneCount(panes_.size());
  // The handle is raised after each new pane so it stays above panes added later and keeps
  // receiving presses.
  handle_->raise();
  relayout();
}

void KWCollapsibleSplitView::setMinimumWidth(double minimum) {
  layout_.setMinimumWidth(minimum);
  relayout();
}

void KWCollapsibleSplitView::setInitialSizes(const std::vector<int>& sizes) {
  // The sizes are only stored here. They are read once, on the first layout, so sizes set after
  // that have no effect.
  initialSizes_ = sizes;
}

QColor KWCollapsibleSplitView::handleColor() const {
  // A near-black line in a dark palette, a light grey one otherwise.
  return isDark(palette()) ? QColor::fromRgbF(0.1f, 0.1f, 0.1f) : QColor(Qt::lightGray);
}

void KWCollapsibleSplitView::resizeEvent(QResizeEvent*) {
  relayout();
}

void KWCollapsibleSplitView::showEvent(QShowEvent*) {
  relayout();
}

void KWCollapsibleSplitView::relayout() {
  // Sizes are first taken when the view is shown at its real size.
  if (panes_.empty() || !isVisible() || width() <= 0 || height() <= 0)
    return;
  if (!laidOut_) {
    // The flag is set before seeding and restoring, so both happen once per view.
    laidOut_ = true;
    // First layout: start from the given sizes as a saved record would.
    if (initialSizes_.size() == panes_.size()) {
      KWSplitGeometryRecord record;
      record.handlesCount = panes_.size() - 1;
      record.orientation = static_cast<unsigned>(layout_.orientation());
      double position = 0;
      // Each pane starts where the previous one ended, plus the handle width. Example: sizes 200
      // and 300 side by side give frames at x 0 and at 200 + handleWidth, each as tall as the
      // view.
      for (int size : initialSizes_) {
        record.views.push_back(layout_.orientation() == 0
                                   ? KWSplitRect{position, 0, double(size), double(height())}
                                   : KWSplitRect{0, position, double(width()), double(size)});
        position += size + KWSplitLayout::handleWidth;
      }
      layout_.restorePositionsOfHandlesWithDictionary(record);
    }
    // A stored record, when there is one, is applied after the initial sizes.
    restoreGeometryFromSettings();
  }
  const auto& frames = layout_.layout(width(), height());
  for (size_t i = 0; i < panes_.size(); ++i) {
    const KWSplitRect& f = frames[i];
    QRect rect(qRound(f.x), qRound(f.y), qRound(f.width), qRound(f.height));
    panes_[i]->setGeometry(rect);
    // A pane whose rounded frame has zero width or height is hidden.
    panes_[i]->setVisible(rect.width() > 0 && rect.height() > 0);
  }
  KWSplitRect h = layout_.rectOfHandleAtIndex(0);
  handle_->setGeometry(qRound(h.x), qRound(h.y), qRound(h.width), qRound(h.height));
  // Only the first handle has a hit widget. It is hidden while collapsed or with a single pane, so
  // no drag can start then.
  handle_->setVisible(!layout_.isCollapsed() && panes_.size() > 1);
  update();
}

void KWCollapsibleSplitView::paintEvent(QPaintEvent* event) {
  // A collapsed split paints no dividers.
  if (layout_.isCollapsed())
    return;
  QPainter painter(this);
  for (size_t i = 0; i < layout_.numberOfHandles(); ++i) {
    KWSplitRect h = layout_.rectOfHandleAtIndex(i);
    // Side by side, the line fills the left handleWidth of the handle. Stacked, it is centred in
    // the handle's height.
    QRectF line = layout_.orientation() == 0
                      ? QRectF(h.x, h.y, KWSplitLayout::handleWidth, h.height)
                      : QRectF(h.x, h.y + h.height / 2 - KWSplitLayout::handleWidth / 2, h.width,
                               KWSplitLayout::handleWidth);
    // Only lines that meet the repainted area are filled.
    if (line.intersects(event->rect()))
      painter.fillRect(line, handleColor());
  }
}

QPointF KWCollapsibleSplitView::toSelf(QObject* watched, const QPointF& point) const {
  // The cast holds because eventFilter calls this only after checking that watched is the handle
  // widget.
  return static_cast<QWidget*>(watched)->mapTo(this, point.toPoint());
}

bool KWCollapsibleSplitView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != handle_)
    return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QPointF p = toSelf(watched, mouse->position());
    // A left press that beginDrag accepts is swallowed; any other press goes on to the default
    // filter.
    if (mouse->button() == Qt::LeftButton && layout_.beginDrag(p.x(), p.y()))
      return true;
    break;
  }
  case QEvent::MouseMove:
    // Each move lays the panes out again at once, so they follow the pointer during the drag.
    if (layout_.isDragging()) {
      QPointF p = toSelf(watched, static_cast<QMouseEvent*>(event)->position());
      layout_.dragTo(p.x(), p.y());
      relayout();
      return true;
    }
    break;
  case QEvent::MouseButtonRelease:
    if (layout_.isDragging()) {
      // Settings are written only when a drag ends, never on each move.
      layout_.endDrag();
      relayout();
      saveGeometryToSettings();
      return true;
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void KWCollapsibleSplitView::collapse() {
  layout_.collapse();
  relayout();
}

void KWCollapsibleSplitView::expand() {
  layout_.expand();
  relayout();
}

void KWCollapsibleSplitView::toggle() {
  layout_.toggle();
  relayout();
}

void KWCollapsibleSplitView::saveGeometryToSettings() const {
  // Nothing is saved before the first layout, so a view never shown can't write its unsized layout
  // over the stored one.
  if (autoSaveName_.isEmpty() || !laidOut_)
    return;
  KWSplitGeometryRecord record = layout_.savePositionsOfHandles();
  QVariantList views;
  for (const KWSplitRect& view : record.views)
    views.push_back(toMap(view));
  // handlesCount is stored as qulonglong and read back with toULongLong.
  QVariantMap map{{"handlesCount", qulonglong(record.handlesCount)},
                  {"orientation", record.orientation},
                  {"frame", toMap(record.frame)},
                  {"views", views}};
  QSettings().setValue("SplitView/" + autoSaveName_, map);
}

void KWCollapsibleSplitView::restoreGeometryFromSettings() {
  if (autoSaveName_.isEmpty())
    return;
  QVariant stored = QSettings().value("SplitView/" + autoSaveName_);
  // An absent key leaves the layout as it is. A stored value that isn't a map reads as an empty
  // map, so its fields come back as zero.
  if (!stored.isValid())
    return;
  QVariantMap map = stored.toMap();
  KWSplitGeometryRecord record;
  record.handlesCount = map.value("handlesCount").toULongLong();
  record.orientation = map.value("orientation").toUInt();
  record.frame = fromMap(map.value("frame").toMap());
  for (const QVariant& view : map.value("views").toList())
    record.views.push_back(fromMap(view.toMap()));
  layout_.restorePositionsOfHandlesWithDictionary(record);
}

} // namespace kw
