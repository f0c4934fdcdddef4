#include "platform/toolkit/internal/HostWidget.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

HostWidget::HostWidget(WindowImplBase* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window) {}

HostWidget::~HostWidget() {
  // Our parent widget went (a foreign owner, or Qt tearing down): the window goes with it.
  if (window_ != nullptr) window_->DestroyNative(true);
}

bool HostWidget::event(QEvent* e) {
  if (window_ != nullptr) {
    if (e->type() == QEvent::WindowDeactivate) window_->DispatchInput(WM_KILLFOCUS, 0, 0);
    else if (e->type() == QEvent::WindowActivate) window_->DispatchInput(WM_SETFOCUS, 0, 0);
  }
  return QWidget::event(e);
}

void HostWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // "roundcorner": the window's own shape (radii in pixels, as "borderround").
  if (isWindow() && (attrs_.roundCorner.cx > 0 || attrs_.roundCorner.cy > 0)) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), attrs_.roundCorner.cx, attrs_.roundCorner.cy);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
  if (window_ == nullptr) return;
  window_->GetPaintManager().SetClientSize(SIZE{width(), height()});
  window_->DispatchInput(WM_SIZE, isMinimized() ? 1 : 0, MAKELPARAM(width(), height()));
}

void HostWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Qt tells only where a move ended: the window hears it as WM_MOVING, then WM_MOVE, as a
  // dragged window would (the window hook reports the same pair).
  // A window that goes in the first handler detaches this widget, so the second is not sent.
  if (window_ != nullptr) window_->DispatchInput(WM_MOVING, 0, 0);
  if (window_ != nullptr) window_->DispatchInput(WM_MOVE, 0, MAKELPARAM(x(), y()));
}

void HostWidget::closeEvent(QCloseEvent* e) {
  // The system close becomes WM_CLOSE; the window decides (the base destroys it).
  e->ignore();
  if (window_ != nullptr) window_->DispatchInput(WM_CLOSE, 0, 0);
}

void HostWidget::paintEvent(QPaintEvent*) {
  if (attrs_.bkColor == 0) return;
  QPainter p(this);
  p.fillRect(rect(), ToQColor(attrs_.bkColor));
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
  // Presses that no control took: the borders of "sizebox" resize the window, the caption
  // area drags it.
  QPoint p = e->position().toPoint();
  const RECT& box = attrs_.sizeBox;
  if (e->button() == Qt::LeftButton && isWindow() && windowHandle() != nullptr && !isMaximized()) {
    Qt::Edges edges;
    if (box.left > 0 && p.x() < box.left) edges |= Qt::LeftEdge;
    if (box.right > 0 && p.x() >= width() - box.right) edges |= Qt::RightEdge;
    if (box.top > 0 && p.y() < box.top) edges |= Qt::TopEdge;
    if (box.bottom > 0 && p.y() >= height() - box.bottom) edges |= Qt::BottomEdge;
    if (edges != Qt::Edges()) {
      windowHandle()->startSystemResize(edges);
      return;
    }
  }
  const RECT& cap = attrs_.caption;
  bool inCaption = cap.bottom != 0 && p.x() >= cap.left && p.y() >= cap.top &&
                   (cap.right == 0 || p.x() < width() - cap.right) && (cap.bottom < 0 || p.y() < cap.bottom);
  if (e->button() == Qt::LeftButton && inCaption && isWindow() && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    return;
  }
  QWidget::mousePressEvent(e);
}

}  // namespace platform
