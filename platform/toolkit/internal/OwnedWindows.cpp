/*
 * Hides the visible non-child windows of an owner and later shows again just those it hid. A
 * property on each widget carries the mark from HideOwnedWindows to RestoreOwnedWindows, so a
 * window that was hidden already stays hidden.
 */
#include "platform/toolkit/internal/OwnedWindows.h"

#include <QWidget>

#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/WindowRegistry.h"

namespace platform {
namespace {
constexpr char kHiddenByOwner[] = "olvexHiddenByOwner";
}

void HideOwnedWindows(HWND owner) {
  for (const WindowInfo& info : ListWindows()) {
    if (info.owner != owner || info.child) continue;
    QWidget* w = NativeWidget(info.handle);
    if (w == nullptr || !w->isVisible()) continue;
    w->setProperty(kHiddenByOwner, true);
    w->hide();
  }
}

void RestoreOwnedWindows(HWND owner) {
  for (const WindowInfo& info : ListWindows()) {
    if (info.owner != owner || info.child) continue;
    QWidget* w = NativeWidget(info.handle);
    if (w == nullptr || !w->property(kHiddenByOwner).toBool()) continue;
    w->setProperty(kHiddenByOwner, false);
    // Keeps the windows that come back from taking the activation.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
  }
}

}  // namespace platform
