#include "platform/toolkit/ForeignWindow.h"

#include <QPointer>

#include "platform/toolkit/NativeWindows.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowRegistry.h"

namespace platform {
namespace {

class ForeignTarget : public QObject, public IMessageTarget {
 public:
  explicit ForeignTarget(std::function<void(Message&)> f) : onMessage_(std::move(f)) {}
  void DeliverMessage(Message& m) override {
    if (onMessage_) onMessage_(m);
  }
  HWND handle = 0;

 private:
  std::function<void(Message&)> onMessage_;
};

}  // namespace

HWND RegisterForeignWindow(QWidget* widget, std::u16string className, std::u16string title,
                           std::function<void(Message&)> onMessage) {
  if (widget == nullptr) return 0;
  if (HWND existing = HandleOfWidget(widget)) return existing;
  auto* target = new ForeignTarget(std::move(onMessage));
  target->setParent(widget);  // goes with the widget
  HWND h = RegisterWindow(target, std::move(className));
  target->handle = h;
  SetRegisteredTitle(h, std::move(title));
  HWND owner = widget->parentWidget() != nullptr ? HandleOfNearest(widget->parentWidget()) : 0;
  SetRegisteredOwner(h, owner, !widget->isWindow());
  BindNative(h, widget, nullptr);
  QObject::connect(widget, &QObject::destroyed, [h] {
    if (!IsWindow(h)) return;  // already taken down by DestroyWindow
    ReportWindowHookEvent(h, WM_NCDESTROY, 0, 0);
    UnbindNative(h);
    UnregisterWindow(h);
  });
  return h;
}

QWidget* WidgetOfWindow(HWND window) { return NativeWidget(window); }
HWND WindowOfWidget(const QWidget* widget) { return HandleOfWidget(widget); }

}  // namespace platform
