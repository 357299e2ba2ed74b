/*
 * Shows the merge conflicts recorded for one font file in a repository. There is a list with a row
 * per conflict and its base, ours and theirs values, three glyph previews for the first selected
 * row, and buttons that resolve every selected row to ours or theirs. showFile sets the repository
 * and path, and refresh reloads the conflicted file. showRows then rebuilds the list, keeping
 * selections by conflict path, and hides the whole pane when nothing conflicts. Loaded font
 * versions are cached per side and keyed by blob id, so a side is loaded again only when its blob
 * changes.
 */
#include "ui/KWConflictsPane.h"

#include "base/KWLocalization.h"
#include "merge/KWConflictGlyphPicture.h"
#include "model/KWFont.h"
#include "model/KWLayer.h"
#include "repository/KWRepository.h"
#include "ui/KWPreviewPainter.h"
#include "workflow/KWAlertPresenter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace kw {

namespace {

QString localized(const char* english) {
  return QString::fromStdString(KWLocalizedString(english));
}

// Views, cached versions and captions are all indexed through size_t(side).
constexpr KWConflictSide kSides[] = {KWConflictSide::base, KWConflictSide::ours,
                                     KWConflictSide::theirs};

// Any side other than base and ours reads the theirs blob.
const std::string& blobOf(const KWConflictedFont& file, KWConflictSide side) {
  return side == KWConflictSide::base   ? file.baseBlob
         : side == KWConflictSide::ours ? file.oursBlob
                                        : file.theirsBlob;
}

} // namespace

// --- One version's glyph

KWConflictGlyphView::KWConflictGlyphView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(60, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KWConflictGlyphView::setLayer(std::shared_ptr<KWLayer> layer) {
  layer_ = std::move(layer);
  update();
}

void KWConflictGlyphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KWRect bounds{{0, 0}, {double(width()), double(height())}};
  // The picture is built from the current layer, which may be null, and drawn with colours from
  // the widget's palette.
  KWPaintPreviewPicture(painter, KWConflictGlyphPicture(layer_.get(), bounds),
                        KWPreviewPaletteFromQt(palette()));
}

// --- The group

