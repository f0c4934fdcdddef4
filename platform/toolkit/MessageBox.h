// Modal message boxes: plain text, caption as given, buttons "确定" and (with MB_OKCANCEL)
// "取消"; the answer is IDOK or IDCANCEL. Tests answer them through the seam below.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

namespace platform {

struct MessageBoxCall {
  HWND owner = 0;
  std::u16string text;
  std::u16string caption;
  unsigned type = MB_OK;
  std::vector<std::u16string> buttons;  // as shown, left to right
};

// Shows the box (or asks the answerer) and returns IDOK or IDCANCEL.
int MessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, unsigned type = MB_OK);

// A non-empty answerer replaces the real box for every call; returns the previous one.
using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// For tests: answers boxes with queued answers (then with the default) and records each call.
class ScopedMessageBoxAnswers {
 public:
  explicit ScopedMessageBoxAnswers(int defaultAnswer = IDOK);
  ~ScopedMessageBoxAnswers();
  ScopedMessageBoxAnswers(const ScopedMessageBoxAnswers&) = delete;
  ScopedMessageBoxAnswers& operator=(const ScopedMessageBoxAnswers&) = delete;
  void Queue(int answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  int defaultAnswer_;
  std::deque<int> answers_;
  std::vector<MessageBoxCall> calls_;
  MessageBoxAnswerer previous_;
};

}  // namespace platform
