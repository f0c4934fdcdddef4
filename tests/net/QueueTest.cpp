// The worker queues: order, thread counts, ending with a stuck worker, undeliverable records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "net/HttpRequst.h"
#include "net/RequestSupport.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/net/NetTestSupport.h"

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;

struct Counters {
  // Worker threads write these while the test thread polls them, hence the atomics. The object
  // must outlive every request that points to it, even one still running after its queue is gone.
  std::atomic<int> acts{0};
  std::atomic<int> destroyed{0};
  std::atomic<int> recordsFreed{0};
};

struct CountedRecord {
  explicit CountedRecord(Counters* c) : counters(c) {}
  // Counting in the destructor shows both kinds of mistake: a leaked record leaves the count too
  // low, and one freed twice makes it too high.
  ~CountedRecord() { counters->recordsFreed++; }
  Counters* counters;
};

constexpr std::u16string_view kTestWnd = u"QueueTestWnd";
constexpr unsigned kTestMessage = platform::WM_USER + 42;

// Runs `work`, then posts a counted record to the test window.
class CountingReq : public IRequestBase {
 public:
  CountingReq(Counters* c, std::function<void()> work = {}) : m_c(c), m_work(std::move(work)) {}
  // This counts whether or not Act ran, so destroyed minus acts gives the requests that were
  // dropped unrun.
  ~CountingReq() override { m_c->destroyed++; }
  void Act() override {
    m_c->acts++;
    if (m_work) m_work();
    // The record is made only after the work is done, so a request that hangs in its work has none
    // yet.
    netreq::PostToWindow(kTestWnd, kTestMessage, std::make_unique<CountedRecord>(m_c));
  }

 private:
  Counters* m_c;
  std::function<void()> m_work;
};

class CountingTask : public IDowndLoadBase {
 public:
  CountingTask(Counters* c, std::function<void()> work) : m_c(c), m_work(std::move(work)) {}
  ~CountingTask() override { m_c->destroyed++; }
  void Act() override {
    m_c->acts++;
    m_work();
  }

 private:
  Counters* m_c;
  std::function<void()> m_work;
};

// The threads of this process.
size_t ThreadCount() {
  // Linux keeps one entry per live thread in this folder, the main thread included.
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// Waits until this process runs no more than `count` threads.
bool ThreadsDownTo(size_t count) {
  // 2500 rounds of 2 ms give about 5 seconds before the wait is given up.
  for (int i = 0; i < 2500 && ThreadCount() > count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ThreadCount() <= count;
}

TEST(WorkerQueue, RequestsRunOneAtATimeInQueueOrder) {
  Backend().Reset();
  Backend().ClearRequests();
  SetUpSession();
  ScriptedReply slow = ScriptedReply::Json(200, R"({"code":0,"data":{}})");
  // The first request is held up for 400 ms while the second is answered at once. With two workers
  // the second message would overtake the first, and the order checked below would turn round.
  slow.delayMs = 400;
  Backend().Script("POST", "/ov-user/config/get", slow);
  Backend().Script("POST", "/kpr/ov-client-api-ntk/version/getNewClientVersion", ScriptedReply::Json(200, "{}"));
  Receiver start(kStartWndClass);
  CThreadPool<HttpRequestThreadPool> queue;
  ASSERT_TRUE(queue.QueueRequest(new CompanyInfoReq(Session())));
  ASSERT_TRUE(queue.QueueRequest(new UpdateInfoReq(Session())));
  // The workers only post; the messages reach the window when this thread pumps the loop.
  ASSERT_TRUE(PumpUntil([&] { return start.messages.size() == 2; }));
  EXPECT_EQ(start.messages[0].id, WM_COMPANY_INFO);
  EXPECT_EQ(start.messages[1].id, WM_UPDATE_INFO);
  auto requests = Backend().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/ov-user/config/get");
  // The one worker keeps its connection from one request to the next.
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_TRUE(queue.Shutdown());
}

TEST(WorkerQueue, DownloadQueueRunsTenAtOnce) {
  Counters c;
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
  bool allTen = false;
  {
    CThreadPool<DowndloadThreadPool> queue;
    for (int i = 0; i < 10; ++i) {
      queue.QueueRequest(new CountingTask(&c, [&] {
        std::unique_lock lock(m);
        // Each task keeps its worker busy until the tenth has entered. They can all get through
        // promptly only if ten workers run side by side.
        if (++running == 10) allTen = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return allTen; });
      }));
    }
    // The tasks refer to the local mutex, condition and counters, so the queue has to end before
    // those leave scope.
    EXPECT_TRUE(queue.Shutdown());
  }
  EXPECT_TRUE(allTen);
  EXPECT_EQ(c.acts, 10);
  EXPECT_EQ(c.destroyed, 10);
}

