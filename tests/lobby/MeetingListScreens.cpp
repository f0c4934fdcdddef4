// Drives the class list through its looks against the local back end and saves a picture of
// each into the folder given as the only argument: the cards with their covers, the join and
// back overlays, the empty and the error page, and the boxes the class list shows. Meant for a
// real X server or Xvfb (QT_QPA_PLATFORM=xcb); screenshots.sh beside this file runs it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/LobbyUi.h"
#include "lobby/MeetingListWnd.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/lobby/LobbySession.h"
#include "tests/lobby/ScreenGrab.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/LocalBackend.h"

using namespace platform;
namespace fs = std::filesystem;
using olvex::test::PumpUntil;
using olvex::test::ScriptedReply;

namespace {

using lobby_test::Settle;

// Shows the box as the class list does and takes its picture once it is up; then closes it.
bool SaveBox(const fs::path& file, HWND owner, const std::u16string& text, unsigned type) {
  bool ok = false;
  QTimer::singleShot(800, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      const QRect g = box->frameGeometry();
      ok = lobby_test::SaveScreenArea(file, {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()});
      box->close();
    }
  });
  lobby::ShowBox(owner, text, type);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> folder = lobby_test::StartScreens(argc, argv);
  if (!folder) return 2;
  const fs::path out = *folder;
  olvex::test::LocalBackend& backend = olvex::test::SharedBackend();
  backend.SetGenerated(12, 0);

  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  CHttpUtil::GlobalInit();
  CRequestQueue::GetInstance();
  CDownloadQueue::GetInstance();
  lobby_test::StartSession(backend, backend.LoginToken());
  int failures = 0;

  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  list->OpenForSession();
  if (list->GetHWND() == 0) {
    std::fprintf(stderr, "class list not created: %s\n", WideToUtf8(list->GetSkinError()).c_str());
    return 1;
  }
  auto covers = [&] {
    int n = 0;
    for (const auto& item : list->m_listMeetings) {
      CControlUI* c = list->m_pMeetingListLayout->FindControl(lobby::CardKey(*item) + u".cover");
      n += c != nullptr && c->GetBkImage().ends_with(u".jpg");
    }
    return n;
  };
  PumpUntil([&] { return list->m_listMeetings.size() == 20 && covers() == 19; }, 15000);
  Settle();
  failures += !lobby_test::SaveWindow(out / "class_list.png", list->GetHWND());

  list->MoveLoadingWnds();
  list->m_joinLoadingWnd.ShowWindow(true, false);
  Settle(900);
  failures += !lobby_test::SaveWindow(out / "class_list_join.png", list->GetHWND());
  list->m_joinLoadingWnd.Hide();
  list->m_backLoadingWnd.ShowWindow(true, false);
  Settle(900);
  failures += !lobby_test::SaveWindow(out / "class_list_back.png", list->GetHWND());
  list->m_backLoadingWnd.Hide();

  backend.Script("POST", "/kpr/ov-business-api/video/launch/list",
                 ScriptedReply::Json(200, R"({"code":0,"data":{"total":0,"list":[]}})"));
  RequestMeetingList();
  PumpUntil([&] { return list->m_pTabLayout->GetCurSel() == 2; }, 5000);
  Settle();
  failures += !lobby_test::SaveWindow(out / "class_list_empty.png", list->GetHWND());
  ScriptedReply error = ScriptedReply::Json(200, R"({"code":500,"message":"busy"})");
  error.times = 3;
  backend.Script("POST", "/kpr/ov-business-api/video/launch/list", error);
  RequestMeetingList();
  PumpUntil([&] { return list->m_pTabLayout->GetCurSel() == 1; }, 5000);
  Settle();
  failures += !lobby_test::SaveWindow(out / "class_list_error.png", list->GetHWND());

  failures += !SaveBox(out / "box_logout.png", list->GetHWND(), u"是否确认注销登录？", MB_OKCANCEL);
  failures += !SaveBox(out / "box_enter_failed.png", list->GetHWND(), u"进入Tovana失败，请检查网络设置", MB_OK);
  failures += !SaveBox(out / "box_upload_failed.png", list->GetHWND(), u"上传日志失败(-1)", MB_OK);

  DestroyWindow(list->GetHWND());
  Settle(300);
  return failures == 0 ? 0 : 1;
}
