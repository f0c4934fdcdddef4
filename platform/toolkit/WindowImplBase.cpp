/*
 * Ties a window object to a Qt host widget, a registered handle and the control tree built from
 * its skin. Messages pass through HandleMessage in stages: the matching On handler, then
 * HandleCustomMessage, then the default action, which for WM_CLOSE is DestroyNative. Handlers may
 * delete the object, so code that calls them keeps a weak pointer to alive_ and tests it before
 * touching members again. Modal display is a nested event loop that ends when the native window is
 * destroyed or the object is deleted.
 */
#include "platform/toolkit/WindowImplBase.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <map>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/HostWidget.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/SkinBuilder.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowHook.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {

struct WindowImplBase::Impl {
  std::map<unsigned, QTimer*> timers;
  // Both pointers refer to locals of ShowModal, so they are valid only while its loop runs; null
  // means the window is not modal.
  QEventLoop* modalLoop = nullptr;
  int* modalResult = nullptr;
};

WindowImplBase::WindowImplBase() : impl_(std::make_unique<Impl>()), alive_(std::make_shared<bool>(true)) {}

// No WM_DESTROY or OnFinalMessage comes from here, since overrides in derived classes can no
// longer be reached from a base destructor.
WindowImplBase::~WindowImplBase() {
  *alive_ = false;
  // Deleted while its window still exists: take the window down without calling handlers.
  for (auto& [id, t] : impl_->timers) {
    t->stop();
    t->deleteLater();
  }
  impl_->timers.clear();
  if (hwnd_ != 0) {
    UnbindNative(hwnd_);
    UnregisterWindow(hwnd_);
    m_pm.DeleteRoot();
    if (host_ != nullptr) {
      host_->Detach();
      host_->hide();
      host_->deleteLater();
    }
    hwnd_ = 0;
  }
  // Lets a ShowModal still on the stack return; it then finds alive_ expired and leaves impl_
  // alone.
  if (impl_->modalLoop != nullptr) impl_->modalLoop->exit(0);
}

