#pragma once
// The "Conflicts" group of a font a merge left conflicted: one row per conflict with the common
// version's, our and their value, the selected row's glyph as each of the three versions draws
// it, and a choice of side for the selected rows. Settling goes through the same core call as
// `kwcommit resolve`, so the window writes the same bytes the command line would.

#include "merge/KWConflictedFont.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kw {

class KWAlertPresenter;
class KWFont;
class KWRepository;

// Draws one version's glyph of the selected conflict.
class KWConflictGlyphView : public QWidget {
  Q_OBJECT
public:
  explicit KWConflictGlyphView(QWidget* parent = nullptr);
  void setLayer(std::shared_ptr<KWLayer> layer);
  const std::shared_ptr<KWLayer>& layer() const { return layer_; }
  QSize sizeHint() const override { return {90, 90}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::shared_ptr<KWLayer> layer_;
};

class KWConflictsPane : public QWidget {
  Q_OBJECT
public:
  enum Column { RowColumn, BaseColumn, OursColumn, TheirsColumn };

  explicit KWConflictsPane(QWidget* parent = nullptr);
  void setAlertPresenter(KWAlertPresenter* presenter) { presenter_ = presenter; }

  // Shows the conflicts of `relativePath`; hides when it has none (or no record of them).
  void showFile(std::shared_ptr<KWRepository> repository, const std::string& relativePath);
  // Reads the index and the record again for the file shown.
  void refresh();
  // Settles the selected rows with `side`; false (with an alert) when nothing could be written.
  bool resolveSelected(KWConflictSide side);

  QTreeWidget* list() const { return list_; }
  KWConflictGlyphView* glyphView(KWConflictSide side) const { return views_[size_t(side)]; }
  QPushButton* oursButton() const { return oursButton_; }
  QPushButton* theirsButton() const { return theirsButton_; }
  const std::optional<KWConflictedFont>& conflictedFont() const { return file_; }

signals:
  // The working file was written or the record changed.
  void resolved();

private:
  void showRows();
  void selectionChanged();
  const std::shared_ptr<KWFont>& version(KWConflictSide side);

  std::shared_ptr<KWRepository> repository_;
  std::string relativePath_;
  std::optional<KWConflictedFont> file_;
  // The three versions, read when a preview first needs them; blob ids key them.
  std::array<std::shared_ptr<KWFont>, 3> versions_;
  std::array<std::string, 3> versionIds_;
  KWAlertPresenter* presenter_ = nullptr;

  QLabel* title_ = nullptr;
  QTreeWidget* list_ = nullptr;
  std::array<KWConflictGlyphView*, 3> views_{};
  QPushButton* oursButton_ = nullptr;
  QPushButton* theirsButton_ = nullptr;
};

} // namespace kw
