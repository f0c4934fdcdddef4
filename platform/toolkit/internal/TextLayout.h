// The lines a label shows in a box: wrapped at words with "wordbreak", the last line that fits
// cut with an ellipsis with "endellipsis" (toolkit-internal; the same code draws and measures).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// The distance between two wrapped lines. Skins are laid out for 微软雅黑, whose lines are
// 1.32 em apart; Noto Sans CJK's own spacing (1.45 em) would leave a label sized for two lines
// with one, so wrapped lines keep the narrower pitch (the glyphs still fit: they are 1 em high).
int LabelLinePitch(const QFont& font);

QStringList LayoutLabelLines(const QString& text, const QFont& font, int width, int height, bool wordBreak,
                             bool endEllipsis);

}  // namespace platform
