// Conversions between the toolkit's interface types and Qt's (toolkit-internal): text (UTF-16
// and UTF-8 strings), colours (0xAARRGGBB) and rectangles. The one place they are written.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

#include "platform/toolkit/WindowTypes.h"

namespace platform {

inline QString ToQt(const std::u16string& s) { return QString::fromStdU16String(s); }
inline QString ToQt(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
inline std::u16string FromQt(const QString& s) { return s.toStdU16String(); }

// UTF-8 (the program's narrow text).
inline QString Utf8ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string QtToUtf8(const QString& s) { return s.toStdString(); }

inline QColor ToQColor(COLOR c) {
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF),
                static_cast<int>((c >> 24) & 0xFF));
}
// Back to 0xAARRGGBB.
inline COLOR FromQColor(const QColor& q) {
  return (static_cast<COLOR>(q.alpha()) << 24) | (static_cast<COLOR>(q.red()) << 16) |
         (static_cast<COLOR>(q.green()) << 8) | static_cast<COLOR>(q.blue());
}

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace platform
