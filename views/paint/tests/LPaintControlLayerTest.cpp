// A painted control whose view has a layer: the object paints the whole
// control once into an offscreen image of its size in device pixels, the
// view shows that image at the backing scale (sharp to the device pixel)
// until the control is marked for painting again, and an image given to
// the layer shows at the layer's opacity.
#include <QPainter>
#include <QTest>

#include "gui/tests/ControlTestSupport.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"
#include "views/paint/LCocoaPaintControlImpl.h"
#include "views/paint/LPaintControl.h"
#include "views/paint/LWindowPaintControls.h"

using KWindowTest::ExpectedScale;
using KWindowTest::SaveScreen;

namespace {

constexpr i32 kLayered = 812;
constexpr i32 kPlain = 813;

// White with a line one device pixel wide at x = 3 and a right half in the
// current colour.
class LineControl : public LPaintControl {
 public:
  int paints = 0;
  QColor half = Qt::red;
  void Paint(LPaintContext* context) override {
    paints++;
    QPainter* painter = context->pCGContext;
    painter->fillRect(QRectF(0, 0, iWidth, iHeight), Qt::white);
    painter->fillRect(QRectF(3, 0, 1, iHeight), Qt::black);
    painter->fillRect(QRectF(iWidth / 2, 0, iWidth - iWidth / 2, iHeight), half);
  }
};

struct LayeredWindow {
  LineControl layered;
  LineControl plain;
  ShownControlDialog dialog{[](ControlDialog* d) {
    LPaintControlFlags flags;
    flags.layerBacked = true;
    (void)LWindowAddPaintControl(d, kLayered, 20, 20, 100, 50, &flags);
    (void)LWindowAddPaintControl(d, kPlain, 20, 90, 100, 50, nullptr);
  }};
  LayeredWindow() {
    layered.Attach(&dialog.get(), kLayered);
    plain.Attach(&dialog.get(), kPlain);
    QCoreApplication::processEvents();
  }
  LCocoaPaintControlImpl* View(i32 id) { return dynamic_cast<LCocoaPaintControlImpl*>(dialog.Control(id)); }
  // What the view shows, one pixel of the image per device pixel.
  QImage Shown(i32 id) { return View(id)->grab().toImage(); }
};

TEST_F(WindowTest, LayerIsPaintedOnceAtTheBackingScaleAndShownUntilMarked) {
  LayeredWindow w;
  LCocoaPaintControlImpl* view = w.View(kLayered);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->wantsLayer());
  w.layered.Redraw();
  ASSERT_TRUE(view->wantsUpdateLayer());
  const QImage& layer = view->layerImage();
  const double scale = ExpectedScale();
  EXPECT_EQ(layer.width(), w.layered.iWidth);
  EXPECT_EQ(layer.height(), w.layered.iHeight);
  EXPECT_EQ(layer.width(), int(100 * scale + 0.5));
  EXPECT_DOUBLE_EQ(layer.devicePixelRatio(), scale);

  // The line stays one device pixel wide on the screen: the layer is not a
  // picture at one pixel per point blown up.
  QImage shown = w.Shown(kLayered);
  ASSERT_EQ(shown.width(), w.layered.iWidth);
  EXPECT_EQ(shown.pixel(2, 10), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(3, 10), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(4, 10), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(shown.width() - 1, 10), qRgb(255, 0, 0));

  // Paints of the view draw from the layer without the object.
  const int paints = w.layered.paints;
  view->repaint(QRect(0, 0, 10, 10));
  view->repaint();
  (void)w.Shown(kLayered);
  EXPECT_EQ(w.layered.paints, paints);

  // Marked for painting: the object paints the layer afresh, once.
  w.layered.half = Qt::green;
  w.layered.Invalidate();
  EXPECT_TRUE(KWindowTest::WaitFor([&] { return w.layered.paints == paints + 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(w.layered.paints, paints + 1);
  shown = w.Shown(kLayered);
  EXPECT_EQ(shown.pixel(shown.width() - 1, 10), qRgb(0, 255, 0));
  w.layered.half = Qt::blue;
  w.layered.Redraw();
  EXPECT_EQ(w.layered.paints, paints + 2) << "at once";
  EXPECT_EQ(w.Shown(kLayered).pixel(shown.width() - 1, 10), qRgb(0, 0, 255));
  SaveScreen(w.dialog->View(), "paint_control_layer");

  // A plain view paints through the object every time and keeps no layer.
  EXPECT_FALSE(w.View(kPlain)->wantsUpdateLayer());
  const int plainPaints = w.plain.paints;
  w.View(kPlain)->repaint();
  EXPECT_EQ(w.plain.paints, plainPaints + 1);
  EXPECT_TRUE(w.View(kPlain)->layerImage().isNull());
}

TEST_F(WindowTest, ImageGivenToTheLayerShowsAtItsOpacity) {
  LayeredWindow w;
  LCocoaPaintControlImpl* view = w.View(kLayered);
  QImage blue(40, 20, QImage::Format_ARGB32_Premultiplied);
  blue.fill(Qt::blue);
  LGuiJPG picture;
  picture.InitFromCGImages(&blue, nullptr);
  const QRgb behind = w.dialog->View()->grab().toImage().pixel(int(10 * ExpectedScale()), int(10 * ExpectedScale()));

  view->updateLayerWithImage(&picture, 40, 20, 128);
  QImage shown = w.Shown(kLayered);
  // Half the blue over what lies behind, across the whole view.
  for (QPoint at : {QPoint(1, 1), QPoint(shown.width() - 2, shown.height() - 2)}) {
    const QColor c = shown.pixelColor(at);
    EXPECT_NEAR(c.blue(), (255 + qBlue(behind)) / 2, 3) << at.x() << "," << at.y();
    EXPECT_NEAR(c.red(), qRed(behind) / 2, 3);
  }
  const int paints = w.layered.paints;
  // The same picture again changes nothing, not even the opacity.
  view->updateLayerWithImage(&picture, 40, 20, 255);
  EXPECT_NEAR(w.Shown(kLayered).pixelColor(1, 1).red(), qRed(behind) / 2, 3);
  EXPECT_EQ(w.layered.paints, paints);
  SaveScreen(w.dialog->View(), "paint_control_layer_image");
  // A view without a layer takes no image.
  w.View(kPlain)->updateLayerWithImage(&picture, 40, 20, 255);
  EXPECT_FALSE(w.View(kPlain)->wantsUpdateLayer());
}

}  // namespace
