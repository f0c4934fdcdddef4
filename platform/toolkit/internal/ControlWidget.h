// The Qt widget that a control draws on and takes its mouse input from (toolkit-internal).
#pragma once

#include <QWidget>

#include "platform/toolkit/WindowTypes.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

class CControlUI;

class ControlWidget : public QWidget {
 public:
  explicit ControlWidget(CControlUI* control);
  ~ControlWidget() override;
  CControlUI* control() const { return control_; }
  void Detach() { control_ = nullptr; }
  // Lays this widget and its layout children out at once, when the manager has pending work.
  void SetShownByLayout(bool shown);
  bool IsShownByLayout() const { return shownByLayout_; }
  void SyncVisibility();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  POINT ToClient(const QPointF& local) const;
  CControlUI* control_;
  bool shownByLayout_ = true;
};

// The control drawn by `w` or by its nearest drawing ancestor (editors sit inside theirs).
CControlUI* ControlOfWidget(QWidget* w);

// Window client coordinates of a point local to `w` (the window is the top-level widget).
POINT WidgetPointToClient(const QWidget* w, const QPointF& local);

}  // namespace platform
