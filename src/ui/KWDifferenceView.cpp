/*
 * Holds a preview area above the detail outline in a vertical splitter, and serves as both the
 * preview view and the outline view of a KWCommitKernwrightDifferenceViewController. Rows arrive
 * through showDetailRows, and expandAllDetailRows then spans the group rows and attaches text
 * comparisons. Selection, whether made by the user or by showDetailSelection, goes back to the
 * controller as nodes. The space key toggles marks through the controller, and mark changes from
 * the model are re-emitted as marksChanged.
 */
#include "ui/KWDifferenceView.h"

#include "model/KWLayer.h"
#include "ui/KWDetailCellDelegate.h"
#include "ui/KWDetailOutlineModel.h"
#include "ui/KWOutlineView.h"
#include "ui/KWPreviewWidget.h"
#include "ui/KWTextComparisonView.h"
#include "workflow/KWCommitKernwrightDifferenceViewController.h"
#include "workflow/KWDetailCells.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kw {

namespace {

QString codeText(const Value& value) {
  // A value that is not a string compares as empty text.
  return value.isString() ? QString::fromStdString(value.stringValue()) : QString();
}

} // namespace

KWDifferenceView::KWDifferenceView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  split_ = new QSplitter(Qt::Vertical);
  split_->setChildrenCollapsible(false);

  previewArea_ = new QStackedWidget;
  previewArea_->setObjectName("PreviewArea");
  previewArea_->setMinimumHeight(80);
  preview_ = new KWPreviewWidget;
  preview_->setObjectName("Preview");
  previewArea_->addWidget(preview_);

  outline_ = new KWOutlineView;
  outline_->setObjectName("DetailOutline");
  // The model and the delegate are children of the outline, so they are destroyed with it.
  model_ = new KWDetailOutlineModel(outline_);
  outline_->setModel(model_);
  outline_->setItemDelegate(new KWDetailCellDelegate(model_, outline_));
  // Rows differ in height by cell class, so uniform heights would clip them.
  outline_->setUniformRowHeights(false);
  outline_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  outline_->setFrameShape(QFrame::NoFrame);
  outline_->setHeaderHidden(true);
  outline_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QHeaderView* header = outline_->header();
  header->setSectionResizeMode(KWDifferenceTreeModel::TitleColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(KWDifferenceTreeModel::CheckboxColumn, QHeaderView::Fixed);
  header->setMinimumSectionSize(20);
  header->resizeSection(KWDifferenceTreeModel::CheckboxColumn, 32);
  // The filter lets this view take the space key before the outline handles it.
  outline_->installEventFilter(this);
  connect(outline_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selectionChanged(); });
  connect(model_, &KWDifferenceTreeModel::marksChanged, this, [this] { emit marksChanged(); });

  split_->addWidget(previewArea_);
  split_->addWidget(outline_);
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  split_->setSizes({180, 400});
  layout->addWidget(split_);
  // The preview stays hidden until setPreviewCollapsed(false) is called.
  previewArea_->hide();
}

KWDifferenceView::~KWDifferenceView() {
  // The controller is detached first so it no longer calls into a view being torn down; clearing
  // the content then drops the tree before the model goes.
  setController(nullptr);
  model_->setContent({});
}

void KWDifferenceView::setController(KWCommitKernwrightDifferenceViewController* controller) {
  // The old controller lets go of this view before the new one takes it, so at most one controller
  // points here.
  if (controller_) {
    controller_->setPreviewView(nullptr);
    controller_->outlineController().setView(nullptr);
  }
  controller_ = controller;
  if (controller_) {
    controller_->setPreviewView(this);
    controller_->outlineController().setView(this);
  }
}

void KWDifferenceView::showDetailRows(const KWDifferenceList& roots) {
  model_->setContent(roots);
}

void KWDifferenceView::expandAllDetailRows() {
  // Updates are off while every row opens and is decorated, so the outline repaints once at the
  // end.
  outline_->setUpdatesEnabled(false);
  outline_->expandAll();
  decorateRows(QModelIndex());
  outline_->setUpdatesEnabled(true);
}

