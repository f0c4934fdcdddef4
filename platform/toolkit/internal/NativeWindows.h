// Handles of live windows and their Qt widgets (toolkit-internal, UI thread only).
#pragma once

#include <QWidget>

#include "platform/toolkit/WindowMessage.h"

namespace platform {

class WindowImplBase;

void BindNative(HWND window, QWidget* widget, WindowImplBase* object, IMessageTarget* target = nullptr);
void UnbindNative(HWND window);
QWidget* NativeWidget(HWND window);
WindowImplBase* NativeObject(HWND window);
// Where a foreign window's messages go (null for the toolkit's own windows).
IMessageTarget* NativeTarget(HWND window);
// The handle of a registered widget, or 0.
HWND HandleOfWidget(const QWidget* widget);
// The nearest registered widget at or above `widget`.
HWND HandleOfNearest(const QWidget* widget);

}  // namespace platform
