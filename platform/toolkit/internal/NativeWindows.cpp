/*
 * Ties window handles to Qt widgets with two hash tables, one from the handle to its widget,
 * object and message target, the other from the widget back to its handle. BindNative fills both
 * and UnbindNative clears both; the lookups answer null or 0 for what is not bound.
 */
#include "platform/toolkit/internal/NativeWindows.h"

#include <QHash>
#include <QPointer>

namespace platform {
namespace {

struct Native {
  // Turns null when Qt destroys the widget, so NativeWidget can answer null for a handle that is
  // still bound.
  QPointer<QWidget> widget;
  WindowImplBase* object = nullptr;
  IMessageTarget* target = nullptr;
};

QHash<HWND, Native>& byHandle() {
  static QHash<HWND, Native> m;
  return m;
}
QHash<const QWidget*, HWND>& byWidget() {
  static QHash<const QWidget*, HWND> m;
  return m;
}

}  // namespace

void BindNative(HWND window, QWidget* widget, WindowImplBase* object, IMessageTarget* target) {
  byHandle().insert(window, Native{widget, object, target});
  byWidget().insert(widget, window);
}

void UnbindNative(HWND window) {
  auto it = byHandle().find(window);
  if (it == byHandle().end()) return;
  // Searched by handle, because the entry's widget pointer may be null by now and could not serve
  // as the key.
  for (auto w = byWidget().begin(); w != byWidget().end();) {
    if (w.value() == window) w = byWidget().erase(w);
    else ++w;
  }
  byHandle().erase(it);
}

QWidget* NativeWidget(HWND window) {
  auto it = byHandle().find(window);
  return it == byHandle().end() ? nullptr : it->widget.data();
}

WindowImplBase* NativeObject(HWND window) {
  auto it = byHandle().find(window);
  return it == byHandle().end() ? nullptr : it->object;
}

IMessageTarget* NativeTarget(HWND window) {
  auto it = byHandle().find(window);
  return it == byHandle().end() ? nullptr : it->target;
}

HWND HandleOfWidget(const QWidget* widget) { return byWidget().value(widget, 0); }

HWND HandleOfNearest(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
    if (HWND h = HandleOfWidget(w)) return h;
  return 0;
}

}  // namespace platform
