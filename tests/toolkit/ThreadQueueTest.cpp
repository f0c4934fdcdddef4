// Thread messages: posted by id from any thread, taken in order without waiting by the thread
// whose queue exists before it starts; a queue that is gone or full refuses posts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/toolkit/ThreadMessageQueue.h"

using namespace platform;

namespace {

// Exercises a message queue that other threads address by a numeric id. Four threads post to one
// taker, a queue is filled to its capacity, and a queue is destroyed while another thread still
// posts to it. Posts made through the object and through its id end up in the same queue, from
// which Peek takes one message or reports that there is none. The end of a poster has an id of its
// own, so the taker can tell it from the numbered messages.
constexpr unsigned kDone = WM_USER + 1;

TEST(ThreadQueue, MessagesPostedBeforeAndWhileTheThreadRunsArriveInEachPostersOrder) {
  constexpr int kPosters = 4;
  constexpr int kPerPoster = 2000;
  ThreadMessageQueue queue;
  // Posted before the thread exists: kept, as the queue is made before its thread.
  ASSERT_TRUE(PostThreadMessage(queue.Id(), WM_USER, 0, -1));

  std::vector<std::vector<LPARAM>> received(kPosters);
  int first = 0;
  std::atomic<bool> started{false};
  std::thread taker([&] {
    started = true;
    ThreadMessage m;
    int done = 0;
    bool sawFirst = false;
    while (done < kPosters) {
      if (!queue.Peek(m)) {
        std::this_thread::yield();
        continue;
      }
      // The first message taken is the early one with lParam -1. Its wParam is 0, so without this
      // branch it would land in received[0] and make that list 2001 long.
      if (!sawFirst) {
        first = static_cast<int>(m.lParam);
        sawFirst = true;
        continue;
      }
      // A poster sends kDone last, so once four have been taken no numbered message can still be
      // outstanding.
      if (m.id == kDone) {
        ++done;
        continue;
      }
      received[m.wParam].push_back(m.lParam);
    }
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPerPoster; ++i) {
        while (!PostThreadMessage(queue.Id(), WM_USER, static_cast<WPARAM>(p), i)) std::this_thread::yield();
      }
      while (!queue.Post(kDone)) std::this_thread::yield();
    });
  }
  // Posters retry a refused post until there is room, so the taker must still be draining the
  // queue while they are joined.
  for (auto& t : posters) t.join();
  taker.join();

  EXPECT_TRUE(started);
  EXPECT_EQ(first, -1);
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(received[p].size(), static_cast<size_t>(kPerPoster)) << "poster " << p;
    for (int i = 0; i < kPerPoster; ++i) ASSERT_EQ(received[p][i], i) << "poster " << p;
  }
  ThreadMessage m;
  EXPECT_FALSE(queue.Peek(m));  // nothing left, and taking does not wait
}

TEST(ThreadQueue, AQueueThatIsGoneOrFullRefusesPostsAndIdsAreNotReused) {
  std::uint32_t goneId = 0;
  {
    ThreadMessageQueue queue;
    goneId = queue.Id();
    EXPECT_NE(goneId, 0u);
    for (std::size_t i = 0; i < ThreadMessageQueue::kCapacity; ++i) ASSERT_TRUE(queue.Post(WM_USER));
    EXPECT_FALSE(queue.Post(WM_USER));
    EXPECT_FALSE(PostThreadMessage(queue.Id(), WM_USER));
    ThreadMessage m;
    ASSERT_TRUE(queue.Peek(m));
    EXPECT_TRUE(PostThreadMessage(queue.Id(), WM_USER + 7, 3, 4));
  }
  EXPECT_FALSE(PostThreadMessage(goneId, WM_USER));
  // Made after the first queue has ended, so a reused id would show up here.
  ThreadMessageQueue next;
  EXPECT_NE(next.Id(), goneId);
  EXPECT_FALSE(PostThreadMessage(0, WM_USER));
}

TEST(ThreadQueue, PostersRacingTheQueuesEndNeitherCrashNorReachTheNextQueue) {
  for (int round = 0; round < 50; ++round) {
    auto queue = std::make_unique<ThreadMessageQueue>();
    const std::uint32_t id = queue->Id();
    std::atomic<bool> stop{false};
    std::thread poster([&] {
      while (!stop) PostThreadMessage(id, WM_USER);
    });
    std::this_thread::yield();
    queue.reset();
    // The poster is still using the old id while this queue exists; its posts have to be refused,
    // not delivered here.
    ThreadMessageQueue other;
    std::this_thread::yield();
    stop = true;
    // Joined before the check, so that no late post can follow the Peek.
    poster.join();
    ThreadMessage m;
    EXPECT_FALSE(other.Peek(m));
  }
}

}  // namespace
