/*
 * Breaks a label's text into the lines that fit a box. LayoutLabelLines divides the height by
 * LabelLinePitch, so the line count follows the pitch that callers get.
 */
#include "platform/toolkit/internal/TextLayout.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

int LabelLinePitch(const QFont& font) {
  const int spacing = QFontMetrics(font).lineSpacing();
  if (font.pixelSize() <= 0) return spacing;
  // Rounded up: 12 px gives (1584 + 99) / 100 = 16, unless the font's own spacing is smaller.
  return std::min(spacing, (font.pixelSize() * 132 + 99) / 100);
}

QStringList LayoutLabelLines(const QString& text, const QFont& font, int width, int height, bool wordBreak,
                             bool endEllipsis) {
  QFontMetrics fm(font);
  if (text.isEmpty() || width <= 0) return {};
  if (!wordBreak) {
    QString line = text;
    line.replace(u'\n', u' ');
    return {endEllipsis ? fm.elidedText(line, Qt::ElideRight, width) : line};
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<std::pair<int, int>> spans;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    spans.push_back({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  // A box lower than one line still shows one; at a pitch of 16, a height of 40 gives 2.
  const int fit = std::max(1, height / std::max(1, LabelLinePitch(font)));
  const bool cut = static_cast<int>(spans.size()) > fit;
  const int shown = cut ? fit : static_cast<int>(spans.size());
  QStringList lines;
  for (int i = 0; i < shown; ++i) {
    QString part = text.mid(spans[i].first, spans[i].second);
    if (i == shown - 1 && cut && endEllipsis) {
      // Elides all the text from here on, since this line's own span fits the width and would get
      // no ellipsis.
      QString rest = text.mid(spans[i].first);
      rest.replace(u'\n', u' ');
      part = fm.elidedText(rest, Qt::ElideRight, width);
    }
    while (part.endsWith(u'\n') || part.endsWith(u'\u2028')) part.chop(1);
    lines << part;
  }
  return lines;
}

}  // namespace platform
