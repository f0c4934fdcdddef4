/*
 * Gives plain Qt widgets a window handle, so that they take part in messaging like the toolkit's
 * own windows. Registration ties a message target to the widget; a delivered message goes to the
 * caller's handler first and, if not handled, to DefaultForeignHandling. The widget's destroyed
 * signal takes the handle down again.
 */
#include "platform/toolkit/ForeignWindow.h"

#include <QPointer>

#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowRegistry.h"

namespace platform {
namespace {

class ForeignTarget : public QObject, public IMessageTarget {
 public:
  ForeignTarget(QWidget* widget, ForeignMessageHandler f) : widget_(widget), onMessage_(std::move(f)) {}
  void DeliverMessage(Message& m) override {
    // The handler may delete the widget and, with it, this target, its child. The guard is
    // therefore a local, and no member is read after the call.
    QPointer<QWidget> w(widget_);
    if (onMessage_ && onMessage_(m)) return;
    if (w) DefaultForeignHandling(w, m);
  }
  HWND handle = 0;

 private:
  QWidget* widget_;
  ForeignMessageHandler onMessage_;
};

}  // namespace

HWND RegisterForeignWindow(QWidget* widget, std::u16string className, std::u16string title,
                           ForeignMessageHandler onMessage, std::uint32_t style) {
  if (widget == nullptr) return 0;
  // A second registration returns the first handle and ignores the new class name, title, handler
  // and style.
  if (HWND existing = HandleOfWidget(widget)) return existing;
  auto* target = new ForeignTarget(widget, std::move(onMessage));
  target->setParent(widget);  // goes with the widget
  HWND h = RegisterWindow(target, std::move(className));
  target->handle = h;
  SetRegisteredTitle(h, std::move(title));
  SetRegisteredStyle(h, style);
  HWND owner = widget->parentWidget() != nullptr ? HandleOfNearest(widget->parentWidget()) : 0;
  SetRegisteredOwner(h, owner, !widget->isWindow());
  BindNative(h, widget, nullptr, target);
  QObject::connect(widget, &QObject::destroyed, [h] {
    if (!IsWindow(h)) return;  // already taken down by DestroyWindow
    // Reported before unregistering, so the hook still sees a registered handle.
    ReportWindowHookEvent(h, WM_NCDESTROY, 0, 0);
    UnbindNative(h);
    UnregisterWindow(h);
  });
  return h;
}

void DefaultForeignHandling(QWidget* w, const Message& msg) {
  if (msg.id == WM_SYSCOMMAND) {
    // Drops the low four bits before comparing: 0xF122 counts as 0xF120.
    WPARAM cmd = msg.wParam & 0xFFF0;
    if (cmd == SC_MINIMIZE) w->showMinimized();
    else if (cmd == SC_RESTORE) w->showNormal();
    else if (cmd == SC_MAXIMIZE) w->showMaximized();
    else if (cmd == SC_CLOSE) w->close();
  } else if (msg.id == WM_CLOSE) {
    w->close();
  }
}

QWidget* WidgetOfWindow(HWND window) { return NativeWidget(window); }
HWND WindowOfWidget(const QWidget* widget) { return HandleOfWidget(widget); }

}  // namespace platform
