// Our side of the chat benchmark (chat_bench.py drives it), on the offscreen platform:
//   bench_chat history N  - the history pane takes N history messages (every fifth with a face)
//       in pages of 50, as the request worker posts them, and shows them: timed by the caller as
//       a whole process; prints {"peak_kb"} of the process.
//   bench_chat floor N    - the same texts appended to a plain QTextEdit and shown.
//   bench_chat live ROUNDS  - one live message added (laid out, scrolled to, drawn) to a pane of
//       5,000 bubbles and to one of 50, alternately; prints one JSON line per round.
//   bench_chat faces SECONDS ROUNDS  - a pane with 100 animated faces in view (10 bubbles of 10,
//       90 different pictures) runs the event loop for SECONDS shown, then as long hidden (its
//       faces paused), ROUNDS times; prints the process's CPU time of each window as one JSON line.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTextEdit>
#include <QWidget>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/ChatBubbleUI.h"
#include "chat/LiveMsgWnd.h"
#include "net/Messages.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/internal/ObjectPictures.h"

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

CLiveMsgWnd* MakePane(int x, int width = 220, int height = 300) {
  auto* pane = new CLiveMsgWnd;
  if (pane->Create(0, u"", WS_VISIBLE, 0, x, 40, width, height) == 0) {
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

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the paints of every widget: the faces' new frames must really be drawn.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The event loop for `ms` (the toolkit's timers and posted messages run in it); the process's
// CPU time it took.
double RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  const double cpu0 = ProcessCpuMs();
  loop.exec();
  return ProcessCpuMs() - cpu0;
}

constexpr int kFaceBubbles = 10;
constexpr int kFacesPerBubble = 10;

int Faces(int seconds, int rounds) {
  std::vector<std::u16string> codes;
  for (const auto& [code, info] : Singleton<CGlobalData>::GetInstance()->m_mapEmoji) codes.push_back(code);
  if (codes.empty()) return 2;
  // Wide enough for ten faces on a bubble's first line, high enough for the ten bubbles.
  CLiveMsgWnd* pane = MakePane(0, 400, kFaceBubbles * 49 + 10);
  int next = 0;
  for (int b = 0; b < kFaceBubbles; ++b) {
    std::u16string text;
    for (int f = 0; f < kFacesPerBubble; ++f) text += codes[next++ % codes.size()];
    pane->AddMsg(u"同学" + Utf8ToWide(std::to_string(b + 1)), text);
  }
  Settle();
  pane->GetPaintManager().UpdateLayout();
  NativeWidget(pane->GetHWND())->repaint();
  int inView = 0;
  for (int b = 0; b < pane->MsgLayout()->GetCount(); ++b) {
    auto* bubble = dynamic_cast<CChatBubbleUI*>(pane->MsgLayout()->GetItemAt(b));
    const RECT r = bubble->GetPos();
    if (r.bottom <= pane->MsgLayout()->GetPos().bottom) inView += bubble->Edit()->GetObjectCount();
  }
  if (inView != kFaceBubbles * kFacesPerBubble || pane->MsgLayout()->GetCount() != kFaceBubbles) {
    std::fprintf(stderr, "%d faces in view in %d bubbles\n", inView, pane->MsgLayout()->GetCount());
    return 1;
  }
  QWidget* window = NativeWidget(pane->GetHWND());
  PaintCounter counter;
  QApplication::instance()->installEventFilter(&counter);
  const int ms = seconds * 1000;
  for (int r = 0; r < rounds; ++r) {
    window->show();
    counter.paints = 0;
    const double shown = RunFor(ms);
    const int paintsShown = counter.paints;
    const int runningShown = ObjectPictures::Instance().RunningAnimationCount();
    window->hide();
    counter.paints = 0;
    const double hidden = RunFor(ms);
    const int paintsHidden = counter.paints;
    const int runningHidden = ObjectPictures::Instance().RunningAnimationCount();
    std::printf("{\"animated_cpu_ms\": %.3f, \"hidden_cpu_ms\": %.3f, \"window_ms\": %d, \"running_shown\": %d, "
                "\"running_hidden\": %d, \"paints_shown\": %d, \"paints_hidden\": %d}\n",
                shown, hidden, ms, runningShown, runningHidden, paintsShown, paintsHidden);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "faces")) {
    std::fprintf(stderr, "usage: bench_chat history|floor|live N | faces SECONDS ROUNDS\n");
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
  if (mode == "faces") return Faces(n, std::atoi(argv[3]));
  return 2;
}
