// The preview widget painted offscreen: the glyph preview against a stored picture, the colour
// scheme it takes from the window, and the kerning preview's fixed black on white.
//
// KW_UPDATE_PREVIEW_REFERENCE=1 rewrites the stored picture (after a deliberate change of look).

#include "ui/KWPreviewWidget.h"

#include "difference/KWDifferenceKerning.h"
#include "model/KWAnchor.h"
#include "model/KWModelFixtures.h"

#include <QApplication>
#include <QImage>
#include <QtTest>
#include <cmath>

using namespace kw;
using namespace kw::test;

namespace {

const QString kReference = QStringLiteral(KW_PREVIEW_REFERENCE_DIR "/glyph-preview.png");

// A counter-clockwise rectangle, or a clockwise one (a counter) with `hole`.
std::shared_ptr<KWPath> box(double x0, double y0, double x1, double y1, bool hole = false) {
  if (hole)
    return makePath({line(x0, y0), line(x0, y1), line(x1, y1), line(x1, y0)});
  return makePath({line(x0, y0), line(x1, y0), line(x1, y1), line(x0, y1)});
}

struct Fixture {
  std::shared_ptr<KWFont> leftFont = makeFont(), rightFont = makeFont();
  std::shared_ptr<KWLayer> left, right;
  Fixture() {
    // Working copy: a box from x 50 with a counter, and a rounded shoulder. HEAD: the box starts
    // at x 100, has no counter and is 100 units taller.
    left = addGlyph(*leftFont, "o", {}, 500);
    left->addShape(box(50, 0, 400, 600));
    left->addShape(box(200, 100, 300, 500, true));
    left->addShape(makePath({line(400, 400), off(470, 400), off(470, 600), curve(400, 600)}));
    left->addAnchor(std::make_shared<KWAnchor>("top", KWPoint{225, 650}));
    right = addGlyph(*rightFont, "o", {}, 500);
    right->addShape(box(100, 0, 400, 700));
  }
};

QPalette lightPalette() {
  QPalette p;
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  return p;
}

QPalette darkPalette() {
  QPalette p;
  p.setColor(QPalette::Base, QColor(52, 52, 56));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  return p;
}

QImage render(KWPreviewWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  widget.render(&image);
  return image.convertToFormat(QImage::Format_RGB32);
}

// Where a point of the glyph lands in the middle panel of a 600 x 200 view (font units 800 over
// and 200 under the baseline: scale 200 / 1300, origin x (200 - 500 s) / 2 + 200, baseline 38).
QPoint middle(double x, double y) {
  const double s = 200 / (1000 * 1.2999999523162842);
  const double originX = (200 - 500 * s) / 2 + 200;
  return {static_cast<int>(std::floor(originX + x * s)),
          static_cast<int>(std::floor(200 - (38 + y * s)))};
}

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

bool near(QRgb actual, QColor expected, int tolerance = 6) {
  return channelDifference(actual, expected.rgb()) <= tolerance;
}

QColor over(QColor top, double alpha, QColor below) {
  return QColor::fromRgbF(top.redF() * alpha + below.redF() * (1 - alpha),
                          top.greenF() * alpha + below.greenF() * (1 - alpha),
                          top.blueF() * alpha + below.blueF() * (1 - alpha));
}

} // namespace