HWND WindowImplBase::Create(HWND owner, const std::u16string& title, std::uint32_t style, std::uint32_t exStyle,
                            int x, int y, int cx, int cy) {
  if (hwnd_ != 0) return 0;
  skinError_.clear();
  if (QApplication::instance() == nullptr) {
    skinError_ = u"no application object";
    return 0;
  }
  QWidget* ownerWidget = owner != 0 ? NativeWidget(owner) : nullptr;
  if (owner != 0 && ownerWidget == nullptr) {
    skinError_ = u"the owner is not a window";
    return 0;
  }
  // An owner without WS_CHILD gives an owned top-level window, not one embedded in the owner.
  const bool child = (style & WS_CHILD) != 0 && ownerWidget != nullptr;

  std::u16string folder = Application::GetResourcePath();
  std::u16string sub = GetSkinFolder();
  // A resource path "res" with sub-folder "a\b\" becomes "res/a/b"; the trimming below stops at
  // one character, so a bare "/" survives.
  if (!sub.empty()) folder += (folder.empty() ? u"" : u"/") + sub;
  for (auto& c : folder)
    if (c == u'\\') c = u'/';
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  m_pm.SetSkinFolder(folder);
  std::u16string file = GetSkinFile();
  std::u16string path = folder.empty() ? file : folder + u"/" + file;
  // The skin loads before the host widget and the handle are made, so a failure here has neither
  // to undo.
  SkinResult skin = SkinBuilder::LoadFile(path, m_pm, [this](std::u16string_view cls) { return CreateControl(cls); });
  if (!skin.ok()) {
    skinError_ = skin.error;
    return 0;
  }

  Qt::WindowFlags flags;
  if (child) {
    flags = Qt::Widget;
  } else {
    // The toolkit draws the whole window: no system caption.
    flags = Qt::Window | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  }
  host_ = new HostWidget(this, ownerWidget, flags);
  host_->SetSkinAttributes(skin.window);
  host_->setWindowTitle(ToQt(title));
  host_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (skin.window.minInfo.cx > 0 || skin.window.minInfo.cy > 0)
    host_->setMinimumSize(skin.window.minInfo.cx, skin.window.minInfo.cy);
  if (skin.window.maxInfo.cx > 0 && skin.window.maxInfo.cy > 0)
    host_->setMaximumSize(skin.window.maxInfo.cx, skin.window.maxInfo.cy);

  // Registration comes before the title, style and owner calls because they need the handle, and
  // all of it precedes InitWindow, which can therefore use the handle and find controls.
  hwnd_ = RegisterWindow(this, GetWindowClassName());
  SetRegisteredTitle(hwnd_, title);
  SetRegisteredStyle(hwnd_, style);
  SetRegisteredOwner(hwnd_, owner, child);
  BindNative(hwnd_, host_, this);
  m_pm.Attach(this, hwnd_);
  m_pm.SetNotifier(this);
  skin.root->widget()->setParent(host_);
  m_pm.AttachRoot(skin.root);

  // An explicit positive size wins, then the skin's size, then 400 by 300; zero or negative values
  // count as not given.
  int w = cx != CW_USEDEFAULT && cx > 0 ? cx : (skin.window.size.cx > 0 ? skin.window.size.cx : 400);
  int h = cy != CW_USEDEFAULT && cy > 0 ? cy : (skin.window.size.cy > 0 ? skin.window.size.cy : 300);
  int px = x, py = y;
  // One defaulted coordinate discards the other too: x = 100 with y = CW_USEDEFAULT ignores the
  // 100. An owner frame at 200,150 puts the window at 240,190, while a child goes to 0,0 of its
  // parent.
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
    QRect area = ownerWidget != nullptr && !child ? ownerWidget->frameGeometry()
                                                   : QGuiApplication::primaryScreen()->availableGeometry();
    px = child ? 0 : area.left() + 40;
    py = child ? 0 : area.top() + 40;
  }
  host_->setGeometry(px, py, w, h);
  m_pm.SetClientSize(SIZE{w, h});

  // InitWindow and the init notification may destroy the window or delete this object, so each is
  // followed by a check, and 0 is returned if either happened.
  std::weak_ptr<bool> alive = alive_;
  InitWindow();
  if (alive.expired() || hwnd_ == 0) return 0;
  m_pm.SendNotify(m_pm.GetRoot(), kNotifyWindowInit);
  if (alive.expired() || hwnd_ == 0) return 0;
  if (style & WS_VISIBLE) ShowWindow(true, !(exStyle & WS_EX_TOOLWINDOW));
  return hwnd_;
}

void WindowImplBase::CenterWindow() {
  if (host_ == nullptr || !host_->isWindow()) return;
  QRect frame = host_->frameGeometry();
  HWND owner = 0;
  if (auto info = GetWindowInfo(hwnd_)) owner = info->owner;
  QWidget* ow = NativeWidget(owner);
  QScreen* screen = host_->screen() != nullptr ? host_->screen() : QGuiApplication::primaryScreen();
  QRect area = screen->availableGeometry();
  QRect over = (ow != nullptr && ow->isVisible() && !ow->isMinimized()) ? ow->frameGeometry() : area;
  int nx = over.left() + (over.width() - frame.width()) / 2;
  int ny = over.top() + (over.height() - frame.height()) / 2;
  // Keep it on the work area.
  nx = std::max(area.left(), std::min(nx, area.right() - frame.width() + 1));
  // right() and bottom() of a QRect are the last pixel inside, hence the + 1. On a work area 0 to
  // 1919, a 400 wide frame centred at x = 1600 is pulled back to 1520. The outer max makes the
  // left and top edges win when the frame is larger than the area.
  ny = std::max(area.top(), std::min(ny, area.bottom() - frame.height() + 1));
  host_->move(nx, ny);
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
  if (host_ == nullptr) return;
  if (!show) {
    host_->hide();
    return;
  }
  // The attribute must be set before show(), since Qt reads it while showing.
  host_->setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
  if (host_->isMinimized()) host_->showNormal();
  else host_->show();
  if (takeFocus && host_->isWindow()) {
    host_->raise();
    host_->activateWindow();
  }
}

