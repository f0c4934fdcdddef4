#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QWindowStateChangeEvent>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/internal/OwnedWindows.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

// Wakes the UI thread after posts; coalesced so that a burst costs one wake. Posting threads
// write to an eventfd that the UI thread's loop watches, so no Qt object is made or handed over
// on a thread that Qt does not own (a queued call would be, and its hand-over is invisible to
// ThreadSanitizer since Qt's own locks are not instrumented).
struct WakeState {
  std::mutex mutex;
  bool alive = false;
  int fd = -1;
  std::atomic<bool> pending{false};
};

WakeState& wake() {
  static WakeState* w = new WakeState();  // posting threads may outlive the application
  return *w;
}

std::mutex g_pathMutex;
// Callers hold g_pathMutex. Empty stands for not yet chosen, and GetResourcePath then stores the
// default.
std::u16string& resourcePath() {
  static std::u16string p;
  return p;
}

std::atomic<bool> g_quitPending{false};
std::atomic<int> g_quitCode{0};
Application* g_instance = nullptr;

// Sees every event after its receiver handled it: the place of the window hook's reports.
class ToolkitApplication : public QApplication {
 public:
  ToolkitApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    QEvent::Type type = event->type();
    bool watched = false;
    bool wasMinimized = false;
    QWidget* w = nullptr;
    if (receiver->isWidgetType() && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize ||
                                     type == QEvent::Move || type == QEvent::WindowStateChange)) {
      w = static_cast<QWidget*>(receiver);
      watched = HandleOfWidget(w) != 0;
      if (watched && type == QEvent::WindowStateChange)
        wasMinimized = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    }
    bool result = QApplication::notify(receiver, event);
    if (watched) ReportWidgetEvent(w, type, wasMinimized);
    return result;
  }

 private:
  static void ReportWidgetEvent(QWidget* w, QEvent::Type type, bool wasMinimized) {
    HWND h = HandleOfWidget(w);
    if (h == 0) return;
    switch (type) {
      case QEvent::Show:
        ReportWindowHookEvent(h, WM_SHOWWINDOW, 1, 0);
        ReportWindowHookEvent(h, WM_WINDOWPOSCHANGED, 0, 0);
        break;
      case QEvent::Hide:
        ReportWindowHookEvent(h, WM_SHOWWINDOW, 0, 0);
        ReportWindowHookEvent(h, WM_WINDOWPOSCHANGED, 0, 0);
        break;
      case QEvent::Resize:
        ReportWindowHookEvent(h, WM_SIZE, w->isMinimized() ? 1 : 0, MAKELPARAM(w->width(), w->height()));
        ReportWindowHookEvent(h, WM_WINDOWPOSCHANGED, 0, 0);
        break;
      case QEvent::Move:
        // Qt tells only where a move ended; watchers that follow a dragged window listen for
        // WM_MOVING, so each move is reported as that too, before WM_MOVE.
        ReportWindowHookEvent(h, WM_MOVING, 0, 0);
        ReportWindowHookEvent(h, WM_MOVE, 0, MAKELPARAM(w->x(), w->y()));
        ReportWindowHookEvent(h, WM_WINDOWPOSCHANGED, 0, 0);
        break;
      case QEvent::WindowStateChange: {
        bool now = w->isMinimized();
        // Only crossing the minimized state counts: going from normal to maximized reports nothing
        // here. Owned windows are hidden or brought back first, so the hook report follows that
        // change.
        if (now && !wasMinimized) {
          HideOwnedWindows(h);
          ReportWindowHookEvent(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (!now && wasMinimized) {
          RestoreOwnedWindows(h);
          ReportWindowHookEvent(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        break;
      }
      default:
        break;
    }
  }
};

std::u16string DefaultResourcePath() {
  QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return FromQt(QFileInfo(exe).absolutePath() + QStringLiteral("/skin"));
}

}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QSocketNotifier> wakeNotifier;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  // Overlays are placed in screen coordinates, which only X11 (or XWayland) allows.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  impl_->app = std::make_unique<ToolkitApplication>(argc, argv);
  g_instance = this;
  InstallFontSubstitutions();
  QFont f = ToQFont(FontSpec{u"微软雅黑", 12});
  QApplication::setFont(f);
  QApplication::setQuitOnLastWindowClosed(false);  // windows end the loop themselves
  // The focused control of each window follows the keyboard focus ("setfocus"/"killfocus").
  QObject::connect(impl_->app.get(), &QApplication::focusChanged, impl_->app.get(), [](QWidget* old, QWidget* now) {
    CControlUI* was = ControlOfWidget(old);
    CControlUI* is = ControlOfWidget(now);
    if (was != nullptr && was->GetManager() != nullptr &&
        (is == nullptr || is->GetManager() != was->GetManager()))
      was->GetManager()->SetFocus(nullptr);
    if (is != nullptr && is->GetManager() != nullptr) is->GetManager()->SetFocus(is);
  });
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) qFatal("eventfd failed: the UI thread could not be woken for posted messages");
  impl_->wakeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(impl_->wakeNotifier.get(), &QSocketNotifier::activated, impl_->app.get(), [fd] {
    eventfd_t count = 0;
    (void)eventfd_read(fd, &count);  // drains the counter; nonblocking, so a spurious wake costs nothing
    wake().pending = false;
    DispatchPostedMessages();
  });
  {
    std::lock_guard<std::mutex> lock(wake().mutex);
    wake().alive = true;
    wake().fd = fd;
  }
  SetPostWakeHook([] {
    WakeState& w = wake();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.alive || w.pending.exchange(true)) return;
    (void)eventfd_write(w.fd, 1);
  });
}

