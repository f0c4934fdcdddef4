/*
 * Draws the participants as a grid of equal tiles on a dark background. The setters change the
 * stored tiles and ask Qt for a repaint; paintEvent then works out the whole layout anew from the
 * tile count and the widget's size, so nothing has to be kept in step on a resize.
 */
#include "sdk/meeting/TileView.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace zhumu_standin {

void TileView::SetTiles(std::vector<Tile> tiles) {
  tiles_ = std::move(tiles);
  update();
}

bool TileView::OwnVideo() const {
  // The first own tile decides; without one the answer is false.
  for (const Tile& t : tiles_)
    if (t.self) return t.video;
  return false;
}

void TileView::SetOwnVideo(bool on) {
  for (Tile& t : tiles_)
    if (t.self) t.video = on;
  update();
}

void TileView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x1b, 0x1c, 0x1f));
  if (tiles_.empty()) return;
  const int n = static_cast<int>(tiles_.size());
  // The column count is the square root rounded up, and the rows are rounded up to fit: 5 tiles
  // give 3 columns and (5 + 2) / 3 = 2 rows. The early return for no tiles keeps columns from
  // being 0 in the divisions.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int rows = (n + columns - 1) / columns;
  const int gap = 6;
  // There is a gap on both outer edges too, hence columns + 1 gaps. With 3 columns and a width of
  // 640, w is (640 - 24) / 3 = 205, and the odd pixel stays at the right.
  const int w = (width() - gap * (columns + 1)) / columns;
  const int h = (height() - gap * (rows + 1)) / rows;
  if (w <= 0 || h <= 0) return;
  for (int i = 0; i < n; ++i) {
    const Tile& t = tiles_[static_cast<size_t>(i)];
    // Fills row by row: of 5 tiles in 3 columns, index 4 lands in column 1, row 1.
    QRect r(gap + (i % columns) * (w + gap), gap + (i / columns) * (h + gap), w, h);
    const QString name = QString::fromUtf16(t.name.data(), static_cast<qsizetype>(t.name.size()));
    if (t.video) {
      QLinearGradient g(r.topLeft(), r.bottomRight());
      g.setColorAt(0, QColor(0x3a, 0x5f, 0x7d));
      g.setColorAt(1, QColor(0x1f, 0x33, 0x44));
      p.fillRect(r, g);
    } else {
      p.fillRect(r, QColor(0x2b, 0x2d, 0x31));
    }
    // The placeholder picture: head and shoulders, unless the own camera is off.
    if (!t.self || t.video) {
      const int s = std::min(r.width(), r.height()) / 4;
      QPoint c = r.center() - QPoint(0, s / 2);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x8a, 0x93, 0x9e));
      p.drawEllipse(c, s / 2, s / 2);
      // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half circle: the upper half,
      // flat side down, starting 4 pixels below the head.
      p.drawChord(QRect(c.x() - s, c.y() + s / 2 + 4, 2 * s, 2 * s), 0, 180 * 16);
    }
    p.setPen(QColor(0xee, 0xee, 0xee));
    // The own tile without video has no picture, so its name is centred in the whole tile;
    // otherwise the name sits in a strip at the bottom.
    QRect label = t.self && !t.video ? r : QRect(r.left() + 8, r.bottom() - 28, r.width() - 16, 24);
    p.drawText(label, t.self && !t.video ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter),
               t.self && t.video ? name + QStringLiteral("  video") : name);
  }
}

}  // namespace zhumu_standin
