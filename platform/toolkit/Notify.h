// Control notifications, as windows receive them in Notify().
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

namespace platform {

class CControlUI;

// Names of the notifications the controls send.
inline constexpr char16_t kNotifyClick[] = u"click";
inline constexpr char16_t kNotifyTextChanged[] = u"textchanged";
inline constexpr char16_t kNotifySelectChanged[] = u"selectchanged";
inline constexpr char16_t kNotifyItemClick[] = u"itemclick";
inline constexpr char16_t kNotifyItemSelect[] = u"itemselect";
inline constexpr char16_t kNotifyReturn[] = u"return";
inline constexpr char16_t kNotifyTabSelect[] = u"tabselect";
inline constexpr char16_t kNotifyKillFocus[] = u"killfocus";
inline constexpr char16_t kNotifySetFocus[] = u"setfocus";
inline constexpr char16_t kNotifyWindowInit[] = u"windowinit";

struct TNotifyUI {
  std::u16string sType;
  CControlUI* pSender = nullptr;
  std::uint64_t dwTimestamp = 0;  // milliseconds since the epoch
  POINT ptMouse;                  // client coordinates of the window
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receiver of notifications (the window).
class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

}  // namespace platform