Application::~Application() {
  SetPostWakeHook(nullptr);
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(wake().mutex);
    wake().alive = false;
    wake().pending = false;
    fd = wake().fd;
    wake().fd = -1;
  }
  impl_->wakeNotifier.reset();
  if (fd >= 0) close(fd);
  g_instance = nullptr;
  impl_->app.reset();
}

Application* Application::Instance() { return g_instance; }

Application& Application::EnsureForTests() {
  if (g_instance != nullptr) return *g_instance;
  // Static because QApplication keeps references to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "olvex_test";
  static char* argv[] = {name, nullptr};
  static Application* app = new Application(argc, argv);  // lives to the end of the process
  return *app;
}

int Application::RunMessageLoop() {
  int code = 0;
  if (g_quitPending.exchange(false)) return g_quitCode.load();
  DispatchPostedMessages();  // posts made before the loop
  // A handler run by that dispatch may itself have posted a quit, whose code is returned without
  // entering exec.
  if (g_quitPending.exchange(false)) return g_quitCode.load();
  code = QApplication::exec();
  // The quit that ended exec leaves the flag set; kept that way, it would end the next
  // RunMessageLoop at once.
  g_quitPending = false;
  return code;
}

void Application::PostQuitMessage(int code) {
  // The code is stored before the flag, so a thread that sees the flag set also finds the code.
  g_quitCode = code;
  g_quitPending = true;
  if (QCoreApplication::instance() != nullptr)
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [code] {
          // A quit that RunMessageLoop consumed before exec still has this call in the queue; the
          // cleared flag keeps it from ending a later loop.
          if (g_quitPending) QCoreApplication::exit(code);
        },
        Qt::QueuedConnection);
}

bool Application::IsQuitPending(int* code) {
  if (code != nullptr) *code = g_quitCode.load();
  return g_quitPending.load();
}

void Application::SetResourcePath(std::u16string folder) {
  for (auto& c : folder)
    if (c == u'\\') c = u'/';
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  std::lock_guard<std::mutex> lock(g_pathMutex);
  resourcePath() = std::move(folder);
}

std::u16string Application::GetResourcePath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (resourcePath().empty()) resourcePath() = DefaultResourcePath();
  return resourcePath();
}

}  // namespace platform
