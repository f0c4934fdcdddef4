// Thread messages, in place of PostThreadMessage and PeekMessage on a thread without windows.
//
// The queue is an object that exists before its thread starts, so a message posted right after
// the thread was created is never lost. Any thread may post to it by its id; the owning thread
// takes messages without waiting, in the order posted. Once the queue is destroyed its id names
// nothing: posting to it fails, as posting to an ended thread does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/toolkit/WindowMessage.h"

namespace platform {

struct ThreadMessage {
  unsigned id = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class ThreadMessageQueue {
 public:
  // As many messages as a thread's queue holds; a post beyond it fails.
  static constexpr std::size_t kCapacity = 10000;

  ThreadMessageQueue();
  ~ThreadMessageQueue();
  ThreadMessageQueue(const ThreadMessageQueue&) = delete;
  ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

  // The id that PostThreadMessage names; never 0 and never used again in this process.
  std::uint32_t Id() const { return id_; }

  // Any thread. False when the queue is full.
  bool Post(unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
  // Takes the oldest message without waiting; false when there is none.
  bool Peek(ThreadMessage& out);

  struct State;

 private:
  std::uint32_t id_;
  std::shared_ptr<State> state_;
};

// Posts to the queue with this id (any thread). False when no such queue exists or it is full.
bool PostThreadMessage(std::uint32_t queueId, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace platform
