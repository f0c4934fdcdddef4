/*
 * Keeps a process-wide map from window handles to message targets and descriptive data, together
 * with one FIFO of posted messages, both guarded by a single mutex. A post is appended if its
 * handle is registered, and the wake hook then runs outside the lock. DispatchPostedMessages later
 * pops entries one at a time, looks the target up by handle and calls it with the mutex released.
 * Handlers and the hook can therefore post, register or unregister windows without deadlocking on
 * the non-recursive mutex. A window has to be registered before anything is posted to it.
 */
#include "platform/toolkit/WindowRegistry.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Entry {
  // Not owned here. DispatchPostedMessages calls through this pointer after releasing the mutex,
  // so the target must stay alive until it is unregistered and must not be destroyed on another
  // thread during a delivery.
  IMessageTarget* target;
  std::u16string className;
  std::uint64_t order;  // registration order, for "the first window of a class"
  std::u16string title;
  HWND owner = 0;
  bool child = false;
  std::uint32_t style = 0;
};

struct Pending {
  // The handle is stored rather than the target, so a window unregistered after the post is
  // noticed at delivery instead of being called through a stale pointer.
  HWND window;
  Message message;
};

struct State {
  std::mutex mutex;
  std::unordered_map<HWND, Entry> windows;
  std::deque<Pending> queue;
  HWND nextHandle = 0x1000;
  std::uint64_t nextOrder = 0;
  std::function<void()> wake;
};

State& state() {
  static State* s = new State();  // outlives every static destructor that might still post
  return *s;
}

bool Enqueue(HWND window, Message message) {
  State& s = state();
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.windows.find(window) == s.windows.end()) return false;  // record destroyed with `message`
    s.queue.push_back(Pending{window, std::move(message)});
    // Copied under the lock and called after it: the hook may enter the registry itself, and the
    // copy stays valid if SetPostWakeHook replaces the original meanwhile.
    wake = s.wake;
  }
  if (wake) wake();
  return true;
}

}  // namespace

HWND RegisterWindow(IMessageTarget* target, std::u16string className) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  HWND h = s.nextHandle;
  // Handles run 0x1000, 0x1010, 0x1020 and so on, which leaves 0 free to mean "no window".
  s.nextHandle += 0x10;
  s.windows.emplace(h, Entry{target, std::move(className), s.nextOrder++, {}, 0, false});
  return h;
}

void UnregisterWindow(HWND window) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.windows.erase(window);
}

void SetRegisteredTitle(HWND window, std::u16string title) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.windows.find(window);
  if (it != s.windows.end()) it->second.title = std::move(title);
}

void SetRegisteredStyle(HWND window, std::uint32_t style) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.windows.find(window);
  if (it != s.windows.end()) it->second.style = style;
}

void SetRegisteredOwner(HWND window, HWND owner, bool child) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.windows.find(window);
  if (it != s.windows.end()) {
    it->second.owner = owner;
    it->second.child = child;
  }
}

std::optional<WindowInfo> GetWindowInfo(HWND window) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.windows.find(window);
  if (it == s.windows.end()) return std::nullopt;
  return WindowInfo{window, it->second.className, it->second.title, it->second.owner, it->second.child, it->second.style};
}

std::vector<WindowInfo> ListWindows() {
  State& s = state();
  std::vector<std::pair<std::uint64_t, WindowInfo>> rows;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    rows.reserve(s.windows.size());
    for (const auto& [h, e] : s.windows)
      rows.push_back({e.order, WindowInfo{h, e.className, e.title, e.owner, e.child, e.style}});
  }
  // The hash map iterates in no useful order, so the unique registration numbers restore it. The
  // rows are copies, which lets the sort run without the lock.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<WindowInfo> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(std::move(r.second));
  return out;
}

void SetPostWakeHook(std::function<void()> hook) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.wake = std::move(hook);
}

bool PostMessage(HWND window, unsigned id, WPARAM wParam, LPARAM lParam) {
  Message m;
  m.id = id;
  m.wParam = wParam;
  m.lParam = lParam;
  return Enqueue(window, std::move(m));
}

bool PostRecord(HWND window, unsigned id, MessageRecord record, LPARAM lParam) {
  Message m;
  m.id = id;
  // The address is read before the move below gives the record away. wParam is then only a view of
  // it, while m.record holds the ownership.
  m.wParam = reinterpret_cast<WPARAM>(record.get());
  m.lParam = lParam;
  m.record = std::move(record);
  return Enqueue(window, std::move(m));
}

bool IsWindow(HWND window) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.windows.find(window) != s.windows.end();
}

HWND FindWindowByClass(std::u16string_view className) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  HWND best = 0;
  std::uint64_t bestOrder = 0;
  for (const auto& [h, e] : s.windows) {
    // The test for best == 0 lets the first match in; against the initial bestOrder of 0 it could
    // never win. With matches of order 5 and then 2, 5 is taken first and 2 replaces it.
    if (e.className == className && (best == 0 || e.order < bestOrder)) {
      best = h;
      bestOrder = e.order;
    }
  }
  return best;
}

int DispatchPostedMessages() {
  State& s = state();
  int delivered = 0;
  // Runs until the queue is empty, so messages posted by the handlers are delivered in this same
  // call. An entry is popped before its handler runs, so a nested call continues with the next
  // message; what it delivers is counted in its own result, not in this one.
  for (;;) {
    Pending p;
    IMessageTarget* target = nullptr;
    std::function<void()> wake;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.queue.empty()) break;
      p = std::move(s.queue.front());
      s.queue.pop_front();
      auto it = s.windows.find(p.window);
      if (it != s.windows.end()) target = it->second.target;
      // The handler may run a nested loop (a modal window, a message box): the messages still
      // queued behind this one must wake that loop too, not wait for the next post.
      if (!s.queue.empty() && target != nullptr) wake = s.wake;
    }
    if (wake) wake();
    if (target != nullptr) {
      target->DeliverMessage(p.message);
      ++delivered;
    }
    // p.message (and any record the window did not take) is destroyed here
  }
  return delivered;
}

}  // namespace platform
