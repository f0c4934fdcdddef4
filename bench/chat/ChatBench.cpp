// Our side of the chat benchmark (chat_bench.py drives it), on the offscreen platform:
//   bench_chat history N  - the history pane takes N history messages (every fifth with a face)
//       in pages of 50, as the request worker posts them, and shows them: timed by the caller as
//       a whole process; prints {"peak_kb"} of the process.
//   bench_chat floor N    - the same texts appended to a plain QTextEdit and shown.
//   bench_chat live ROUNDS  - one live message added (laid out, scrolled to, drawn) to a pane of
//       5,000 bubbles and to one of 50, alternately; prints one JSON line per round.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/LiveMsgWnd.h"
#include "net/Messages.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/NativeWindows.h"

using namespace platform;

namespace {

constexpr int kPageSize = 50;

std::string MessageText(int n) {
  std::string text = "第 " + std::to_string(n + 1) + " 条消息，今天讲函数的单调性";
  if (n % 5 == 0) text += "[微笑]";
  return text;
}

std::string Body(int n) {
  std::string body = R"([{"msgType":"TIMTextElem","msgContent":{"text":"第 )" + std::to_string(n + 1) +
                     R"( 条消息，今天讲函数的单调性"}})";
  if (n % 5 == 0) body += R"(,{"msgType":"TIMFaceElem","msgContent":{"data":"[微笑]"}})";
  return body + "]";
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    platform::DispatchPostedMessages();
  }
}

CLiveMsgWnd* MakePane(int x) {
  auto* pane = new CLiveMsgWnd;
  if (pane->Create(0, u"", WS_VISIBLE, 0, x, 40, 220, 300) == 0) {
    std::fprintf(stderr, "pane not created: %s\n", WideToUtf8(pane->GetSkinError()).c_str());
    std::exit(2);
  }
  return pane;
}

// One message in, laid out, scrolled to the bottom and drawn, as the pane does it for a person.
double AddOne(CLiveMsgWnd* pane, int n) {
  QElapsedTimer t;
  t.start();
  pane->AddMsg(u"同学" + Utf8ToWide(std::to_string(n)), Utf8ToWide(MessageText(n)));
  pane->GetPaintManager().UpdateLayout();
  pane->MsgLayout()->EndDown();
  NativeWidget(pane->GetHWND())->repaint();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

int History(int count) {
  CLiveMsgWnd* pane = MakePane(0);
  Settle();
  const int pages = (count + kPageSize - 1) / kPageSize;
  for (int p = 1; p <= pages; ++p) {
    auto page = std::make_unique<ImHistoryMsgResult>("g", p, pages);
    // Newest first, as the back end sends them.
    for (int i = 0; i < kPageSize; ++i) {
      const int n = count - 1 - ((p - 1) * kPageSize + i);
      if (n < 0) break;
      auto item = std::make_unique<ImHistoryMsgItem>();
      item->nickName = "同学" + std::to_string(n % 40 + 1);
      item->msgBody = Body(n);
      page->items.push_back(std::move(item));
    }
    PostRecord(pane->GetHWND(), WM_IM_HISTORY_MSG, std::move(page));
  }
  Settle();
  pane->GetPaintManager().UpdateLayout();
  NativeWidget(pane->GetHWND())->repaint();
  if (pane->MsgLayout()->GetCount() != count) {
    std::fprintf(stderr, "%d bubbles shown of %d\n", pane->MsgLayout()->GetCount(), count);
    return 1;
  }
  std::printf("{\"peak_kb\": %ld}\n", PeakKb());
  return 0;
}

int Floor(int count) {
  QTextEdit edit;
  edit.setReadOnly(true);
  edit.resize(220, 300);
  edit.show();
  for (int n = 0; n < count; ++n) edit.append(QString::fromStdString("同学" + std::to_string(n % 40 + 1) + "  " + MessageText(n)));
  Settle();
  edit.repaint();
  std::printf("{\"peak_kb\": %ld}\n", PeakKb());
  return 0;
}

int Live(int rounds) {
  CLiveMsgWnd* big = MakePane(0);
  CLiveMsgWnd* small = MakePane(300);
  for (int n = 0; n < 5000; ++n) big->AddMsg(u"同学", Utf8ToWide(MessageText(n)));
  for (int n = 0; n < 50; ++n) small->AddMsg(u"同学", Utf8ToWide(MessageText(n)));
  Settle();
  big->MsgLayout()->EndDown();
  small->MsgLayout()->EndDown();
  Settle();
  for (int r = 0; r < rounds; ++r) {
    // Each goes first in every other round, so neither always finds the caches warm.
    double atBig = 0, atSmall = 0;
    if (r % 2 == 0) {
      atBig = AddOne(big, r);
      atSmall = AddOne(small, r);
    } else {
      atSmall = AddOne(small, r);
      atBig = AddOne(big, r);
    }
    std::printf("{\"at_5000_ms\": %.4f, \"at_50_ms\": %.4f}\n", atBig, atSmall);
    Settle();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_chat history|floor|live N\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int n = std::atoi(argv[2]);
  if (mode == "floor") {
    QApplication app(argc, argv);
    return Floor(n);
  }
  platform::Application::EnsureForTests();
  platform::Application::SetResourcePath(Utf8ToWide(OLVEX_SOURCE_DIR "/skin"));
  // The face control, as start-up registers it.
  platform::RegisterModule("GifSmiley.so");
  platform::RegisterModule("ImageOleCtrl.so");
  if (mode == "history") return History(n);
  if (mode == "live") return Live(n);
  return 2;
}
