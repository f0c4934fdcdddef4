// A request of the login window wrapped so that the window hears when the request worker
// starts and ends it: WM_REQUEST_STARTED and WM_REQUEST_ENDED (wParam = the tag) around what
// the request itself posts. Posts reach a window in the order sent, so the window knows which
// request an answer belongs to, and that a request which ended without an answer failed.
#pragma once

#include <cstdint>
#include <memory>

#include "net/ThreadPool.h"
#include "platform/toolkit/WindowMessage.h"

class TrackedRequest : public IRequestBase {
 public:
  TrackedRequest(platform::HWND window, unsigned startedMessage, unsigned endedMessage, uint64_t tag,
                 std::unique_ptr<IRequestBase> request)
      : m_window(window), m_started(startedMessage), m_ended(endedMessage), m_tag(tag), m_request(std::move(request)) {}

  void Act() override;

 private:
  void Post(unsigned message) const;

  platform::HWND m_window;
  unsigned m_started;
  unsigned m_ended;
  uint64_t m_tag;
  std::unique_ptr<IRequestBase> m_request;
};