TEST(WorkerQueue, EndingWaitsAboutThreeSecondsForAStuckWorkerThenDropsTheRest) {
  Counters c;
  Receiver window(kTestWnd);
  Backend().Reset();
  ScriptedReply slow = ScriptedReply::Json(200, "{}");
  // 4.5 seconds outlast the wait of about 3 in Shutdown, yet stay below the transport's own
  // time-out. The request therefore completes later by itself, which the end of the test needs.
  slow.delayMs = 4500;
  Backend().Script("GET", "/t/slow", slow);
  const std::string url = Backend().url("/t/slow");
  const size_t before = ThreadCount();
  auto queue = std::make_unique<CThreadPool<HttpRequestThreadPool>>();
  // The address is captured by value because this function still runs after Shutdown has given up
  // on it.
  queue->QueueRequest(new CountingReq(&c, [url] {
    std::string reply;
    CHttpUtil::HttpGet(url, {}, reply);  // waits on the slow reply
  }));
  for (int i = 0; i < 3; ++i) queue->QueueRequest(new CountingReq(&c));
  while (c.acts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto began = Clock::now();
  EXPECT_FALSE(queue->Shutdown());
  double waited = std::chrono::duration<double>(Clock::now() - began).count();
  EXPECT_GT(waited, 2.9);
  EXPECT_LT(waited, 4.0);
  EXPECT_EQ(c.destroyed, 3);  // the queued three, never run
  EXPECT_EQ(c.acts, 1);
  // An ended queue still takes ownership of what it is given: it refuses the request and deletes
  // it, which moves the count from 3 to 4.
  EXPECT_FALSE(queue->QueueRequest(new CountingReq(&c)));
  EXPECT_EQ(c.destroyed, 4);
  queue.reset();

  // The stuck request finishes after the queue is gone: it posts nothing, touches nothing freed.
  for (int i = 0; i < 2000 && c.destroyed < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(c.destroyed, 5);
  platform::DispatchPostedMessages();
  EXPECT_TRUE(window.messages.empty());
  // The one record is that of the stuck request. It was made after the end of the queue and freed
  // without delivery, although the window is still registered.
  EXPECT_EQ(c.recordsFreed, 1);
  // Waiting here also keeps the counters on this stack alive until the last thread is gone.
  EXPECT_TRUE(ThreadsDownTo(before));  // the detached worker, too, ends in the end
}

TEST(WorkerQueue, EndingWaitsForEachWorkersThreadToEndWholly) {
  // What a thread holds until its very end (its connections, the TLS library's state) is
  // cleaned up after the worker's loop has returned: ending the queue waits for that too.
  static std::atomic<int> cleanedUp{0};
  struct ThreadExit {
    ~ThreadExit() {
      // The pause makes an early return visible: if Shutdown waited only for the worker's loop,
      // cleanedUp would still be 0 when it is checked.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cleanedUp++;
    }
  };
  Counters c;
  const size_t before = ThreadCount();
  {
    CThreadPool<HttpRequestThreadPool> queue;
    queue.QueueRequest(new CountingReq(&c, [] {
      // The object is built on the worker when this line runs, so its destructor runs on that
      // worker as the thread exits.
      thread_local ThreadExit atExit;
      (void)&atExit;
    }));
    EXPECT_TRUE(queue.Shutdown());
    EXPECT_EQ(cleanedUp, 1);
    EXPECT_EQ(ThreadCount(), before);
  }
  platform::DispatchPostedMessages();
}

TEST(WorkerQueue, EndingWithAStuckWorkerLeavesOnlyThatThreadRunning) {
  Counters c;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  const size_t before = ThreadCount();
  {
    CThreadPool<DowndloadThreadPool> queue;
    EXPECT_EQ(ThreadCount(), before);  // no worker before there is work
    queue.QueueRequest(new CountingTask(&c, [&] {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return release; });
    }));
    while (c.acts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The stuck one and, for items queued behind it, more workers: one per waiting item.
    for (int i = 0; i < 3; ++i) queue.QueueRequest(new CountingTask(&c, [] {}));
    while (c.acts < 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ThreadCount(), before + 2);
    EXPECT_LE(ThreadCount(), before + 4);
    EXPECT_FALSE(queue.Shutdown(300));
    EXPECT_EQ(ThreadCount(), before + 1);  // the idle workers are joined
  }
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(ThreadsDownTo(before));
  EXPECT_EQ(c.destroyed, 4);
}

// Start-up holds the workers until its first frame: items wait queued, then run in order; a
// queue ended while held still runs what it had and ends.
TEST(WorkerQueue, HeldWorkersTakeNothingUntilReleasedOrTheQueueEnds) {
  Counters c;
  std::vector<int> order;
  std::mutex m;
  auto noting = [&](int i) {
    return [&, i] {
      std::lock_guard lock(m);
      order.push_back(i);
    };
  };
  netqueue::HoldWorkers();
  CThreadPool<DowndloadThreadPool> downloads;
  CThreadPool<HttpRequestThreadPool> requests;
  for (int i = 0; i < 3; ++i) requests.QueueRequest(new CountingReq(&c, noting(i)));
  downloads.QueueRequest(new CountingTask(&c, [] {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(c.acts, 0) << "a held worker took an item";
  netqueue::ReleaseWorkers();
  for (int i = 0; i < 2000 && c.acts < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(c.acts, 4);
  {
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  }

  netqueue::HoldWorkers();
  {
    CThreadPool<DowndloadThreadPool> ended;
    ended.QueueRequest(new CountingTask(&c, [] {}));
    const auto began = Clock::now();
    EXPECT_TRUE(ended.Shutdown());
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(2)) << "the held worker kept the queue from ending";
  }
  netqueue::ReleaseWorkers();
  EXPECT_EQ(c.acts, 5);
  EXPECT_EQ(c.destroyed, 5);
}

TEST(WorkerQueue, EndingAfterAnItemFinishesRunsWhatWasQueuedBeforeTheMarkers) {
  Counters c;
  Receiver window(kTestWnd);
  {
    CThreadPool<HttpRequestThreadPool> queue;
    for (int i = 0; i < 5; ++i) queue.QueueRequest(new CountingReq(&c));
    // The end markers stand behind the five requests in the same queue, so a worker that is not
    // stuck reaches them only after the fifth.
    EXPECT_TRUE(queue.Shutdown());
  }
  EXPECT_EQ(c.acts, 5);
  EXPECT_EQ(c.destroyed, 5);
  // Posted messages outlive the queue that produced them: all five are delivered after it is gone.
  EXPECT_EQ(platform::DispatchPostedMessages(), 5);
  EXPECT_EQ(window.messages.size(), 5u);
  // Each delivered message owns its record, so emptying the list is what frees the five.
  window.messages.clear();
  EXPECT_EQ(c.recordsFreed, 5);
}

TEST(WorkerQueue, RecordForAWindowClosedBeforeDeliveryIsFreedOnce) {
  Counters c;
  auto window = std::make_unique<Receiver>(kTestWnd);
  {
    CThreadPool<HttpRequestThreadPool> queue;
    queue.QueueRequest(new CountingReq(&c));
    EXPECT_TRUE(queue.Shutdown());
  }
  // The record is already posted at this point. Delivery finds no window for it and has to free
  // it, since nobody else will.
  window->Close();
  platform::DispatchPostedMessages();
  EXPECT_TRUE(window->messages.empty());
  EXPECT_EQ(c.recordsFreed, 1);

  // No window at all: the record is freed at once.
  window.reset();
  {
    CThreadPool<HttpRequestThreadPool> queue;
    queue.QueueRequest(new CountingReq(&c));
    EXPECT_TRUE(queue.Shutdown());
  }
  // No dispatch comes before this check, so the second record was freed while posting and did not
  // wait in the message loop.
  EXPECT_EQ(c.recordsFreed, 2);
}

TEST(WorkerQueue, SingletonAccessorsAndQueueingWithoutAQueue) {
  Counters c;
  // Queueing does not create the queue. Without one the request is refused and destroyed, and the
  // caller keeps nothing.
  EXPECT_FALSE(QueueHttpRequest(std::make_unique<CountingReq>(&c)));
  EXPECT_EQ(c.destroyed, 1);
  CRequestQueue::GetInstance();
  EXPECT_TRUE(QueueHttpRequest(std::make_unique<CountingReq>(&c)));
  CRequestQueue::DestroyInstance();  // ends the queue: the request ran first
  EXPECT_EQ(c.acts, 1);
  EXPECT_EQ(c.destroyed, 2);
  platform::DispatchPostedMessages();
}

}  // namespace
}  // namespace nettest