void KWDifferenceView::decorateRows(const QModelIndex& parent) {
  for (int row = 0; row < model_->rowCount(parent); ++row) {
    const QModelIndex index = model_->index(row, KWDifferenceTreeModel::TitleColumn, parent);
    const KWDifferenceBase* node = model_->nodeForIndex(index);
    if (!node)
      continue;
    // Group rows are one cell across the outline, without a check box.
    outline_->setFirstColumnSpanned(row, parent, model_->isGroupRow(index));
    if (KWDetailCellKindForNode(*node, KWDetailOutlineModel::isTopLevel(index)) ==
            KWDetailCellKind::TextDiff &&
        !outline_->indexWidget(index)) {
      auto* comparison = new KWTextComparisonView;
      comparison->setObjectName("TextComparison");
      comparison->setTexts(codeText(node->leftValue()), codeText(node->rightValue()));
      outline_->setIndexWidget(index, comparison);
    }
    // Recurses only where the model shows children, which follows the opens policy.
    if (model_->rowCount(index) > 0)
      decorateRows(index);
  }
}

QList<KWTextComparisonView*> KWDifferenceView::textComparisonViews() const {
  return outline_->findChildren<KWTextComparisonView*>();
}

void KWDifferenceView::detailMarksDidChange() {
  model_->refreshMarksSoon();
}

void KWDifferenceView::showDetailSelection(const std::vector<std::vector<size_t>>& paths) {
  // Invalid paths are skipped. Each row is selected from the title column to the check column,
  // because selectedRows, read in selectionChanged, reports only rows whose every column is
  // selected.
  QItemSelection rows;
  for (const std::vector<size_t>& path : paths)
    if (QModelIndex index = model_->indexForIndexPath(path); index.isValid())
      rows.select(index, index.siblingAtColumn(KWDifferenceTreeModel::CheckboxColumn));
  // Reported as the user's choice, so the commands and the preview follow it.
  outline_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void KWDifferenceView::selectionChanged() {
  // Without a controller, a selection change goes nowhere.
  if (!controller_)
    return;
  KWDifferenceList nodes;
  for (const QModelIndex& index : outline_->selectionModel()->selectedRows()) {
    if (KWDifferenceBase* node = model_->nodeForIndex(index))
      nodes.push_back(node->shared_from_this());
    // A selected code row shows its change, wherever the user scrolled it.
    if (auto* comparison = qobject_cast<KWTextComparisonView*>(outline_->indexWidget(index)))
      comparison->revealFirstChange();
  }
  // The outline controller gets the nodes before the detail selection is reported.
  controller_->outlineController().setSelectedNodes(nodes);
  controller_->detailSelectionDidChange(nodes);
}

bool KWDifferenceView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == outline_ && event->type() == QEvent::KeyPress && controller_) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a plain space toggles the marks; returning true keeps the outline from also acting on
    // the key.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      controller_->outlineController().toggleMarkedStateForSelection();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- The preview

void KWDifferenceView::setDifferenceObjects(const KWDifferenceList& nodes) {
  // The preview calls hand their arguments straight to the preview widget.
  preview_->setDifferenceObjects(nodes);
}

void KWDifferenceView::showGlyph(std::shared_ptr<KWLayer> leftLayer,
                                 std::shared_ptr<KWLayer> rightLayer) {
  preview_->showGlyph(leftLayer, rightLayer);
}

void KWDifferenceView::showKerning(std::shared_ptr<KWFont> leftFont,
                                   std::shared_ptr<KWFont> rightFont,
                                   std::shared_ptr<KWFontMaster> leftMaster,
                                   std::shared_ptr<KWFontMaster> rightMaster) {
  preview_->showKerning(leftFont, rightFont, leftMaster, rightMaster);
}

void KWDifferenceView::setPreviewCollapsed(bool collapsed) {
  previewArea_->setVisible(!collapsed);
}

bool KWDifferenceView::isPreviewCollapsed() const {
  // isHidden reflects the explicit hide, so this answers correctly even while the whole view is
  // off screen.
  return previewArea_->isHidden();
}

} // namespace kw
