// The Qt widget of a toolkit window (toolkit-internal): forwards its events to the window.
#pragma once

#include <QWidget>

#include "platform/toolkit/SkinBuilder.h"

namespace platform {

class WindowImplBase;

// The widget and its window refer to each other without the widget owning the window. Detach cuts
// the link when the window goes first; otherwise the destructor makes the window destroy its
// native side.
class HostWidget : public QWidget {
 public:
  HostWidget(WindowImplBase* window, QWidget* parent, Qt::WindowFlags flags);
  ~HostWidget() override;
  void Detach() { window_ = nullptr; }
  WindowImplBase* window() const { return window_; }
  void SetSkinAttributes(const SkinWindowAttributes& a) { attrs_ = a; }
  const SkinWindowAttributes& skinAttributes() const { return attrs_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  WindowImplBase* window_;
  // A copy; the rounded shape is cut from it in resizeEvent, so new corner radii show at the next
  // resize.
  SkinWindowAttributes attrs_;
};

}  // namespace platform
