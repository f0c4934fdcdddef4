/*
 * Connects Qt's events to the control behind each widget. Painting, hover, presses and releases go
 * to the control; presses and wheel turns are offered to the owning window first, which can keep
 * them. Visibility combines the layout's wish with the control's own state. The control pointer
 * becomes null after Detach, so the handlers check it before use, and again after calls into the
 * window, which may have destroyed the control or this widget.
 */
#include "platform/toolkit/internal/ControlWidget.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

POINT WidgetPointToClient(const QWidget* w, const QPointF& local) {
  const QWidget* top = w->window();
  QPoint p = w->mapTo(top, local.toPoint());
  return POINT{p.x(), p.y()};
}

CControlUI* ControlOfWidget(QWidget* w) {
  // The walk includes the top-level widget itself but does not cross into the window that owns it.
  for (; w != nullptr; w = w->parentWidget()) {
    if (auto* cw = dynamic_cast<ControlWidget*>(w)) return cw->control();
    if (w->isWindow()) break;
  }
  return nullptr;
}

ControlWidget::ControlWidget(CControlUI* control) : control_(control) {
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(false);
  // An explicit hide keeps the widget from appearing along with its parent; SyncVisibility shows
  // it later.
  hide();
}

ControlWidget::~ControlWidget() = default;

void ControlWidget::SetShownByLayout(bool shown) {
  shownByLayout_ = shown;
  SyncVisibility();
}

void ControlWidget::SyncVisibility() {
  bool show = shownByLayout_ && control_ != nullptr && control_->IsVisible();
  // isVisibleTo ignores whether the parent is on screen, so a widget inside a hidden window is
  // compared by its own state and not shown again needlessly.
  if (show != isVisibleTo(parentWidget())) setVisible(show);
}

POINT ControlWidget::ToClient(const QPointF& local) const { return WidgetPointToClient(this, local); }

void ControlWidget::paintEvent(QPaintEvent*) {
  if (control_ == nullptr) return;
  // Pending layout runs first so that the control paints with its current geometry.
  if (auto* m = control_->GetManager(); m != nullptr && m->IsLayoutPending()) m->UpdateLayout();
  QPainter painter(this);
  control_->Paint(painter);
}

void ControlWidget::enterEvent(QEnterEvent* event) {
  if (control_ != nullptr && control_->IsEnabled()) control_->OnMouseEnter();
  QWidget::enterEvent(event);
}

void ControlWidget::leaveEvent(QEvent* event) {
  // Unlike entering, leaving is passed on for disabled controls too, so one disabled under the
  // mouse can still drop its hover state.
  if (control_ != nullptr) control_->OnMouseLeave();
  QWidget::leaveEvent(event);
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
  if (control_ == nullptr) return;
  POINT pt = ToClient(event->position());
  QPointer<ControlWidget> self(this);
  std::weak_ptr<bool> alive = control_->aliveToken();
  // The window sees the press first (once, however far it travels up); when the window keeps
  // it, the controls do not.
  static const QMouseEvent* lastSeen = nullptr;
  static quint64 lastStamp = 0;
  bool fresh = lastSeen != event || lastStamp != event->timestamp();
  lastSeen = event;
  lastStamp = event->timestamp();
  if (fresh) {
    if (auto* m = control_->GetManager(); m != nullptr && m->GetWindow() != nullptr) {
      unsigned id = event->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
      // Returning without ignore() leaves the event accepted, so parent widgets do not get it
      // either.
      if (!m->GetWindow()->DispatchInput(id, 0, MAKELPARAM(pt.x, pt.y))) return;
    }
  }
  // The window's handler may have deleted this widget or its control, so self is tested before any
  // member is touched.
  if (!self || alive.expired() || control_ == nullptr) return;
  if (event->button() != Qt::LeftButton || !control_->WantsMouse() || !control_->IsMouseEnabled()) {
    event->ignore();  // on to the parent control
    return;
  }
  // A disabled control swallows the press: it stays accepted and does not reach the parent.
  if (!control_->IsEnabled()) return;
  control_->OnMousePress(pt);
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (control_ == nullptr || event->button() != Qt::LeftButton) return;
  // Only a control that took the press gets the release; inside tells it whether the mouse was
  // still over the widget.
  if (!control_->IsPushed()) return;
  bool inside = rect().contains(event->position().toPoint());
  control_->OnMouseRelease(ToClient(event->position()), inside);
}

void ControlWidget::wheelEvent(QWheelEvent* event) {
  if (control_ == nullptr) return;
  QPointer<ControlWidget> self(this);
  int delta = event->angleDelta().y();
  POINT pt = ToClient(event->position());
  if (auto* m = control_->GetManager(); m != nullptr && m->GetWindow() != nullptr) {
    // The delta goes into the high word as 16 bits: -120 becomes 0xFF88, then 0xFF880000, and
    // GET_WHEEL_DELTA_WPARAM reads -120 back.
    WPARAM w = static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16;
    if (!m->GetWindow()->DispatchInput(WM_MOUSEWHEEL, w, MAKELPARAM(pt.x, pt.y))) return;
  }
  if (!self || control_ == nullptr) return;
  // The nearest scrolling container takes the wheel.
  for (CControlUI* c = control_; c != nullptr; c = c->GetParent()) {
    // The search ends at the first scrollable container, even for a delta of 0, so an outer one
    // never scrolls in its place.
    if (auto* box = dynamic_cast<CContainerUI*>(c); box != nullptr && box->IsScrollable()) {
      if (delta < 0) box->LineDown();
      else if (delta > 0) box->LineUp();
      return;
    }
  }
  // Nothing scrolls here; the parents were all asked above.
  event->accept();
}

bool ControlWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && control_ != nullptr) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!control_->GetToolTip().empty()) QToolTip::showText(help->globalPos(), ToQt(control_->GetToolTip()), this);
    else QToolTip::hideText();
    // Handled even without a text, so a parent's tooltip does not appear for this control.
    return true;
  }
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && control_ != nullptr) {
    // QWidget handles the event first, so the control is told once the base class is done.
    const bool r = QWidget::event(event);
    control_->OnShownOnScreen(event->type() == QEvent::Show);
    return r;
  }
  return QWidget::event(event);
}

}  // namespace platform
