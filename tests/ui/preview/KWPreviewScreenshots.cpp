// Pictures of the preview widget for review: the glyph preview of the first few changed glyphs
// and the kerning preview of the first few changed pairs of two fonts, in the light and a dark
// colour scheme. Offscreen; run by scripts/preview-review.sh.
//
//   kw_preview_screenshots WORKING_COPY_FONT HEAD_FONT OUTPUT_FOLDER

#include "difference/KWCompareFonts.h"
#include "difference/KWDifferenceKerning.h"
#include "model/KWFont.h"
#include "model/KWFontMaster.h"
#include "preview/KWPreviewSubjects.h"
#include "ui/KWPreviewWidget.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

using namespace kw;

namespace {

// The two-colour constructor derives the button and window colours; the base and text colours are
// set for the dark scheme.
QPalette darkPalette() {
  QPalette p(QColor(62, 62, 66), QColor(40, 40, 43));
  p.setColor(QPalette::Base, QColor(52, 52, 56));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  return p;
}

// Renders the widget at its current size. On success it prints the path; on failure it reports to
// stderr and returns false, so the remaining pictures are still written.
bool save(KWPreviewWidget& widget, const QString& path) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  widget.render(&image);
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// Every character that is not a letter or digit becomes an underscore, for example "a.sc" becomes
// "a_sc".
QString safe(const std::string& name) {
  QString out;
  for (QChar c : QString::fromStdString(name))
    out += c.isLetterOrNumber() ? c : QChar('_');
  return out;
}

} // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  // Exit status 2 means wrong usage and 1 means a font failed to load.
  if (arguments.size() != 4) {
    std::fprintf(stderr, "usage: kw_preview_screenshots WORKING_COPY_FONT HEAD_FONT FOLDER\n");
    return 2;
  }
  KWError error;
  auto left = KWFont::initWithURL(arguments[1].toStdString(), &error);
  // The second font is loaded only if the first one loaded, so the error holds the first failure's
  // message.
  auto right = left ? KWFont::initWithURL(arguments[2].toStdString(), &error) : nullptr;
  if (!left || !right) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  const KWDifferenceList roots =
      KWCompareFonts::compareFont(*left, *right, left->fontMasters(), right->fontMasters(), nullptr);
  const QString folder = arguments[3];
  bool ok = true;
  // The light pass keeps the default palette. The dark pass sets its own palette and prefixes the
  // file names with "dark-".
  for (bool dark : {false, true}) {
    const QString prefix = folder + (dark ? "/dark-" : "/");
    KWPreviewWidget widget;
    if (dark)
      widget.setPalette(darkPalette());
    widget.resize(900, 300);
    int shown = 0;
    for (const std::string& name : KWChangedGlyphNames(roots)) {
      auto layers = KWPreviewLayersForGlyph(*left, *right, name, roots);
      // Glyphs missing a layer on either side are skipped. After three pictures the loop runs on
      // without showing more.
      if (!layers.left || !layers.right || shown == 3)
        continue;
      widget.setDifferenceObjects(
          KWChangedElementsOfGlyph(roots, name, layers.left, layers.right));
      widget.showGlyph(layers.left, layers.right);
      ok &= save(widget, prefix + "preview-glyph-" + safe(name) + ".png");
      ++shown;
    }
    widget.resize(1000, 260);
    shown = 0;
    // Only the first two changed pairs are pictured, each with its own master on either side.
    for (const auto& pair : KWChangedKerningPairs(roots)) {
      if (shown == 2)
        break;
      widget.setDifferenceObjects({pair});
      widget.showKerning(left, right, pair->leftObject().objectAs<KWFontMaster>(),
                         pair->rightObject().objectAs<KWFontMaster>());
      ok &= save(widget, prefix + "preview-kerning-" + safe(pair->firstName()) + "-" +
                             safe(pair->secondName()) + ".png");
      ++shown;
    }
  }
  // Exit status 1 if any picture failed to save.
  return ok ? 0 : 1;
}
