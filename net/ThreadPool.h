// The two worker queues: requests (one worker, strictly in order) and picture downloads (up to
// ten workers, started as downloads come). The UI thread queues heap objects; a worker runs each
// one's Act and destroys it.
//
// Ending a queue puts one end marker per started worker behind the queued items and waits up to
// 3 seconds for each worker in turn; every worker that ended is joined, its thread's clean-up
// included. When a wait runs out the queue gives up: the items still queued are destroyed
// without running, and a worker still inside an item finishes it on its own (its thread is
// detached and keeps the queue's shared state alive) and posts nothing.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "app/Singleton.h"

// A REST request: Act runs on the request worker, reports only by posting to a window.
class IRequestBase {
 public:
  virtual ~IRequestBase() = default;
  virtual void Act() = 0;
};

// A picture download: the same shape, run on the download queue.
class IDowndLoadBase {
 public:
  virtual ~IDowndLoadBase() = default;
  virtual void Act() = 0;
};

namespace netqueue {

struct QueueState;

// The queue machinery behind CThreadPool, on type-erased items.
class WorkerQueue {
 public:
  using ExecuteFn = void (*)(void* item);   // runs and destroys an item
  using DestroyFn = void (*)(void* item);   // destroys an item that never ran

  WorkerQueue(int threadCount, ExecuteFn execute, DestroyFn destroy);
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  // False (and the item destroyed) once the queue has been ended. Workers start with the work:
  // a queue that is never given an item runs no thread, and one more worker (up to the count)
  // starts whenever the queued items outnumber the idle workers.
  bool Queue(void* item);
  // Returns true when every worker ended within its wait.
  bool Shutdown(int waitPerWorkerMs);

 private:
  bool StartWorkerIfNeeded(size_t queued);

  std::shared_ptr<QueueState> m_state;
  std::vector<std::thread> m_threads;  // the started workers, under the state's lock; emptied by Shutdown
};

// Holding the workers of every queue (UI thread): while held, items are queued and workers
// started as usual, but no worker takes an item until the hold is released (or its queue is
// ended). Start-up holds them until the first window has been drawn, so the first frame does
// not wait for the network and keyring work queued while the window was set up.
void HoldWorkers();
void ReleaseWorkers();

// Posting from a worker: runs `post` unless the worker's queue has been given up, in which
// case the result is dropped. Outside a worker `post` simply runs. Returns what `post` returned.
bool PostIfQueueAlive(bool (*post)(void* context), void* context);

template <class F>
bool PostIfQueueAlive(F&& post) {
  return PostIfQueueAlive([](void* c) -> bool { return (*static_cast<F*>(c))(); }, &post);
}

}  // namespace netqueue

// Worker classes: the item type, the number of threads and how an item is run.
class HttpRequestThreadPool {
 public:
  using RequestType = IRequestBase;
  static constexpr int kThreadCount = 1;
  // Runs the item (when not null) and destroys it.
  static void Execute(IRequestBase* item);
};

class DowndloadThreadPool {
 public:
  using RequestType = IDowndLoadBase;
  static constexpr int kThreadCount = 10;
  static void Execute(IDowndLoadBase* item);
};

template <class Worker>
class CThreadPool {
 public:
  using Item = typename Worker::RequestType;
  static constexpr int kShutdownWaitMs = 3000;

  CThreadPool()
      : m_queue(Worker::kThreadCount, [](void* p) { Worker::Execute(static_cast<Item*>(p)); },
                [](void* p) { delete static_cast<Item*>(p); }) {}
  ~CThreadPool() { Shutdown(); }
  CThreadPool(const CThreadPool&) = delete;
  CThreadPool& operator=(const CThreadPool&) = delete;

  // Takes the item; it is destroyed here when the queue no longer accepts work.
  bool QueueRequest(std::unique_ptr<Item> item) { return item && m_queue.Queue(item.release()); }
  bool QueueRequest(Item* item) { return QueueRequest(std::unique_ptr<Item>(item)); }

  // Ends the workers (see the top of this file). Later calls do nothing.
  bool Shutdown(int waitPerWorkerMs = kShutdownWaitMs) { return m_queue.Shutdown(waitPerWorkerMs); }

 private:
  netqueue::WorkerQueue m_queue;
};

using CRequestQueue = Singleton<CThreadPool<HttpRequestThreadPool>>;
using CDownloadQueue = Singleton<CThreadPool<DowndloadThreadPool>>;

// Queue on the request / download queue if it exists (UI thread). False, and the item
// destroyed, when there is no queue or it has ended.
bool QueueHttpRequest(std::unique_ptr<IRequestBase> request);
bool QueueDownload(std::unique_ptr<IDowndLoadBase> task);
