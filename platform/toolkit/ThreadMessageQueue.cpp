#include "platform/toolkit/ThreadMessageQueue.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {

struct ThreadMessageQueue::State {
  std::mutex mutex;
  std::deque<ThreadMessage> messages;

  bool Push(const ThreadMessage& message) {
    std::lock_guard lock(mutex);
    if (messages.size() >= kCapacity) return false;
    messages.push_back(message);
    return true;
  }
};

namespace {

// The live queues by id. A poster copies the state out under this lock, so a queue destroyed
// meanwhile leaves it a state that nobody reads any more, never a freed one.
struct Queues {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, std::shared_ptr<ThreadMessageQueue::State>> byId;
};

Queues& AllQueues() {
  static Queues* queues = new Queues;  // outlives every queue, also those of static objects
  return *queues;
}

std::uint32_t NextId() {
  static std::atomic<std::uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ThreadMessageQueue::ThreadMessageQueue() : id_(NextId()), state_(std::make_shared<State>()) {
  Queues& queues = AllQueues();
  std::lock_guard lock(queues.mutex);
  queues.byId.emplace(id_, state_);
}

ThreadMessageQueue::~ThreadMessageQueue() {
  Queues& queues = AllQueues();
  std::lock_guard lock(queues.mutex);
  queues.byId.erase(id_);
}

bool ThreadMessageQueue::Post(unsigned id, WPARAM wParam, LPARAM lParam) {
  return state_->Push(ThreadMessage{id, wParam, lParam});
}

bool ThreadMessageQueue::Peek(ThreadMessage& out) {
  std::lock_guard lock(state_->mutex);
  if (state_->messages.empty()) return false;
  out = state_->messages.front();
  state_->messages.pop_front();
  return true;
}

bool PostThreadMessage(std::uint32_t queueId, unsigned id, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadMessageQueue::State> state;
  {
    Queues& queues = AllQueues();
    std::lock_guard lock(queues.mutex);
    const auto it = queues.byId.find(queueId);
    if (it == queues.byId.end()) return false;
    state = it->second;
  }
  return state->Push(ThreadMessage{id, wParam, lParam});
}

}  // namespace platform
