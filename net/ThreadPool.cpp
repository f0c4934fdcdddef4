#include "net/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace netqueue {

struct QueueState {
  struct Packet {
    void* item;
    bool end;  // a worker's end marker
  };

  WorkerQueue::ExecuteFn execute;
  WorkerQueue::DestroyFn destroy;
  std::mutex mutex;
  std::condition_variable wake;   // workers: a packet arrived
  std::condition_variable ended;  // the ending thread: a worker ended
  std::deque<Packet> packets;
  std::vector<bool> workerEnded;  // set as the worker's loop returns; one per started worker
  std::vector<bool> workerBusy;   // inside an item
  size_t maxWorkers = 0;
  size_t idle = 0;  // workers waiting for a packet
  bool accepting = true;
  bool abandoned = false;  // the queue stopped waiting: results are dropped
  std::atomic<bool> ending{false};  // Shutdown began: a held worker goes on
};

namespace {

// The queue whose worker runs on this thread (null elsewhere).
thread_local QueueState* t_queue = nullptr;

// HoldWorkers / ReleaseWorkers. Its lock may be taken inside a queue's lock, never the reverse.
struct Hold {
  std::mutex mutex;
  std::condition_variable released;
  bool held = false;
};

Hold& TheHold() {
  static Hold* hold = new Hold();  // never destroyed: detached workers may outlive statics
  return *hold;
}

void WaitWhileHeld(QueueState& state) {
  Hold& h = TheHold();
  std::unique_lock lock(h.mutex);
  h.released.wait(lock, [&] { return !h.held || state.ending.load(); });
}

void WorkerLoop(std::shared_ptr<QueueState> state, size_t index) {
  t_queue = state.get();
  WaitWhileHeld(*state);
  for (;;) {
    QueueState::Packet packet{};
    {
      std::unique_lock lock(state->mutex);
      ++state->idle;
      state->wake.wait(lock, [&] { return !state->packets.empty() || state->abandoned; });
      --state->idle;
      if (state->abandoned) break;
      packet = state->packets.front();
      state->packets.pop_front();
      if (packet.end) break;
      state->workerBusy[index] = true;
    }
    state->execute(packet.item);
    std::lock_guard lock(state->mutex);
    state->workerBusy[index] = false;
  }
  {
    std::lock_guard lock(state->mutex);
    state->workerEnded[index] = true;
  }
  state->ended.notify_all();
  t_queue = nullptr;
}

}  // namespace

WorkerQueue::WorkerQueue(int threadCount, ExecuteFn execute, DestroyFn destroy)
    : m_state(std::make_shared<QueueState>()) {
  m_state->execute = execute;
  m_state->destroy = destroy;
  m_state->maxWorkers = static_cast<size_t>(threadCount > 0 ? threadCount : 0);
}

WorkerQueue::~WorkerQueue() { Shutdown(3000); }

// A worker is started under the lock, so that Shutdown sees every worker there is.
bool WorkerQueue::Queue(void* item) {
  {
    std::lock_guard lock(m_state->mutex);
    if (m_state->accepting && StartWorkerIfNeeded(m_state->packets.size() + 1)) {
      m_state->packets.push_back({item, false});
      m_state->wake.notify_one();
      return true;
    }
  }
  m_state->destroy(item);
  return false;
}

// Under the lock. False only when no worker runs and none could be started.
bool WorkerQueue::StartWorkerIfNeeded(size_t queued) {
  const size_t started = m_threads.size();
  if (queued <= m_state->idle || started >= m_state->maxWorkers) return true;
  try {
    m_threads.emplace_back(WorkerLoop, m_state, started);
  } catch (const std::system_error&) {
    return started > 0;  // a running worker takes the item later
  }
  m_state->workerEnded.push_back(false);
  m_state->workerBusy.push_back(false);
  return true;
}

bool WorkerQueue::Shutdown(int waitPerWorkerMs) {
  std::deque<QueueState::Packet> dropped;
  std::vector<bool> joinable;
  bool allEnded = true;
  {
    std::unique_lock lock(m_state->mutex);
    if (!m_state->accepting) return !m_state->abandoned;
    m_state->accepting = false;
    m_state->ending = true;
    {
      std::lock_guard hold(TheHold().mutex);  // a worker still held goes on to the end markers
    }
    TheHold().released.notify_all();
    const size_t count = m_state->workerEnded.size();
    for (size_t i = 0; i < count; ++i) m_state->packets.push_back({nullptr, true});
    m_state->wake.notify_all();
    for (size_t i = 0; i < count && allEnded; ++i) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitPerWorkerMs);
      allEnded = m_state->ended.wait_until(lock, deadline, [&] { return m_state->workerEnded[i]; });
    }
    if (!allEnded) {
      m_state->abandoned = true;
      dropped.swap(m_state->packets);
      m_state->wake.notify_all();
      // The idle workers end at once now; only those inside an item are left to themselves.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitPerWorkerMs);
      m_state->ended.wait_until(lock, deadline, [&] {
        for (size_t i = 0; i < count; ++i) {
          if (!m_state->workerEnded[i] && !m_state->workerBusy[i]) return false;
        }
        return true;
      });
    }
    joinable = m_state->workerEnded;
  }
  for (const auto& packet : dropped) {
    if (!packet.end) m_state->destroy(packet.item);
  }
  // A worker that ended is joined, so that its thread's own clean-up (its connections, the TLS
  // library's state of the thread) is over before the caller goes on, say to the process's
  // exit. One still inside an item is detached: it holds the shared state until it ends.
  for (size_t i = 0; i < m_threads.size(); ++i) {
    if (joinable[i] && m_threads[i].get_id() != std::this_thread::get_id()) {
      m_threads[i].join();
    } else {
      m_threads[i].detach();
    }
  }
  m_threads.clear();
  return allEnded;
}

void HoldWorkers() {
  std::lock_guard lock(TheHold().mutex);
  TheHold().held = true;
}

void ReleaseWorkers() {
  {
    std::lock_guard lock(TheHold().mutex);
    TheHold().held = false;
  }
  TheHold().released.notify_all();
}

bool PostIfQueueAlive(bool (*post)(void* context), void* context) {
  QueueState* state = t_queue;
  if (state == nullptr) return post(context);
  // Under the queue's lock, so a queue that gives up either sees this post done or drops it.
  std::lock_guard lock(state->mutex);
  return !state->abandoned && post(context);
}

}  // namespace netqueue

void HttpRequestThreadPool::Execute(IRequestBase* item) {
  if (item == nullptr) return;
  item->Act();
  delete item;
}

void DowndloadThreadPool::Execute(IDowndLoadBase* item) {
  if (item == nullptr) return;
  item->Act();
  delete item;
}

bool QueueHttpRequest(std::unique_ptr<IRequestBase> request) {
  auto* queue = CRequestQueue::Peek();
  return queue != nullptr && queue->QueueRequest(std::move(request));
}

bool QueueDownload(std::unique_ptr<IDowndLoadBase> task) {
  auto* queue = CDownloadQueue::Peek();
  return queue != nullptr && queue->QueueRequest(std::move(task));
}
