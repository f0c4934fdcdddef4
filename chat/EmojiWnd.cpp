/*
 * Reads the clicked control's name as a number, posts it as a face id and hides the window, which
 * stays alive for the next opening until OnFinalMessage deletes it.
 */
#include "chat/EmojiWnd.h"

#include <climits>

#include "app/WindowClasses.h"
#include "chat/ChatMessages.h"
#include "platform/toolkit/Popup.h"
#include "platform/toolkit/WindowFunctions.h"

using namespace platform;

int LeadingNumber(std::u16string_view name) {
  size_t i = 0;
  bool negative = false;
  if (i < name.size() && (name[i] == u'-' || name[i] == u'+')) negative = name[i++] == u'-';
  long long value = 0;
  for (; i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i) {
    value = value * 10 + (name[i] - u'0');
    if (value > INT_MAX) value = INT_MAX + 1LL;  // saturates, and stays there
  }
  // The sign goes on last: "-5" gathers 5 and gives -5, while "-2147483648" has passed INT_MAX and
  // gives INT_MIN directly, so the negation cannot overflow.
  if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void EmojiWnd::InitWindow() { SetClosesOnOutsidePress(GetHWND()); }

void EmojiWnd::OnClick(TNotifyUI& msg) {
  if (msg.pSender != nullptr) {
    const int faceId = LeadingNumber(msg.pSender->GetName());
    if (faceId >= 0) {
      PostMessage(FindWindowByClass(kLiveMsgControlWndClass), WM_FACE_SEL, static_cast<WPARAM>(faceId));
      platform::ShowWindow(GetHWND(), SW_HIDE);
    }
  }
  WindowImplBase::OnClick(msg);
}

LRESULT EmojiWnd::OnKillFocus(Message& msg, bool& handled) {
  platform::ShowWindow(GetHWND(), SW_HIDE);
  return WindowImplBase::OnKillFocus(msg, handled);
}

void EmojiWnd::OnFinalMessage(HWND) {
  // The singleton must be reset first: after delete this no member may be touched.
  Singleton<EmojiWnd>::Reset(this);
  delete this;
}