class KWPreviewWidgetTest : public QObject {
  Q_OBJECT
private slots:
  void glyphPreviewMatchesTheStoredPicture() {
    Fixture f;
    KWPreviewWidget widget;
    widget.setPalette(lightPalette());
    widget.resize(600, 200);
    auto leftPath = f.left->paths()[2];
    widget.setDifferenceObjects({std::make_shared<KWDifferenceBase>()});
    KWDifferenceList selected;
    for (Value v :
         {Value(leftPath->objectInNodesAtIndex(1)), Value(leftPath->objectInNodesAtIndex(0)),
          Value(f.left->anchorForName("top"))}) {
      auto node = std::make_shared<KWDifferenceBase>();
      node->setLeftValue(v);
      selected.push_back(node);
    }
    widget.setDifferenceObjects(selected);
    widget.showGlyph(f.left, f.right);
    QCOMPARE(widget.selectedTabIdentifier(), QString("Glyph"));
    const QImage actual = render(widget);

    if (qEnvironmentVariableIsSet("KW_UPDATE_PREVIEW_REFERENCE")) {
      QVERIFY(actual.save(kReference));
      QSKIP("reference picture written");
    }
    QImage reference(kReference);
    QVERIFY2(!reference.isNull(), qPrintable("cannot read " + kReference));
    reference = reference.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(actual.size(), reference.size());
    // Antialiasing may differ by a shade between Qt versions; shapes and colours may not.
    long differing = 0;
    double total = 0;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        const int d = channelDifference(actual.pixel(x, y), reference.pixel(x, y));
        total += d;
        differing += d > 48;
      }
    const long pixels = static_cast<long>(actual.width()) * actual.height();
    // A missing point mark alone changes a few dozen pixels.
    if (differing > 12 || total / pixels > 0.5) {
      const QString saved = QDir::temp().filePath("glyph-preview-actual.png");
      actual.save(saved);
      QFAIL(qPrintable(QString("%1 pixels differ, mean difference %2; see %3")
                           .arg(differing)
                           .arg(total / pixels)
                           .arg(saved)));
    }
  }

  void overlayColoursOnTheWindowsScheme() {
    for (const QPalette& palette : {lightPalette(), darkPalette()}) {
      Fixture f;
      KWPreviewWidget widget;
      widget.setPalette(palette);
      widget.resize(600, 200);
      widget.showGlyph(f.left, f.right);
      const QImage image = render(widget);
      const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
      const QColor overlap((base.red() + text.red()) / 2, (base.green() + text.green()) / 2,
                           (base.blue() + text.blue()) / 2);
      const QColor green(70, 170, 95), crimson(170, 70, 110);
      struct Probe {
        const char* what;
        QPoint at;
        QColor expected;
      };
      const Probe probes[] = {
          {"background", {300, 3}, base},
          {"both cover it", middle(150, 300), overlap},
          {"only the working copy", middle(75, 300), over(green, 0.8, overlap)},
          {"the working copy's counter, HEAD filled", middle(250, 300),
           over(crimson, 0.8, overlap)},
          {"only HEAD, above the working copy", middle(250, 650), over(crimson, 0.8, overlap)},
          {"left strip", {3, 100}, over(green, 0.8, base)},
          {"right strip", {596, 100}, over(crimson, 0.8, base)},
      };
      for (const Probe& p : probes)
        QVERIFY2(near(image.pixel(p.at), p.expected),
                 qPrintable(QString("%1 at (%2, %3): %4, expected %5")
                                .arg(p.what)
                                .arg(p.at.x())
                                .arg(p.at.y())
                                .arg(QColor(image.pixel(p.at)).name())
                                .arg(p.expected.name())));
    }
  }

  void kerningIsBlackOnWhiteAndModelsAreHeldWeakly() {
    auto font = makeFont();
    for (auto [name, unicode] : {std::pair{"H", "0048"}, {"T", "0054"}, {"V", "0056"}}) {
      addGlyph(*font, name, {unicode}, 500)->addShape(box(100, 0, 300, 700));
      font->glyphForName(name)->subCategory = "Uppercase";
    }
    font->setKerningForFontMasterID("m1", "id-T", "id-V", -200, 0);
    auto pair = std::make_shared<KWDifferenceKerning>();
    pair->setLeftFirstKey("id-T");
    pair->setLeftSecondKey("id-V");
    pair->setRightFirstKey("id-T");
    pair->setRightSecondKey("id-V");

    KWPreviewWidget widget;
    widget.setPalette(darkPalette());
    widget.resize(600, 130);
    widget.setDifferenceObjects({pair});
    widget.showKerning(font, font, font->fontMasters()[0], font->fontMasters()[0]);
    QCOMPARE(widget.selectedTabIdentifier(), QString("Kerning"));
    QImage image = render(widget);
    QVERIFY(near(image.pixel(2, 2), Qt::white));
    // H T V H at scale 0.1: 2000 units - 200 kerning, 180 wide from x 60. H's stem covers 70
    // to 90, T's 120 to 140; the band of -200 runs back from V's pen at 160 to 140, and V's stem
    // starts at 150.
    QVERIFY2(near(image.pixel(80, 60), Qt::black), "the first H");
    QVERIFY2(
        near(image.pixel(145, 60), over(QColor::fromRgbF(0.11f, 0.62f, 0.82f), 0.2f, Qt::white), 3),
        "the band of -200 between T and V");

    font.reset();
    image = render(widget);
    QVERIFY2(near(image.pixel(80, 60), Qt::white), "the font is gone: white only");

    widget.clear();
    QCOMPARE(widget.selectedTabIdentifier(), QString());
    image = render(widget);
    QVERIFY(near(image.pixel(300, 60), QColor(52, 52, 56)));
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  KWPreviewWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "KWPreviewWidgetTest.moc"
