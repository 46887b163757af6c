#include "views/LGuiFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <cmath>

namespace {

// The point size Qt gets for a font size in context units. The text engine
// lays text out so that one point is one unit.
double QtPointSize(float size) {
  return size > 0 ? size : 1.0;
}

// True when fontconfig knows the family itself or as an alias (Helvetica
// resolves to Nimbus Sans), false when only the generic fallback would answer.
bool FamilyIsKnown(const QString& family) {
  if (QFontDatabase::hasFamily(family)) return true;
  QFont probe(family);
  const QString matched = QFontInfo(probe).family();
  if (matched.compare(family, Qt::CaseInsensitive) == 0) return true;
  // A resolved alias: the substitutes of the family name include the match.
  QFont fallback;
  fallback.setFamilies(QStringList{QStringLiteral("kestrova-no-such-family")});
  return matched != QFontInfo(fallback).family();
}

// The family whose full name (family and style) equals the name, or "".
QString FamilyByFullName(const QString& name) {
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    for (const QString& style : QFontDatabase::styles(family)) {
      if ((family + QLatin1Char(' ') + style).compare(name, Qt::CaseInsensitive) == 0) return family;
    }
  }
  return QString();
}

}  // namespace

LGuiFont::~LGuiFont() {
  Release();
}

void LGuiFont::Release() {
  delete pFont;
  pFont = nullptr;
}

void LGuiFont::Assign(const LGuiFont& other) {
  if (this == &other) return;
  Release();
  if (other.pFont) pFont = new QFont(*other.pFont);
  bSystemFont = other.bSystemFont;
  bUnderline = other.bUnderline;
  bStrikeout = other.bStrikeout;
}

void LGuiFont::BuildFont(const char* family, bool bold, bool italic, int weight, float size) {
  Release();
  if (family && *family) {
    bSystemFont = false;
    const QString name = QString::fromUtf8(family);
    QString resolved = FamilyIsKnown(name) ? name : FamilyByFullName(name);
    if (!resolved.isEmpty()) {
      pFont = new QFont(resolved);
      pFont->setPointSizeF(QtPointSize(size));
      // Qt's weights use the same 100-900 scale as the callers.
      const int clamped = weight < 1 ? 1 : weight > 1000 ? 1000 : weight;
      if (weight != 0) pFont->setWeight(static_cast<QFont::Weight>(clamped));
      if (weight == 0 && bold) pFont->setWeight(QFont::Bold);
      pFont->setItalic(italic);
      return;
    }
  }
  bSystemFont = true;
  pFont = new QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  pFont->setPointSizeF(QtPointSize(size));
  pFont->setWeight(bold ? QFont::Bold : QFont::Normal);
  pFont->setItalic(italic);
}

void LGuiFont::Create(int size, bool bold, bool underline, bool italic, const char* family, bool strikeout) {
  Release();
  bSystemFont = true;
  bUnderline = underline;
  bStrikeout = strikeout;
  BuildFont(family, bold, italic, 0, static_cast<float>(size));
}

void LGuiFont::CreateWithWeight(int size, int weight, bool underline, bool italic, const char* family, bool strikeout) {
  Release();
  bSystemFont = true;
  bUnderline = underline;
  bStrikeout = strikeout;
  BuildFont(family, /*bold=*/false, italic, weight, static_cast<float>(size));
}

int LGetSystemFontSize() {
  const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const double size = general.pointSizeF();
  return size >= 1 ? static_cast<int>(std::trunc(size)) : 13;
}

namespace {

// 0 keeps the base's setting, 1 turns it off, anything else on.
bool Choose(int choice, bool base) {
  return choice == 0 ? base : choice != 1;
}

}  // namespace

void LGuiFont::CreateDerived(LGuiFont* out, const LGuiFont* base, const char* face, int bold, int italic, int underline,
                             int strikethrough, float sizeFactor) {
  const QFont* baseFont = base ? base->pFont : nullptr;
  const bool bBaseBold = baseFont && baseFont->weight() >= QFont::Bold;
  const bool bBaseItalic = baseFont && baseFont->italic();
  const double baseSize =
      baseFont && baseFont->pointSizeF() > 0 ? baseFont->pointSizeF() : double(LGetSystemFontSize());
  // Read before building: out may be the base itself.
  const bool bUnderline = Choose(underline, base && base->bUnderline);
  const bool bStrikeout = Choose(strikethrough, base && base->bStrikeout);
  out->BuildFont(face, Choose(bold, bBaseBold), Choose(italic, bBaseItalic), 0,
                 static_cast<float>(baseSize * sizeFactor));
  out->bUnderline = bUnderline;
  out->bStrikeout = bStrikeout;
}
