// Our side of the network benchmark, as a whole process like the curl process it is compared
// with (bench/net/net_bench.py starts both the same way and times them from outside):
//   bench_net_client covers N DIR          N covers of about 200 KB through the download queue
//   bench_net_client requests N API DIR    N tenant-info requests through the request queue
// The back end comes from the settings file named by OLVEX_BUILD_SETTINGS (its CA, and the
// picture host's address). Pictures land in DIR/image. The main thread sleeps until a worker
// posts (no spinning); it ends with 0 only when every item succeeded.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/DownloadTask.h"
#include "net/HttpRequst.h"
#include "net/HttpUtil.h"
#include "net/Messages.h"
#include "net/RequestContext.h"
#include "platform/toolkit/WindowRegistry.h"

namespace {

constexpr unsigned kItemDone = platform::WM_USER + 900;
constexpr auto kDeadline = std::chrono::seconds(60);

// Stands in for the window a result goes to, and counts what arrives.
class Receiver : public platform::IMessageTarget {
 public:
  explicit Receiver(std::u16string_view cls) : m_handle(platform::RegisterWindow(this, std::u16string(cls))) {}
  ~Receiver() override { platform::UnregisterWindow(m_handle); }
  void DeliverMessage(platform::Message& m) override { m.id == kItemDone ? ++done : ++results; }
  platform::HWND handle() const { return m_handle; }
  int done = 0;
  int results = 0;

 private:
  platform::HWND m_handle;
};

// Runs an item and then says it ended, so that a failed item (which posts nothing) is seen too.
template <class Base>
class Tracked : public Base {
 public:
  Tracked(std::unique_ptr<Base> inner, platform::HWND done) : m_inner(std::move(inner)), m_done(done) {}
  void Act() override {
    m_inner->Act();
    platform::PostMessage(m_done, kItemDone);
  }

 private:
  std::unique_ptr<Base> m_inner;
  platform::HWND m_done;
};

std::mutex g_lock;
std::condition_variable g_posted;
bool g_pending = false;

// Delivers posted messages until `tracker` has seen `n` items end; false on the deadline.
bool WaitForItems(const Receiver& tracker, int n) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (tracker.done < n) {
    {
      std::unique_lock<std::mutex> lock(g_lock);
      if (!g_posted.wait_until(lock, deadline, [] { return g_pending; })) return false;
      g_pending = false;
    }
    platform::DispatchPostedMessages();
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: bench_net_client covers N DIR | requests N API_URL DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string mode = argv[1];
  const int n = std::atoi(argv[2]);
  if (n <= 0 || (mode != "covers" && mode != "requests") || (mode == "requests" && argc < 5)) return Usage();
  SetModuleDirForTesting(Utf8ToWide(argv[argc - 1]));
  platform::SetPostWakeHook([] {
    std::lock_guard<std::mutex> lock(g_lock);
    g_pending = true;
    g_posted.notify_one();
  });
  CHttpUtil::GlobalInit();

  Receiver tracker(u"BenchTracker");
  int results = 0;
  bool inTime = false;
  if (mode == "covers") {
    Receiver covers(kMeetingListWndClass);
    auto* queue = CDownloadQueue::GetInstance();
    for (int i = 0; i < n; ++i) {
      auto cover = std::make_unique<DownTaskMeetingCoverReq>(
          "https://pictures.olvex.example/cover-200k-" + std::to_string(i) + ".png", Utf8ToWide(std::to_string(i)));
      queue->QueueRequest(new Tracked<IDowndLoadBase>(std::move(cover), tracker.handle()));
    }
    inTime = WaitForItems(tracker, n);
    results = covers.results;
    CDownloadQueue::DestroyInstance();
  } else {
    RequestContext context;
    context.domain = "demo.olvex.example";
    context.userApi = argv[3];
    Receiver start(kStartWndClass);
    auto* queue = CRequestQueue::GetInstance();
    for (int i = 0; i < n; ++i) {
      queue->QueueRequest(new Tracked<IRequestBase>(std::make_unique<CompanyInfoReq>(context), tracker.handle()));
    }
    inTime = WaitForItems(tracker, n);
    results = start.results;
    CRequestQueue::DestroyInstance();
  }
  if (!inTime || results != n) {
    std::fprintf(stderr, "bench_net_client: %d of %d %s succeeded%s\n", results, n, mode.c_str(),
                 inTime ? "" : " before the deadline");
    return 1;
  }
  return 0;
}
