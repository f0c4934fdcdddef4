// The lines a label shows in a box: wrapped at words with "wordbreak", the last line that fits
// cut with an ellipsis with "endellipsis" (toolkit-internal; the same code draws and measures).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

QStringList LayoutLabelLines(const QString& text, const QFont& font, int width, int height, bool wordBreak,
                             bool endEllipsis);

}  // namespace platform
