/*
 * Turns a skin's FontSpec into a QFont and, on first use, points three common Chinese family names
 * at kCjkFamily through Qt's process-wide substitution table.
 */
#include "platform/toolkit/internal/FontResolver.h"

#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

void InstallFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  QFont::insertSubstitution(QStringLiteral("微软雅黑"), QString::fromLatin1(kCjkFamily));
  QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), QString::fromLatin1(kCjkFamily));
  QFont::insertSubstitution(QStringLiteral("宋体"), QString::fromLatin1(kCjkFamily));
}

QFont ToQFont(const FontSpec& spec) {
  InstallFontSubstitutions();
  QFont f(spec.name.empty() ? QString::fromLatin1(kCjkFamily) : ToQt(spec.name));
  // Always fall back on the CJK family, whatever the skin names.
  f.setFamilies({f.family(), QString::fromLatin1(kCjkFamily)});
  // Qt does not accept a pixel size of zero or less, so such a size becomes 12.
  f.setPixelSize(spec.size > 0 ? spec.size : 12);
  f.setBold(spec.bold);
  f.setUnderline(spec.underline);
  f.setItalic(spec.italic);
  return f;
}

}  // namespace platform
