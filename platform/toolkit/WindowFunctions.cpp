/*
 * Carries out window operations by handle, drawing on two sources. The registry's records answer
 * searches and give titles, classes, styles and owners, while the widget bound to a handle serves
 * geometry, visibility and activation. Timers, messages and destruction first look for a toolkit
 * object behind the handle; a foreign window has only its widget, so it takes a separate path or
 * is refused. A handle that no longer resolves is an ordinary case, answered with false, zero or
 * an empty value, or with the primary screen for monitors.
 */
#include "platform/toolkit/WindowFunctions.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/ImageCache.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

// Null matches anything, but an empty string does not: an empty title matches only windows whose
// title is empty.
bool Matches(const WindowInfo& w, const char16_t* cls, const char16_t* title) {
  if (cls != nullptr && w.className != cls) return false;
  if (title != nullptr && w.title != title) return false;
  return true;
}

// Waits for the first exposure of one window. The expose event draws and flushes the frame
// while it is handled, so the call queued from here runs once the frame is out.
class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(std::function<void()> then) : then_(std::move(then)) {}
  // Reached from the queued call after the exposure and from the deadline timer, whichever comes
  // first. The callback is moved out and the member cleared before it runs, because a moved-from
  // std::function has no guaranteed state; a second call then returns at the top.
  void Fire() {
    if (!then_) return;
    std::function<void()> then = std::move(then_);
    then_ = nullptr;
    deleteLater();
    then();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Qt also sends an expose event when a window stops being visible, hence the isExposed test.
    // The cast holds because the filter is only ever installed on a QWindow.
    if (e->type() == QEvent::Expose && then_ && static_cast<QWindow*>(watched)->isExposed()) {
      // Later exposures must not queue further calls.
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(this, [this] { Fire(); }, Qt::QueuedConnection);
    }
    // The event has to go on to the window, which draws the awaited frame while handling it.
    return false;
  }

 private:
  // Empty once the callback has been handed over for its single run.
  std::function<void()> then_;
};

}  // namespace

HWND FindWindow(const char16_t* className, const char16_t* title) {
  for (const WindowInfo& w : ListWindows())
    if (!w.child && Matches(w, className, title)) return w.handle;
  return 0;
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title) {
  // With childAfter set, windows are skipped up to and including that one. If the matching
  // children are 5, 8 and 9, passing 5 returns 8 and passing 9 returns 0. A childAfter that is not
  // in scope is never met, so the result is 0 as well.
  bool started = childAfter == 0;
  for (const WindowInfo& w : ListWindows()) {
    // The owner field holds the parent of a child and the owner of a popup, so a nonzero parent
    // finds both kinds.
    bool inScope = parent == 0 ? !w.child : w.owner == parent;
    if (!inScope) continue;
    if (!started) {
      started = w.handle == childAfter;
      continue;
    }
    if (Matches(w, className, title)) return w.handle;
  }
  return 0;
}

// Walks a list of handles taken beforehand, so the callback may create or destroy windows. Those
// destroyed on the way are skipped by the IsWindow test, and new ones are not visited.
bool EnumWindows(const std::function<bool(HWND)>& callback) {
  for (HWND h : ListTopLevelWindows())
    if (IsWindow(h) && !callback(h)) return false;
  return true;
}

std::vector<HWND> ListTopLevelWindows() {
  std::vector<HWND> out;
  for (const WindowInfo& w : ListWindows())
    if (!w.child) out.push_back(w.handle);
  return out;
}

HWND GetFirstChild(HWND parent) {
  // The child flag is needed besides the owner, since owned top-level windows name their owner in
  // the same field.
  for (const WindowInfo& w : ListWindows())
    if (w.child && w.owner == parent) return w.handle;
  return 0;
}

HWND GetOwnerWindow(HWND window) {
  auto info = GetWindowInfo(window);
  return info ? info->owner : 0;
}

std::u16string GetWindowText(HWND window) {
  auto info = GetWindowInfo(window);
  return info ? info->title : std::u16string();
}

std::u16string GetClassName(HWND window) {
  auto info = GetWindowInfo(window);
  return info ? info->className : std::u16string();
}

std::uint32_t GetWindowStyle(HWND window) {
  auto info = GetWindowInfo(window);
  return info ? info->style : 0;
}

