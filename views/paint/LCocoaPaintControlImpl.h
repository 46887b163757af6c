#pragma once

#include <QImage>
#include <QPolygonF>

#include "foundation/LTypes.h"
#include "gui/cocoa/LCocoaViewBase.h"
#include "views/LGuiImage.h"

class LPaintControl;

// The view of a paint control: builds the paint of each dirty rectangle
// through its painted object (not owned), keeps the object's size in device
// pixels as its frame changes, and tells it when it is shown or hidden.
// A view with a layer draws from its layer image instead: the object paints
// the whole control into an offscreen image of its size in device pixels
// when the view is marked for painting, and every paint of the view until
// then shows that image at the backing scale.
class LCocoaPaintControlImpl : public LCocoaViewBase {
 public:
  // frame in points of the parent view.
  LCocoaPaintControlImpl(QWidget* parent, const QRect& frame, i64 id, LWindow* window);
  ~LCocoaPaintControlImpl() override;

  LPaintControl* paintControl() const { return pPaintControl; }
  void setPaintControl(LPaintControl* control) { pPaintControl = control; }
  bool isEnabled() const { return bEnabled; }
  void setEnabled(bool bEnable);
  i64 tag() const;
  void setTag(i64 id);
  // The object's size from the frame (the area the scroll container shows
  // its document in, when the view is one's document view); OnSize when the
  // rounded size changed.
  void updatePaintControlSize();
  // That area in points.
  QSize paintAreaSize() const;

  // The polygon (device pixels of the control) the object's painting is
  // clipped to; none when it has fewer than three points.
  void setClipPolygon(const QPolygonF& polygon) {
    clipPolygon = polygon;
    update();
  }
  const QPolygonF& clipPolygonPoints() const { return clipPolygon; }

  // --- Layer ---
  void setWantsLayer(bool bLayer);
  bool wantsLayer() const { return bWantsLayer; }
  // The view shows its layer image rather than painting through the object.
  bool wantsUpdateLayer() const { return bWantsLayer && !imgLayer.isNull(); }
  // When the view has a layer and the image's picture is another one than the
  // layer shows: the layer shows a copy of it over the whole view at alpha /
  // 255, and the view is no longer opaque (width and height are not used).
  void updateLayerWithImage(const LGuiJPG* image, int width, int height, u8 alpha);
  // The layer is painted afresh by the object at the next paint.
  void invalidateLayer() { bLayerStale = true; }
  const QImage& layerImage() const { return imgLayer; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Draws the layer image over the view.
  void updateLayer(QPainter* painter);

  LPaintControl* pPaintControl = nullptr;
  bool bEnabled = true;
  bool bWantsLayer = false;
  bool bLayerStale = true;
  QImage imgLayer;
  QPolygonF clipPolygon;
  // The picture the layer image was copied from (0: painted here).
  qint64 iLayerSource = 0;
  double fLayerOpacity = 1.0;
};
