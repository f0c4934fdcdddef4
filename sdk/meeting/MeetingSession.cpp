#include "sdk/meeting/MeetingSession.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowTypes.h"
#include "sdk/meeting/SdkCore.h"
#include "sdk/meeting/TileView.h"

namespace zhumu_standin {
namespace {

using platform::Message;

QString Q(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Leaving runs later, outside the click or close that asked for it: the windows it destroys
// may be the ones handling that event.
void PostLeave() {
  // Several requests may be posted before the first runs; the later ones find no meeting and do
  // nothing, so the end is reported once.
  SdkCore::Get().PostEvent([] { LeaveMeeting(true); });
}

// The main window: a close is a leave; a minimise shows the floating video window.
class MainWindow : public QWidget {
 public:
  // May be empty; changeEvent tests it, since state changes can come before the constructor has
  // set it.
  std::function<void(bool minimised)> onMinimised;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps Qt from closing the window itself; it stays until the posted leave
    // destroys it.
    event->ignore();
    PostLeave();
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // This event also comes for full screen and restore, so the callback is given the present
    // state, not a toggle.
    if (event->type() == QEvent::WindowStateChange && onMinimised) onMinimised(isMinimized());
  }
};

// The toolbar's buttons sit at fixed places, leaving (175, 0) to (265, 53) to the caller.
class Toolbar : public QWidget {
 public:
  explicit Toolbar(QWidget* parent) : QWidget(parent) {
    setMinimumSize(kMinWidth, kHeight);
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x26, 0x28, 0x2c));
    setPalette(p);
    microphone = new QPushButton(QStringLiteral("静音"), this);
    camera = new QPushButton(QStringLiteral("停止视频"), this);
    leave = new QPushButton(QStringLiteral("离开会议"), this);
    microphone->setGeometry(8, 8, 76, 37);
    camera->setGeometry(90, 8, 80, 37);
  }
  QPushButton* microphone;
  QPushButton* camera;
  QPushButton* leave;
  static constexpr int kMinWidth = 360;
  static constexpr int kHeight = 53;

 protected:
  // The leave button stays 8 pixels from the right edge but never starts left of 270, which keeps
  // the caller's gap free. At width 960 it starts at 864; at the minimum of 360, 264 is raised to
  // 270 and the button ends at 358, still inside.
  void resizeEvent(QResizeEvent*) override { leave->setGeometry(std::max(270, width() - 96), 8, 88, 37); }
};

// A floating window: a frameless popup whose first child's first child holds the button that
// brings the meeting window back (at (180, 88) to (220, 114)).
struct FloatWindow {
  QWidget* window = nullptr;
  uintptr_t handle = 0;
};

// The window is created hidden and without a parent, so the session must delete it. The click
// handler keeps the raw `main` pointer, so `main` has to outlive this window.
FloatWindow MakeFloat(const std::u16string& title, QWidget* main) {
  FloatWindow f;
  f.window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  f.window->resize(240, 135);
  f.window->setWindowTitle(Q(title));
  auto* frame = new QWidget(f.window);
  frame->setGeometry(0, 0, 240, 135);
  auto* view = new QWidget(frame);
  view->setGeometry(0, 0, 240, 135);
  f.handle = platform::RegisterForeignWindow(f.window, u"ZPFloatVideoWndClass", title, {}, platform::WS_POPUP);
  platform::RegisterForeignWindow(frame, u"ZPFloatFrameClass", u"");
  QWidget* w = f.window;
  platform::RegisterForeignWindow(view, u"ZPFloatViewClass", u"", [w, main](Message& m) {
    // Press and move are reported as handled but do nothing; the release alone acts. Other
    // messages are left unhandled.
    if (m.id != platform::WM_LBUTTONUP) return m.id == platform::WM_LBUTTONDOWN || m.id == platform::WM_MOUSEMOVE;
    int x = platform::GET_X_LPARAM(m.lParam), y = platform::GET_Y_LPARAM(m.lParam);
    // The right and bottom edges are excluded: (180, 88) hits the button, (220, 114) does not.
    if (x >= 180 && x < 220 && y >= 88 && y < 114) {
      // Hidden here as well because the main window's minimise callback hides only the video
      // window, while this handler serves the share window too.
      w->hide();
      main->showNormal();
    }
    return true;
  });
  return f;
}

// Full screen covers the window's screen also where no window manager does it (a bare X
// server); leaving it puts the window back where it was.
void ToggleFullScreen(QWidget* w, QRect& normalGeometry) {
  if (w->isFullScreen()) {
    w->showNormal();
    if (normalGeometry.isValid()) w->setGeometry(normalGeometry);
    return;
  }
  normalGeometry = w->geometry();
  w->showFullScreen();
  if (QScreen* screen = w->screen()) w->setGeometry(screen->geometry());
}

// A new window opens in the middle of the primary screen's work area.
void Centre(QWidget* w) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), w->size());
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
  }
}

std::unique_ptr<MeetingSession>& Current() {
  static std::unique_ptr<MeetingSession> session;
  return session;
}

}  // namespace

struct MeetingSession::Impl {
  MainWindow* main = nullptr;
  QWidget* contentLeft = nullptr;
  Toolbar* toolbar = nullptr;
  TileView* tiles = nullptr;
  FloatWindow floatVideo;
  FloatWindow floatShare;
  QWidget* second = nullptr;
  MeetingWindowsInfo info;
  QRect normalGeometry;  // before full screen
  // The microphone's only state; the camera's is kept by the tile view.
  bool microphoneOn = true;
};

