#pragma once
// The difference view: the preview area above the detail outline. The outline shows the file
// outline's selection with every row open, value cells by kind and code rows compared side by
// side; Space toggles the selected rows. The preview area is a stack that the preview widgets go
// into; until they do, it shows what would be previewed.

#include "workflow/KWCommitKernwrightDifferenceOutlineViewController.h"
#include "workflow/KWDifferencePreviewView.h"

#include <QWidget>

class QSplitter;
class QStackedWidget;

namespace kw {

class KWCommitKernwrightDifferenceViewController;
class KWDetailOutlineModel;
class KWOutlineView;
class KWPreviewWidget;
class KWTextComparisonView;

class KWDifferenceView : public QWidget,
                         public KWDetailOutlineView,
                         public KWDifferencePreviewView {
  Q_OBJECT
public:
  explicit KWDifferenceView(QWidget* parent = nullptr);
  ~KWDifferenceView() override;

  // Also makes this view the controller's preview and its outline controller's view.
  void setController(KWCommitKernwrightDifferenceViewController* controller);

  KWOutlineView* detailOutlineView() const { return outline_; }
  KWDetailOutlineModel* detailModel() const { return model_; }
  // The preview pane: the glyph or kerning preview of what is selected.
  QStackedWidget* previewArea() const { return previewArea_; }
  KWPreviewWidget* preview() const { return preview_; }
  bool isPreviewCollapsed() const;
  // The side-by-side comparisons of the "code" rows shown now.
  QList<KWTextComparisonView*> textComparisonViews() const;

  // KWDetailOutlineView
  void showDetailRows(const KWDifferenceList& roots) override;
  void expandAllDetailRows() override;
  void detailMarksDidChange() override;
  void showDetailSelection(const std::vector<std::vector<size_t>>& paths) override;
  // KWDifferencePreviewView, passed on to the preview widget
  void setDifferenceObjects(const KWDifferenceList& nodes) override;
  void showGlyph(std::shared_ptr<KWLayer> leftLayer, std::shared_ptr<KWLayer> rightLayer) override;
  void showKerning(std::shared_ptr<KWFont> leftFont, std::shared_ptr<KWFont> rightFont,
                   std::shared_ptr<KWFontMaster> leftMaster,
                   std::shared_ptr<KWFontMaster> rightMaster) override;
  void setPreviewCollapsed(bool collapsed) override;

signals:
  // The user or a command changed marks in the detail outline.
  void marksChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void decorateRows(const QModelIndex& parent);
  void selectionChanged();

  KWCommitKernwrightDifferenceViewController* controller_ = nullptr;
  QSplitter* split_ = nullptr;
  QStackedWidget* previewArea_ = nullptr;
  KWPreviewWidget* preview_ = nullptr;
  KWOutlineView* outline_ = nullptr;
  KWDetailOutlineModel* model_ = nullptr;
};

} // namespace kw
