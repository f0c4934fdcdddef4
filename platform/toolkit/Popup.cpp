/*
 * Watches mouse presses across the application and sends WM_KILLFOCUS to each registered popup
 * that is visible and was not pressed itself. One event filter, made on first registration, holds
 * the list of handles.
 */
#include "platform/toolkit/Popup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/NativeWindows.h"

namespace platform {
namespace {

class OutsidePressFilter : public QObject {
 public:
  std::vector<HWND> popups;

  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !obj->isWidgetType() || popups.empty()) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // A press that a child leaves to its parent comes again for the parent: once is enough.
    if (me->timestamp() == lastTimestamp_ && me->globalPosition() == lastGlobal_) return false;
    lastTimestamp_ = me->timestamp();
    lastGlobal_ = me->globalPosition();
    const QWidget* pressedTop = static_cast<QWidget*>(obj)->window();
    // A copy, because the loop erases dead handles and a popup's handler may change the list
    // through SetClosesOnOutsidePress.
    std::vector<HWND> candidates = popups;
    for (HWND h : candidates) {
      QWidget* popup = NativeWidget(h);
      if (popup == nullptr) {
        popups.erase(std::remove(popups.begin(), popups.end(), h), popups.end());
        continue;
      }
      // Presses in the popup or in a widget below it do not count as outside.
      if (!popup->isVisible() || popup == pressedTop || popup->isAncestorOf(static_cast<QWidget*>(obj))) continue;
      if (WindowImplBase* w = NativeObject(h)) w->DispatchInput(WM_KILLFOCUS, 0, 0);
    }
    // The press is never swallowed, so the widget under the mouse still gets it.
    return false;
  }

 private:
  quint64 lastTimestamp_ = ~quint64{0};
  QPointF lastGlobal_;
};

OutsidePressFilter* Filter() {
  static QPointer<OutsidePressFilter> filter;  // goes with the application
  if (filter.isNull()) {
    filter = new OutsidePressFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
  }
  return filter;
}

}  // namespace

void SetClosesOnOutsidePress(HWND window, bool on) {
  if (qApp == nullptr || NativeWidget(window) == nullptr) return;
  auto& list = Filter()->popups;
  // Removed first even when adding, so repeated calls leave one entry per window.
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  if (on) list.push_back(window);
}

}  // namespace platform
