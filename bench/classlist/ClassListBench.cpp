// Our side of the class-list benchmark (class_list_bench.py drives it), on the offscreen platform:
//   bench_class_list load TENANT TOKEN BASE_URL COVERS  - the class list made as the login window
//       hands over, timed by the caller as a whole process: from the list request to the last of
//       COVERS covers shown; exit 0 once all are shown, 1 after 60 s without.
//   bench_class_list cards N ROUNDS  - N classes in the window: prints one JSON line per round
//       with the times of one card rebuild, of a resize to another column count, and of a resize
//       that keeps the column count.
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/MeetingListWnd.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowRegistry.h"

using namespace platform;

namespace {

int CoversShown(CMeetingListWnd* list) {
  int shown = 0;
  CContainerUI* rows = list->m_pMeetingListLayout;
  for (int r = 0; r < rows->GetCount(); ++r) {
    auto* row = static_cast<CContainerUI*>(rows->GetItemAt(r));
    for (int c = 0; c < row->GetCount(); ++c) {
      CControlUI* cover = static_cast<CContainerUI*>(row->GetItemAt(c))->GetItemAt(0);
      shown += cover->GetBkImage().ends_with(u".jpg");
    }
  }
  return shown;
}

CMeetingListWnd* MakeList() {
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::GetInstance();
  if (list->Create(0, u"", WS_VISIBLE | WS_OVERLAPPEDWINDOW) == 0) {
    std::fprintf(stderr, "class list not created: %s\n", WideToUtf8(list->GetSkinError()).c_str());
    std::exit(2);
  }
  list->ShowWindow(true, false);
  return list;
}

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// What the message loop does once a handler returns: the queued events, the deletions the
// handler deferred (outside a running loop processEvents leaves those queued, and they would
// pile up from round to round), and our posted messages.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DispatchPostedMessages();
}

// Moves the window to `width` and lets it handle the resize (the cards rebuilt or kept).
double Resize(CMeetingListWnd* list, int width) {
  RECT rc{};
  GetWindowRect(list->GetHWND(), rc);
  QElapsedTimer t;
  t.start();
  MoveWindow(list->GetHWND(), rc.left, rc.top, width, rc.Height(), true);
  Settle();
  return Ms(t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("olvex_bench_list_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  SetModuleDirForTesting(Utf8ToWide(dir.string()));  // its own picture folder
  Application app(argc, argv);
  Application::SetResourcePath(Utf8ToWide(OLVEX_SOURCE_DIR "/skin"));
  int code = 0;

  if (mode == "load" && argc == 6) {
    CHttpUtil::GlobalInit();
    CRequestQueue::GetInstance();
    CDownloadQueue::GetInstance();
    CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
    g.m_strDomain = Utf8ToWide(argv[2]);
    g.m_strToken = argv[3];
    g.m_strBusinessGatewayApi = std::string(argv[4]) + "/kpr/ov-business-api/";
    const int covers = std::atoi(argv[5]);
    CMeetingListWnd* list = MakeList();
    RequestMeetingList();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (CoversShown(list) >= covers) PostQuitMessage(0);
    });
    poll.start(2);
    QTimer::singleShot(60000, [&] {
      std::fprintf(stderr, "after 60 s: %zu classes, %d of %d covers shown\n", list->m_listMeetings.size(),
                   CoversShown(list), covers);
      PostQuitMessage(1);
    });
    code = app.RunMessageLoop();
  } else if (mode == "cards" && argc == 4) {
    const int n = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
    CMeetingListWnd* list = MakeList();
    for (int i = 0; i < n; ++i) {
      auto item = std::make_unique<MeetingItem>();
      item->name = "示例课程 " + std::to_string(i + 1);
      item->startTime = 1700000000000ull + static_cast<uint64_t>(i) * 3600000;
      item->endTime = item->startTime + 2700000;
      item->zoomMettingNumber = 9000000000ull + static_cast<uint64_t>(i);
      list->m_listMeetings.push_back(std::move(item));
    }
    Settle();
    for (int r = 0; r < rounds; ++r) {
      QElapsedTimer t;
      t.start();
      list->RefreshMeetingCards();
      Settle();  // the old cards' deletion is part of the rebuild
      const double rebuild = Ms(t);
      const double newColumns = Resize(list, r % 2 == 0 ? 1090 : 1100);  // 3 and 4 columns in turn
      const double sameColumns = Resize(list, r % 2 == 0 ? 1080 : 1110);
      std::printf("{\"rebuild_ms\": %.3f, \"resize_new_columns_ms\": %.3f, \"resize_same_columns_ms\": %.3f}\n",
                  rebuild, newColumns, sameColumns);
    }
  } else {
    std::fprintf(stderr, "usage: %s load TENANT TOKEN BASE_URL COVERS | cards N ROUNDS\n", argv[0]);
    code = 2;
  }
  if (CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek()) DestroyWindow(list->GetHWND());
  std::filesystem::remove_all(dir);
  std::fflush(stdout);
  std::_Exit(code);  // the queues' workers need no orderly end in a measured run
}