MeetingSession::MeetingSession(const std::u16string& brandingName, const std::u16string& title,
                               std::u16string self, std::vector<std::u16string> others, bool videoOff,
                               bool secondScreen)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.main = new MainWindow;
  d.main->resize(960, 640);
  Centre(d.main);
  std::u16string mainTitle = brandingName + u" - " + title;
  d.main->setWindowTitle(Q(mainTitle));
  d.main->setStyleSheet(QStringLiteral("background:#1b1c1f; color:#e8e8e8;"));
  d.info.main = platform::RegisterForeignWindow(d.main, u"ZPContentViewWndClass", mainTitle, [this](Message& m) {
    if (m.id == platform::WM_LBUTTONDBLCLK) {  // leaves (or enters) full screen
      ToggleFullScreen(impl_->main, impl_->normalGeometry);
      return true;
    }
    if (m.id == platform::WM_CLOSE) {
      PostLeave();
      return true;
    }
    return false;
  }, platform::WS_OVERLAPPEDWINDOW);

  auto* mainLayout = new QVBoxLayout(d.main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  d.contentLeft = new QWidget(d.main);
  mainLayout->addWidget(d.contentLeft);
  d.info.contentLeft = platform::RegisterForeignWindow(d.contentLeft, u"ZPContentLeftWndClass", u"", {},
                                                        platform::WS_CHILD | platform::WS_VISIBLE);
  auto* leftLayout = new QVBoxLayout(d.contentLeft);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  d.tiles = new TileView(d.contentLeft);
  leftLayout->addWidget(d.tiles, 1);
  d.toolbar = new Toolbar(d.contentLeft);
  leftLayout->addWidget(d.toolbar);
  d.info.toolbar = platform::RegisterForeignWindow(d.toolbar, u"ZPControlPanelClass", u"会议工具栏", {},
                                                    platform::WS_CHILD | platform::WS_VISIBLE);

  std::vector<Tile> tiles;
  // The own tile last: the chat lies over the window's left side, and the own picture is the
  // one a person checks.
  for (auto& name : others) tiles.push_back({std::move(name), false, false});
  tiles.push_back({std::move(self), true, !videoOff});
  d.tiles->SetTiles(std::move(tiles));

  QObject::connect(d.toolbar->microphone, &QPushButton::clicked, [this] {
    impl_->microphoneOn = !impl_->microphoneOn;
    impl_->toolbar->microphone->setText(impl_->microphoneOn ? QStringLiteral("静音") : QStringLiteral("解除静音"));
  });
  QObject::connect(d.toolbar->camera, &QPushButton::clicked, [this] {
    bool on = !impl_->tiles->OwnVideo();
    impl_->tiles->SetOwnVideo(on);
    impl_->toolbar->camera->setText(on ? QStringLiteral("停止视频") : QStringLiteral("开启视频"));
  });
  d.toolbar->camera->setText(videoOff ? QStringLiteral("开启视频") : QStringLiteral("停止视频"));
  QObject::connect(d.toolbar->leave, &QPushButton::clicked, [] { PostLeave(); });

  d.floatVideo = MakeFloat(u"zFloatVideoWndCls", d.main);
  d.floatShare = MakeFloat(u"zFloatASWndCls", d.main);
  d.info.floatVideo = d.floatVideo.handle;
  d.info.floatShare = d.floatShare.handle;
  d.main->onMinimised = [this](bool minimised) {
    if (minimised) impl_->floatVideo.window->show();
    else impl_->floatVideo.window->hide();
  };

  if (secondScreen) {
    d.second = new QWidget;
    d.second->setWindowTitle(Q(brandingName));
    d.second->resize(800, 480);
    auto* layout = new QVBoxLayout(d.second);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TileView(d.second);
    view->SetTiles(d.tiles->Tiles());
    layout->addWidget(view);
    d.info.secondScreen = platform::RegisterForeignWindow(d.second, u"ZPDualScreenWndClass", brandingName, {},
                                                           platform::WS_OVERLAPPEDWINDOW);
    d.second->show();
  }
  d.main->show();
}

MeetingSession::~MeetingSession() {
  // The floating and second-screen windows first, the main window (with its children) last.
  delete impl_->floatVideo.window;
  delete impl_->floatShare.window;
  // Null when there is no second screen, and deleting null does nothing.
  delete impl_->second;
  delete impl_->main;
}

MeetingWindowsInfo MeetingSession::Windows() const { return impl_->info; }
bool MeetingSession::MicrophoneOn() const { return impl_->microphoneOn; }
bool MeetingSession::CameraOn() const { return impl_->tiles->OwnVideo(); }
std::vector<std::u16string> MeetingSession::TileNames() const {
  std::vector<std::u16string> names;
  for (const Tile& t : impl_->tiles->Tiles()) names.push_back(t.name);
  return names;
}

// Borrowed: the pointer is invalid once the meeting is left or replaced.
MeetingSession* CurrentMeeting() { return Current().get(); }

// The new session is already built when it arrives, so both sets of windows exist for a moment
// before the assignment destroys the old one.
void OpenMeeting(std::unique_ptr<MeetingSession> session) { Current() = std::move(session); }

void LeaveMeeting(bool report) {
  if (!Current()) return;
  // The windows go before the report is posted, so they no longer exist when the caller hears that
  // the meeting has ended.
  Current().reset();
  if (!report) return;
  SdkCore::Get().PostEvent([] {
    SdkCore& c = SdkCore::Get();
    if (c.meetingEvent != nullptr) c.meetingEvent->onMeetingStatusChanged(ZhumuSDK::MEETING_STATUS_ENDED, 0);
  });
}

}  // namespace zhumu_standin
