// Drives the class list through its looks against the local back end and saves a picture of
// each into the folder given as the only argument: the cards with their covers, the join and
// back overlays, the empty and the error page, and the boxes the class list shows. Meant for a
// real X server or Xvfb (QT_QPA_PLATFORM=xcb); screenshots.sh beside this file runs it.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"
#include "tests/support/LocalBackend.h"

using namespace platform;
namespace fs = std::filesystem;
using olvex::test::PumpUntil;
using olvex::test::SampleData;
using olvex::test::ScriptedReply;

namespace {

void Settle(int ms = 600) { olvex::test::PumpFor(ms); }

bool SaveArea(const fs::path& file, int x, int y, int w, int h) {
  const int m = 8;
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, x - m, y - m, w + 2 * m, h + 2 * m);
  const bool ok = !shot.isNull() && shot.save(QString::fromStdString(file.string()));
  std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", file.c_str(), shot.width(), shot.height());
  return ok;
}

bool Save(const fs::path& file, HWND window) {
  RECT rc;
  GetWindowRect(window, rc);
  return SaveArea(file, rc.left, rc.top, rc.Width(), rc.Height());
}

// Shows the box as the class list does and takes its picture once it is up; then closes it.
bool SaveBox(const fs::path& file, HWND owner, const std::u16string& text, unsigned type) {
  bool ok = false;
  QTimer::singleShot(800, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      const QRect g = box->frameGeometry();
      ok = SaveArea(file, g.x(), g.y(), g.width(), g.height());
      box->close();
    }
  });
  lobby::ShowBox(owner, text, type);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);

  olvex::test::LocalBackend& backend = olvex::test::SharedBackend();
  const fs::path appDir = fs::path(backend.stateDir()) / "app";
  fs::create_directories(appDir);
  SetModuleDirForTesting(Utf8ToWide(appDir.string()));
  setenv("XDG_CONFIG_HOME", (fs::path(backend.stateDir()) / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (fs::path(backend.stateDir()) / "cache").c_str(), 1);
  backend.SetGenerated(12, 0);

  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(olvex::test::SourcePath("skin")));
  CHttpUtil::GlobalInit();
  CRequestQueue::GetInstance();
  CDownloadQueue::GetInstance();
  CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  g.m_strDomain = Utf8ToWide(SampleData::kTenant);
  g.m_strToken = backend.LoginToken();
  g.m_strCompanyId = SampleData::kCompanyId;
  g.m_strPlatformName = Utf8ToWide(SampleData::kTenantName);
  g.m_strNickName = Utf8ToWide(SampleData::kNickname);
  g.m_strUserApi = backend.url("/ov-user/");
  g.m_strCmsApi = backend.url("/ov-cms/");
  g.m_strBusinessGatewayApi = backend.url("/kpr/ov-business-api/");
  g.m_strVmsApi = backend.url("/ov-vms/");
  int failures = 0;

  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  if (list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW) == 0) {
    std::fprintf(stderr, "class list not created: %s\n", WideToUtf8(list->GetSkinError()).c_str());
    return 1;
  }
  RequestMeetingList();
  list->ShowUserInfo();
  list->CenterWindow();
  list->ShowWindow(true, true);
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
  failures += !Save(out / "class_list.png", list->GetHWND());

  list->MoveLoadingWnds();
  list->m_joinLoadingWnd.ShowWindow(true, false);
  Settle(900);
  failures += !Save(out / "class_list_join.png", list->GetHWND());
  list->m_joinLoadingWnd.Hide();
  list->m_backLoadingWnd.ShowWindow(true, false);
  Settle(900);
  failures += !Save(out / "class_list_back.png", list->GetHWND());
  list->m_backLoadingWnd.Hide();

  backend.Script("POST", "/kpr/ov-business-api/video/launch/list",
                 ScriptedReply::Json(200, R"({"code":0,"data":{"total":0,"list":[]}})"));
  RequestMeetingList();
  PumpUntil([&] { return list->m_pTabLayout->GetCurSel() == 2; }, 5000);
  Settle();
  failures += !Save(out / "class_list_empty.png", list->GetHWND());
  ScriptedReply error = ScriptedReply::Json(200, R"({"code":500,"message":"busy"})");
  error.times = 3;
  backend.Script("POST", "/kpr/ov-business-api/video/launch/list", error);
  RequestMeetingList();
  PumpUntil([&] { return list->m_pTabLayout->GetCurSel() == 1; }, 5000);
  Settle();
  failures += !Save(out / "class_list_error.png", list->GetHWND());

  failures += !SaveBox(out / "box_logout.png", list->GetHWND(), u"是否确认注销登录？", MB_OKCANCEL);
  failures += !SaveBox(out / "box_enter_failed.png", list->GetHWND(), u"进入Tovana失败，请检查网络设置", MB_OK);
  failures += !SaveBox(out / "box_upload_failed.png", list->GetHWND(), u"上传日志失败(-1)", MB_OK);

  DestroyWindow(list->GetHWND());
  Settle(300);
  return failures == 0 ? 0 : 1;
}