KWConflictsPane::KWConflictsPane(QWidget* parent) : QWidget(parent) {
  setObjectName("ConflictsPane");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  title_ = new QLabel;
  title_->setObjectName("ConflictsTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);

  list_ = new QTreeWidget;
  list_->setObjectName("ConflictsList");
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setHeaderLabels(
      {localized("Conflict"), localized("Base"), localized("Ours"), localized("Theirs")});
  // The conflict column takes the spare width and the three value columns shrink to their
  // contents. The last section no longer stretches, so Theirs gains no extra room.
  list_->header()->setSectionResizeMode(RowColumn, QHeaderView::Stretch);
  list_->header()->setStretchLastSection(false);
  for (int column : {BaseColumn, OursColumn, TheirsColumn})
    list_->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  layout->addWidget(list_);

  auto* previews = new QHBoxLayout;
  const char* captions[] = {"Base", "Ours", "Theirs"};
  for (KWConflictSide side : kSides) {
    auto* column = new QVBoxLayout;
    auto* view = new KWConflictGlyphView;
    // Object names follow the English caption, such as "ConflictGlyphBase".
    view->setObjectName(QString("ConflictGlyph") + captions[size_t(side)]);
    views_[size_t(side)] = view;
    auto* caption = new QLabel(localized(captions[size_t(side)]));
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(view, 1);
    column->addWidget(caption);
    previews->addLayout(column, 1);
  }
  layout->addLayout(previews, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  oursButton_ = new QPushButton(localized("Keep Ours"));
  oursButton_->setObjectName("KeepOurs");
  theirsButton_ = new QPushButton(localized("Take Theirs"));
  theirsButton_->setObjectName("TakeTheirs");
  connect(oursButton_, &QPushButton::clicked, this,
          [this] { resolveSelected(KWConflictSide::ours); });
  connect(theirsButton_, &QPushButton::clicked, this,
          [this] { resolveSelected(KWConflictSide::theirs); });
  buttons->addWidget(oursButton_);
  buttons->addWidget(theirsButton_);
  layout->addLayout(buttons);

  // The pane stays hidden until showRows finds a conflict.
  setVisible(false);
}

void KWConflictsPane::showFile(std::shared_ptr<KWRepository> repository,
                               const std::string& relativePath) {
  // Cached versions belong to one file, so they are dropped when the repository or path changes.
  // Refreshing the same file keeps them and relies on blob ids to notice new content.
  if (repository != repository_ || relativePath != relativePath_) {
    versions_ = {};
    versionIds_ = {};
  }
  repository_ = std::move(repository);
  relativePath_ = relativePath;
  refresh();
}

void KWConflictsPane::refresh() {
  file_.reset();
  // Without a repository or path, file_ stays empty and the pane hides.
  if (repository_ && !relativePath_.empty())
    file_ = KWFindConflictedFont(*repository_, relativePath_, nullptr);
  showRows();
}

void KWConflictsPane::showRows() {
  // The rows chosen before stay chosen where they are still listed.
  std::set<std::string> selected;
  // Selections are remembered by conflict path text, because clear() destroys the items.
  for (QTreeWidgetItem* item : list_->selectedItems())
    selected.insert(item->text(RowColumn).toStdString());
  list_->clear();
  const bool shown = file_ && !file_->record.conflicts.empty();
  // With no conflicts the pane hides, but selectionChanged still runs so the buttons disable and
  // the previews clear.
  setVisible(shown);
  if (!shown) {
    selectionChanged();
    return;
  }
  const auto& conflicts = file_->record.conflicts;
  title_->setText(localized("Conflicts") + QString(" (%1)").arg(conflicts.size()));
  QTreeWidgetItem* first = nullptr;
  for (const KWMergeConflict& conflict : conflicts) {
    auto* item = new QTreeWidgetItem(
        list_, {QString::fromStdString(conflict.path), QString::fromStdString(conflict.base),
                QString::fromStdString(conflict.ours), QString::fromStdString(conflict.theirs)});
    item->setToolTip(RowColumn, item->text(RowColumn));
    if (selected.count(conflict.path))
      item->setSelected(true);
    if (!first)
      first = item;
  }
  // When no earlier selection survives, the first conflict is selected so the previews show
  // something.
  if (list_->selectedItems().isEmpty() && first)
    first->setSelected(true);
  // As tall as its rows, up to a few, so the glyphs below keep the room.
  const int rows = std::min<int>(int(conflicts.size()), 6);
  list_->setFixedHeight(list_->header()->sizeHint().height() + rows * list_->sizeHintForRow(0) +
                        2 * list_->frameWidth() + 2);
  selectionChanged();
}

// Callers must have file_ set, which also means repository_ was set when it loaded. The returned
// reference points into versions_ and stays valid until that side is loaded again.
const std::shared_ptr<KWFont>& KWConflictsPane::version(KWConflictSide side) {
  const size_t slot = size_t(side);
  const std::string& id = blobOf(*file_, side);
  // Each slot compares its own cached id, so two sides with the same blob still load separately.
  if (versionIds_[slot] != id) {
    versionIds_[slot] = id;
    versions_[slot] = KWConflictedFontVersion(*repository_, *file_, side, nullptr);
  }
  return versions_[slot];
}

void KWConflictsPane::selectionChanged() {
  const QList<QTreeWidgetItem*> items = list_->selectedItems();
  oursButton_->setEnabled(!items.isEmpty());
  theirsButton_->setEnabled(!items.isEmpty());
  // The previews follow only the first selected row.
  const std::string path = items.isEmpty() ? "" : items.front()->text(RowColumn).toStdString();
  for (KWConflictSide side : kSides) {
    std::shared_ptr<KWLayer> layer;
    // A side with no font version, or no layer for the row, shows an empty view.
    if (file_ && !path.empty())
      if (const std::shared_ptr<KWFont>& font = version(side))
        layer = KWLayerForConflictRow(*font, path);
    views_[size_t(side)]->setLayer(std::move(layer));
  }
}

bool KWConflictsPane::resolveSelected(KWConflictSide side) {
  if (!file_ || !repository_)
    return false;
  std::vector<size_t> chosen;
  for (QTreeWidgetItem* item : list_->selectedItems())
    chosen.push_back(size_t(list_->indexOfTopLevelItem(item)));
  if (chosen.empty())
    return false;
  // The resolver works on a copy, so file_ is untouched; refresh reloads the file from the
  // repository whether or not resolving succeeded.
  KWConflictedFont file = *file_;
  KWError error;
  const bool done = KWResolveConflicts(*repository_, file, chosen, side, &error);
  // Errors are shown only when a presenter is set; otherwise the failure appears only in the
  // return value.
  if (!done && presenter_)
    presenter_->presentError(error);
  refresh();
  // resolved is emitted after refresh, so listeners find the list already updated.
  if (done)
    emit resolved();
  return done;
}

} // namespace kw
