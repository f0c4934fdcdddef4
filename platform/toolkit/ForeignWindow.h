// Registration of plain Qt widgets as windows (for components that bring their own windows,
// such as the meeting SDK stand-in). Registered widgets are found by the searches, can be
// posted to, are watched by the window hook, and are unregistered when the widget goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolkit/WindowMessage.h"

class QWidget;  // the caller (sdk/, tools/) includes Qt itself; this header does not

namespace platform {

// Owner (or parent for a non-window widget) is the nearest registered ancestor. `onMessage`
// receives messages posted or sent to the handle and returns true when it handled them; the
// rest get the default of any window (WM_SYSCOMMAND minimise / restore / maximise / close,
// WM_CLOSE closes the widget) or are dropped.
using ForeignMessageHandler = std::function<bool(Message&)>;
// `style` is what GetWindowStyle answers for it (WS_POPUP for a frameless popup, for example).
HWND RegisterForeignWindow(QWidget* widget, std::u16string className, std::u16string title,
                           ForeignMessageHandler onMessage = {}, std::uint32_t style = 0);
// The default handling of a message by a plain widget (what SendMessage does for foreign
// windows without a handler).
void DefaultForeignHandling(QWidget* widget, const Message& msg);
// The widget behind a handle (ours or foreign), or null.
QWidget* WidgetOfWindow(HWND window);
// The handle of a registered widget, or 0.
HWND WindowOfWidget(const QWidget* widget);

}  // namespace platform