std::uint64_t GetNativeWindowId(HWND window) {
  QWidget* w = NativeWidget(window);
  // winId() makes the widget a native window when it was not one yet (on xcb: an X11 window).
  return w != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
}

bool SetWindowText(HWND window, const std::u16string& title) {
  if (!IsWindow(window)) return false;
  // The registry keeps its own copy of the title, which FindWindow and GetWindowText read;
  // changing only the widget would leave them with the old one.
  SetRegisteredTitle(window, title);
  if (QWidget* w = NativeWidget(window)) w->setWindowTitle(ToQt(title));
  return true;
}

bool SetWindowIcon(HWND window, const std::u16string& picture) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr || picture.empty()) return false;
  std::u16string path = picture;
  // Separators are converted before the test for an absolute path, so a leading backslash counts
  // as absolute too. "skin\app.png" becomes "skin/app.png" under the resource folder.
  for (auto& c : path)
    if (c == u'\\') c = u'/';
  if (path[0] != u'/') path = Application::GetResourcePath() + u"/" + path;
  // Through the image cache, which reads only the formats the program's pictures come in.
  const QPixmap pixmap = QPixmap::fromImage(ImageCache::Load(ToQt(path)));
  if (pixmap.isNull()) return false;
  w->setWindowIcon(QIcon(pixmap));
  return true;
}

bool GetWindowRect(HWND window, RECT& rect) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  // A top-level widget's geometry is already in screen coordinates and leaves out the window
  // frame. A child's geometry is relative to its parent, so its origin has to be mapped.
  QPoint topLeft = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
  rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
  return true;
}

bool GetClientRect(HWND window, RECT& rect) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  rect = RECT{0, 0, w->width(), w->height()};
  return true;
}

bool MoveWindow(HWND window, int x, int y, int width, int height, bool repaint) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  // A negative size is treated as zero, so a width of -5 becomes 0.
  const QRect target(x, y, std::max(0, width), std::max(0, height));
  // As on Windows, a window left where it is neither moves nor repaints: the meeting's overlays
  // are laid out again every second.
  if (w->geometry() == target) return true;
  w->setGeometry(target);
  if (repaint) w->update();
  return true;
}

bool ShowWindow(HWND window, int command) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  // Read before the switch, because the return value tells the earlier state and not whether the
  // command succeeded.
  bool wasVisible = w->isVisible();
  switch (command) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      w->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      // The attribute stays on the widget after this call, which is why the activating cases below
      // clear it again.
      w->setAttribute(Qt::WA_ShowWithoutActivating, true);
      // Of the two commands only SW_SHOWNOACTIVATE brings a minimised window back to normal size;
      // SW_SHOWNA leaves it minimised.
      if (command == SW_SHOWNOACTIVATE && w->isMinimized()) w->showNormal();
      else w->show();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      w->showNormal();
      // On a child, activateWindow would activate the top-level window around it, so showing a
      // child is kept from doing that.
      if (w->isWindow()) w->activateWindow();
      break;
    default:  // SW_SHOW
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      w->show();
      if (w->isWindow()) w->activateWindow();
      break;
  }
  return wasVisible;
}

bool IsWindowVisible(HWND window) {
  QWidget* w = NativeWidget(window);
  return w != nullptr && w->isVisible();
}

bool IsIconic(HWND window) {
  QWidget* w = NativeWidget(window);
  // Asks the enclosing top-level window, so a child counts as iconic while its top-level window is
  // minimised.
  return w != nullptr && w->window()->isMinimized();
}

bool IsWindowEnabled(HWND window) {
  QWidget* w = NativeWidget(window);
  return w != nullptr && w->isEnabled();
}

// Returns whether the window was disabled before, not success: enabling a disabled window gives
// true, enabling it again gives false.
bool EnableWindow(HWND window, bool enable) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  bool wasDisabled = !w->isEnabled();
  w->setEnabled(enable);
  return wasDisabled;
}

bool BringWindowToTop(HWND window) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  w->raise();
  if (w->isWindow()) w->activateWindow();
  return true;
}

bool SetForegroundWindow(HWND window) { return BringWindowToTop(window); }