// Only posts, so the calling handler finishes before the window goes; the code travels in wParam
// and becomes the result of ShowModal.
void WindowImplBase::Close(unsigned returnCode) {
  if (hwnd_ != 0) PostMessage(hwnd_, WM_CLOSE, returnCode, 0);
}

// Returns -1 when there is no window, and 0 when the window goes without a WM_CLOSE having
// arrived.
int WindowImplBase::ShowModal() {
  if (hwnd_ == 0 || host_ == nullptr) return -1;
  std::weak_ptr<bool> alive = alive_;
  int result = 0;
  QEventLoop loop;
  if (host_->isWindow() && host_->parentWidget() != nullptr) {
    bool visible = host_->isVisible();
    // Qt applies a changed modality only when the window is next shown, so a visible one is hidden
    // first.
    if (visible) host_->hide();
    host_->setWindowModality(Qt::WindowModal);
  } else {
    host_->setWindowModality(Qt::ApplicationModal);
  }
  impl_->modalLoop = &loop;
  impl_->modalResult = &result;
  ShowWindow(true, true);
  loop.exec();
  if (!alive.expired()) {
    impl_->modalLoop = nullptr;
    impl_->modalResult = nullptr;
  }
  return result;
}

void WindowImplBase::SetTimer(unsigned id, unsigned elapseMs) {
  if (hwnd_ == 0) return;
  // A reference into the map: a new id starts as null and the assignment below stores its timer,
  // while a known id keeps its timer and is restarted with the new interval.
  QTimer*& t = impl_->timers[id];
  if (t == nullptr) {
    t = new QTimer();
    std::weak_ptr<bool> alive = alive_;
    QObject::connect(t, &QTimer::timeout, t, [this, alive, id] {
      if (alive.expired() || hwnd_ == 0) return;
      Message m;
      m.id = WM_TIMER;
      m.wParam = id;
      HandleMessage(m);
    });
  }
  // An interval of 0 would make Qt fire on every pass of the event loop, so it is raised to 1 ms.
  t->start(static_cast<int>(elapseMs == 0 ? 1 : elapseMs));
}

void WindowImplBase::KillTimer(unsigned id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  it->second->stop();
  it->second->deleteLater();  // may be the timer whose tick is running now
  impl_->timers.erase(it);
}

bool WindowImplBase::HasTimer(unsigned id) const { return impl_->timers.count(id) != 0; }

void WindowImplBase::DeliverMessage(Message& msg) { HandleMessage(msg); }

// Returns true only if HandleMessage reached its last stage for a mouse message with nobody
// claiming it. The answer comes back through inputPassedOn_, cleared before and after so that no
// earlier result leaks in.
bool WindowImplBase::DispatchInput(unsigned id, WPARAM wParam, LPARAM lParam) {
  std::weak_ptr<bool> alive = alive_;
  inputPassedOn_ = false;
  Message m;
  m.id = id;
  m.wParam = wParam;
  m.lParam = lParam;
  HandleMessage(m);
  if (alive.expired()) return false;
  bool passed = inputPassedOn_;
  inputPassedOn_ = false;
  return passed;
}

