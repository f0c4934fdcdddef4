// Window handles, window messages and records carried by them.
//
// A window is known by its handle (its native id). Any thread may post a message to a handle;
// the message is delivered on the UI thread, in the order posted, also while a modal loop runs.
// A record travels with the message and is owned by it: the receiving window takes it with
// Message::Take<T>(); a record not taken, or whose window is gone at delivery, is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace platform {

using HWND = std::uintptr_t;  // 0 is no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047;
constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_NCDESTROY = 0x0082;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOVING = 0x0216;
constexpr unsigned WM_CUT = 0x0300;
constexpr unsigned WM_COPY = 0x0301;
constexpr unsigned WM_PASTE = 0x0302;
// wParam of WM_SYSCOMMAND.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
// wParam of the mouse messages: the left button is down.
constexpr WPARAM MK_LBUTTON = 0x0001;

// Packing of mouse positions and wheel deltas, as the handlers read them.
constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(low))) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<std::int16_t>((w >> 16) & 0xFFFF); }

// A heap record with a type-checked owner; move-only.
class MessageRecord {
 public:
  MessageRecord() = default;
  template <class T>
  explicit MessageRecord(std::unique_ptr<T> p)
      : ptr_(p.release()), type_(&typeid(T)), deleter_([](void* q) { delete static_cast<T*>(q); }) {}
  MessageRecord(MessageRecord&& o) noexcept { *this = std::move(o); }
  MessageRecord& operator=(MessageRecord&& o) noexcept {
    if (this != &o) {
      reset();
      ptr_ = std::exchange(o.ptr_, nullptr);
      type_ = std::exchange(o.type_, nullptr);
      deleter_ = std::exchange(o.deleter_, nullptr);
    }
    return *this;
  }
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;
  ~MessageRecord() { reset(); }

  void* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Takes the record when it is a T; otherwise leaves it (it is destroyed with the message).
  template <class T>
  std::unique_ptr<T> Take() {
    if (ptr_ == nullptr || type_ == nullptr || *type_ != typeid(T)) return nullptr;
    type_ = nullptr;
    deleter_ = nullptr;
    return std::unique_ptr<T>(static_cast<T*>(std::exchange(ptr_, nullptr)));
  }

  void reset() {
    if (ptr_ != nullptr && deleter_ != nullptr) deleter_(ptr_);
    ptr_ = nullptr;
    type_ = nullptr;
    deleter_ = nullptr;
  }

 private:
  void* ptr_ = nullptr;
  const std::type_info* type_ = nullptr;
  void (*deleter_)(void*) = nullptr;
};

// One delivered message. wParam holds the record's address when a record travels with it.
struct Message {
  unsigned id = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  MessageRecord record;

  template <class T>
  std::unique_ptr<T> Take() { return record.Take<T>(); }
};

// What the registry delivers to; the toolkit's window base implements it.
class IMessageTarget {
 public:
  virtual ~IMessageTarget() = default;
  virtual void DeliverMessage(Message& message) = 0;
};

// Posting (any thread). False when the window does not exist; a record is then destroyed.
bool PostMessage(HWND window, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostRecord(HWND window, unsigned id, MessageRecord record, LPARAM lParam = 0);
template <class T>
bool PostRecord(HWND window, unsigned id, std::unique_ptr<T> record, LPARAM lParam = 0) {
  return PostRecord(window, id, MessageRecord(std::move(record)), lParam);
}

// Registry of live windows (any thread may look up; only the UI thread registers).
bool IsWindow(HWND window);
// The first live window registered with this class name, or 0. Never creates anything.
HWND FindWindowByClass(std::u16string_view className);

// UI thread: delivers a message at once to the window's handler and returns its result
// (0 when the window does not exist or is not one of the toolkit's windows).
LRESULT SendMessage(HWND window, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace platform
