// The class list. Minimal for now: shows who is logged in for which tenant; the classes
// themselves come with the class-list work.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "app/WindowClasses.h"
#include "platform/toolkit/WindowImplBase.h"

class CMeetingListWnd : public platform::WindowImplBase, public Singleton<CMeetingListWnd> {
 public:
  std::u16string GetWindowClassName() const override { return std::u16string(kMeetingListWndClass); }
  std::u16string GetSkinFile() override { return u"meeting_list_wnd.xml"; }
  void InitWindow() override;
  void OnFinalMessage(platform::HWND window) override;
  platform::LRESULT OnDestroy(platform::Message& msg, bool& handled) override;

  // Platform name, nickname and tenant domain of CGlobalData into the labels.
  void ShowUserInfo();
  // The company logo; kept for InitWindow when the window does not exist yet.
  void SetLogoImage(const std::u16string& path);

  std::u16string m_strLogoPath;
  platform::CControlUI* m_pLogoCtrl = nullptr;
};

// Queues the first page of the class list.
void RequestMeetingList();