// The callback never runs inside this call. An exposed window gets a zero timer, one not yet
// exposed gets the event filter plus the deadline, and one without a native window has only the
// deadline.
void CallAfterFirstFrame(HWND window, std::function<void()> then, unsigned latestMs) {
  auto* watch = new FirstFrameWatch(std::move(then));
  QWidget* w = NativeWidget(window);
  QWindow* native = w != nullptr ? w->windowHandle() : nullptr;
  if (native != nullptr && native->isExposed()) latestMs = 0;  // on screen already
  else if (native != nullptr) native->installEventFilter(watch);
  // The watch is the timer's context, so deleting it cancels the timer. With latestMs 3000 and an
  // exposure after 40 ms, the callback runs then and nothing happens at 3000.
  QTimer::singleShot(static_cast<int>(latestMs), watch, [watch] { watch->Fire(); });
}

bool UpdateWindow(HWND window) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  // Pending layout is settled first, so that the immediate repaint draws the controls at their new
  // places.
  if (WindowImplBase* o = NativeObject(window)) o->GetPaintManager().UpdateLayout();
  w->repaint();
  return true;
}

bool DestroyWindow(HWND window) {
  if (WindowImplBase* o = NativeObject(window)) {
    o->DestroyNative(false);
    return true;
  }
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  // A foreign window: the handle ends now, the widget goes after the current event.
  ReportWindowHookEvent(window, WM_NCDESTROY, 0, 0);
  // The hook event goes out before this, while the handle is still bound and registered. The
  // widget pointer was fetched earlier, because the handle stops leading to it here.
  UnbindNative(window);
  UnregisterWindow(window);
  w->hide();
  w->deleteLater();
  return true;
}

// Converts the point in place; on failure it is left unchanged.
bool ClientToScreen(HWND window, POINT& point) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  QPoint p = w->mapToGlobal(QPoint(point.x, point.y));
  point = POINT{p.x(), p.y()};
  return true;
}

bool ScreenToClient(HWND window, POINT& point) {
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return false;
  QPoint p = w->mapFromGlobal(QPoint(point.x, point.y));
  point = POINT{p.x(), p.y()};
  return true;
}

POINT GetCursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

bool SetTimer(HWND window, unsigned id, unsigned elapseMs) {
  WindowImplBase* o = NativeObject(window);
  // Timers belong to the toolkit object, so a foreign window is refused even though its handle is
  // valid.
  if (o == nullptr) return false;
  o->SetTimer(id, elapseMs);
  return true;
}

bool KillTimer(HWND window, unsigned id) {
  WindowImplBase* o = NativeObject(window);
  // Also false when no timer with this id is running.
  if (o == nullptr || !o->HasTimer(id)) return false;
  o->KillTimer(id);
  return true;
}

std::vector<MonitorInfo> GetMonitors() {
  std::vector<MonitorInfo> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens())
    out.push_back(MonitorInfo{FromQRect(s->geometry()), FromQRect(s->availableGeometry()), s == primary});
  return out;
}

int GetMonitorCount() { return static_cast<int>(QGuiApplication::screens().size()); }

RECT GetDesktopRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s != nullptr ? FromQRect(s->geometry()) : RECT{};
}

MonitorInfo GetMonitorOfWindow(HWND window) {
  QWidget* w = NativeWidget(window);
  // Falls back to the primary screen for an unknown handle. Without any screen the result is a
  // default MonitorInfo, whose primary flag is false.
  QScreen* s = w != nullptr && w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  if (s == nullptr) return MonitorInfo{};
  return MonitorInfo{FromQRect(s->geometry()), FromQRect(s->availableGeometry()), s == QGuiApplication::primaryScreen()};
}

// Delivers synchronously on the calling thread. Only a toolkit window's handler supplies a result;
// for a foreign window the return value is 0 whatever its handler did.
LRESULT SendMessage(HWND window, unsigned id, WPARAM wParam, LPARAM lParam) {
  Message m;
  m.id = id;
  m.wParam = wParam;
  m.lParam = lParam;
  if (WindowImplBase* o = NativeObject(window)) return o->HandleMessage(m);
  QWidget* w = NativeWidget(window);
  if (w == nullptr) return 0;
  // A foreign window: its own handler first (through the registry's target), then the default.
  if (IMessageTarget* target = NativeTarget(window)) target->DeliverMessage(m);
  else DefaultForeignHandling(w, m);
  return 0;
}

}  // namespace platform