LRESULT WindowImplBase::HandleMessage(Message& msg) {
  bool handled = false;
  LRESULT result = 0;
  std::weak_ptr<bool> alive = alive_;
  switch (msg.id) {
    case WM_CLOSE:
      // Stored before OnClose runs, as that may delete the object. If OnClose refuses, the code
      // stays until the next WM_CLOSE overwrites it.
      if (impl_->modalResult != nullptr) *impl_->modalResult = static_cast<int>(msg.wParam);
      result = OnClose(msg, handled);
      break;
    case WM_DESTROY:
      result = OnDestroy(msg, handled);
      break;
    case WM_SIZE:
      result = OnSize(msg, handled);
      break;
    case WM_LBUTTONDOWN:
      result = OnLButtonDown(msg, handled);
      break;
    case WM_KILLFOCUS:
      result = OnKillFocus(msg, handled);
      break;
    case WM_MOUSEWHEEL:
      result = OnMouseWheel(msg, handled);
      break;
    case WM_SYSCOMMAND:
      if (host_ != nullptr) {
        // The low four bits are not part of the command: 0xF032 is masked to 0xF030, SC_MAXIMIZE.
        WPARAM cmd = msg.wParam & 0xFFF0;
        if (cmd == SC_MINIMIZE) { host_->showMinimized(); handled = true; }
        else if (cmd == SC_RESTORE) { host_->showNormal(); handled = true; }
        else if (cmd == SC_MAXIMIZE) { host_->showMaximized(); handled = true; }
        else if (cmd == SC_CLOSE) { PostMessage(hwnd_, WM_CLOSE); handled = true; }
      }
      break;
    default:
      break;
  }
  if (alive.expired()) return result;
  // Reached for messages without a case above, such as WM_TIMER, and for those whose handler left
  // handled false.
  if (!handled) result = HandleCustomMessage(msg, handled);
  if (alive.expired()) return result;
  if (!handled) {
    switch (msg.id) {
      case WM_CLOSE:
        // This object may be gone afterwards; only the local result is used from here on.
        DestroyNative(false);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_MOUSEMOVE:
        inputPassedOn_ = true;  // the controls take it from here
        break;
      default:
        break;
    }
  }
  return result;
}

LRESULT WindowImplBase::HandleCustomMessage(Message&, bool& handled) {
  handled = false;
  return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.sType == kNotifyClick) OnClick(msg);
}

// An override that does not call this version loses the standard caption buttons, which are
// recognised by control name.
void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  const std::u16string& name = msg.pSender->GetName();
  if (name == u"closebtn") Close(IDCANCEL);
  else if (name == u"minbtn") PostMessage(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE);
  else if (name == u"maxbtn") PostMessage(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE);
  else if (name == u"restorebtn") PostMessage(hwnd_, WM_SYSCOMMAND, SC_RESTORE);
}

// These defaults leave handled false, so the message goes on to HandleCustomMessage. An OnClose
// override that sets it to true keeps the window open.
LRESULT WindowImplBase::OnClose(Message&, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnDestroy(Message&, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnSize(Message&, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnLButtonDown(Message&, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnKillFocus(Message&, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnMouseWheel(Message&, bool& handled) { handled = false; return 0; }

void WindowImplBase::DestroyNative(bool widgetAlreadyGoing) {
  // Guards against re-entry, for example when OnDestroy asks for the window to be destroyed again.
  if (destroying_ || hwnd_ == 0) return;
  destroying_ = true;
  std::weak_ptr<bool> alive = alive_;
  const HWND self = hwnd_;
  // Owned and child windows go first, the last made first.
  auto windows = ListWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->owner == self) DestroyWindow(it->handle);
  if (alive.expired()) return;
  Message destroy;
  destroy.id = WM_DESTROY;
  // Sent while the handle and controls still exist, so OnDestroy can read them; timers are cleared
  // afterwards, which also catches those it starts.
  HandleMessage(destroy);
  if (alive.expired()) return;
  for (auto& [id, t] : impl_->timers) {
    t->stop();
    t->deleteLater();
  }
  impl_->timers.clear();
  // Reported before unregistering, so hooks can still look the handle up.
  ReportWindowHookEvent(self, WM_NCDESTROY, 0, 0);
  UnbindNative(self);
  UnregisterWindow(self);
  m_pm.DeleteRoot();
  m_pm.Attach(nullptr, 0);
  HostWidget* host = host_;
  host_ = nullptr;
  hwnd_ = 0;
  if (host != nullptr) {
    host->Detach();
    // When the parent widget is already destroying the host, a deletion of our own must not be
    // queued.
    if (!widgetAlreadyGoing) {
      host->hide();
      host->deleteLater();
    }
  }
  destroying_ = false;
  // exit() only marks the loop to end; ShowModal resumes after this call returns. It must precede
  // OnFinalMessage, after which no member may be touched.
  if (impl_->modalLoop != nullptr) impl_->modalLoop->exit(0);
  OnFinalMessage(self);  // may delete this
}

}  // namespace platform
