// The face picker that the input bar opens above its emoji button: one button per face, named
// by the face's id. A click on a face posts WM_FACE_SEL with its id to the input bar and hides
// the panel; losing the focus (or a click anywhere else) hides it too. Made on first use, only
// hidden between uses; when its window goes, the object goes with it.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "platform/toolkit/WindowImplBase.h"

class EmojiWnd : public platform::WindowImplBase, public Singleton<EmojiWnd> {
 public:
  std::u16string GetWindowClassName() const override { return u"EmojiWnd"; }
  void OnFinalMessage(platform::HWND window) override;
  void OnClick(platform::TNotifyUI& msg) override;
  std::u16string GetSkinFile() override { return u"emoji_wnd.xml"; }
  platform::LRESULT OnKillFocus(platform::Message& msg, bool& handled) override;
  void InitWindow() override;
};

// A control's name read as a decimal number from its leading digits (an optional sign first);
// a name without leading digits reads as 0.
int LeadingNumber(std::u16string_view name);
