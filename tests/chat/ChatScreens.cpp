// Pictures of the chat over a meeting window, for a person to look at: the history pane with
// history, faces and a long wrapped message above the input bar, then the emoji panel open,
// then the copy menu on a bubble. Meant for a real X server or Xvfb (QT_QPA_PLATFORM=xcb);
// screenshots.sh beside this file runs it with the output folder as the only argument.
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "chat/ChatBubbleUI.h"
#include "chat/EmojiWnd.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/ForeignWindow.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/Input.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A stand-in meeting window: dark, with two video tiles.
class MeetingPicture : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1c, 0x1e, 0x21));
    p.fillRect(QRect(20, 20, width() / 2 - 30, height() - 90), QColor(0x3a, 0x4a, 0x5c));
    p.fillRect(QRect(width() / 2 + 10, 20, width() / 2 - 30, height() - 90), QColor(0x4a, 0x3e, 0x52));
  }
};

RECT Union(RECT a, RECT b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  // The faces the build drew beside the executable, in the program's folder of this run.
  {
    std::error_code ec;
    const fs::path built = fs::read_symlink("/proc/self/exe", ec).parent_path() / "skin" / "image" / "emoji";
    const fs::path emoji = WideToUtf8(GetEmojiDir());
    fs::create_directories(emoji, ec);
    fs::copy(built, emoji, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  }
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  // The face control, as start-up registers it.
  platform::RegisterModule("GifSmiley.so");
  platform::RegisterModule("ImageOleCtrl.so");
  auto* meeting = new MeetingPicture;
  meeting->setGeometry(100, 100, 900, 600);
  const HWND hMeeting = RegisterForeignWindow(meeting, u"ZPPlistWndClass", u"Olvex 云课堂");
  meeting->show();

  CLiveMsgWnd* pane = Singleton<CLiveMsgWnd>::GetInstance();
  CLiveMsgControlWnd* bar = Singleton<CLiveMsgControlWnd>::GetInstance();
  if (pane->Create(hMeeting, u"", WS_VISIBLE, 0, 110, 330, 220, 300) == 0 ||
      bar->Create(hMeeting, u"", WS_VISIBLE, 0, 110, 640, 552, 36) == 0) {
    std::fprintf(stderr, "windows not created\n");
    return 1;
  }
  pane->AddMsg(u"王老师", u"同学们好，今天我们学习函数的单调性。");
  pane->AddMsg(u"李同学", u"老师好[微笑]");
  pane->AddMsg(u"张同学", u"[偷笑][微笑]好");
  pane->AddMsg(u"一位名字非常非常长的同学来自第二校区", u"请问老师，单调递增和单调递减的区间在端点处应该写成开区间还是闭区间？两种写法都可以吗？");
  pane->AddMsg(u"王老师", u"都可以，端点不影响单调性。/ 记住定义就好");
  pane->AddMsg(u"赵同学", u"收到[abc][微笑][偷笑]");
  if (CRichEditUI* edit = bar->SendEdit()) olvex::test::Type(edit, u"我也有个问题[微笑]");
  lobby_test::Settle();
  int failures = 0;
  const RECT area = lobby_test::WindowArea(hMeeting);
  failures += !lobby_test::SaveScreenArea(*folder / "chat.png", area);

  olvex::test::Click(bar->FindControl(u"emoji.btn"));
  lobby_test::Settle();
  if (EmojiWnd* panel = Singleton<EmojiWnd>::Peek())
    failures += !lobby_test::SaveScreenArea(*folder / "chat_emoji_panel.png", Union(area, lobby_test::WindowArea(panel->GetHWND())));
  if (EmojiWnd* panel = Singleton<EmojiWnd>::Peek()) platform::ShowWindow(panel->GetHWND(), SW_HIDE);

  // A right click on the last bubble.
  auto* column = pane->MsgLayout();
  auto* bubble = static_cast<CChatBubbleUI*>(column->GetItemAt(column->GetCount() - 1));
  const RECT at = bubble->Edit()->GetPos();
  pane->ShowContextMenu(POINT{at.left + 10, (at.top + at.bottom) / 2});
  lobby_test::Settle();
  const HWND menu = FindWindowByClass(u"CMenuWnd");
  failures += menu == 0 || !lobby_test::SaveScreenArea(*folder / "chat_menu.png", Union(area, lobby_test::WindowArea(menu)));
  return failures == 0 ? 0 : 1;
}
