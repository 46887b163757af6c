#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>

#include "foundation/LTypes.h"

// A clickable text. With a URL a click opens it in the desktop's default
// application for its scheme (xdg-open); without one it sends its own
// control id as a command. The text shows in the link colour (blue at
// first), underlined unless told otherwise; a disabled link shows in the
// disabled text colour and ignores clicks.
class LCocoaHyperLinkImpl : public QLabel {
 public:
  // frame in points of the parent view.
  LCocoaHyperLinkImpl(QWidget* parent, const QRect& frame);

  static QColor DefaultLinkColor() { return QColor(0, 0, 238); }

  void setID(i32 id);
  // UTF-8.
  void setText(const char* text);
  // An empty text removes the URL; a text that is no valid URL is
  // percent-escaped first.
  void setURL(const char* text);
  const QUrl& url() const { return urlTarget; }
  void setColor(const QColor& colour);
  const QColor& color() const { return urlColor; }
  // Takes effect at the next updateText.
  void setUnderLine(bool b) { bUnderLine = b; }
  bool underLine() const { return bUnderLine; }
  void setLinkEnabled(bool bEnable);
  bool isLinkEnabled() const { return bEnabled; }
  // The text in the link colour, underlined when asked.
  void updateText();
  // The same without underline.
  void updateTextNormal();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ApplyLook(bool bUnderlined);

  QUrl urlTarget;
  QColor urlColor = DefaultLinkColor();
  bool bUnderLine = true;
  bool bEnabled = true;
};

// A URL from a text: as it is when it is a valid URL, else percent-escaped
// as UTF-8 leaving the URL's own delimiters; an empty URL when even that is
// not valid.
QUrl LMakeURL(const QString& text);
