// The program's first windows made as start-up makes them, and the local back end's sample user
// of the demo tenant logged in with the password through the login window (real key and mouse
// events), up to the class list with its cards: where the road into a class begins, for the
// class road test and the meeting's picture program.
#pragma once

#include <cstdint>
#include <string>

#include "app/TextUtil.h"
#include "lobby/ChosenTenant.h"
#include "lobby/MeetingListWnd.h"
#include "lobby/StartWnd.h"
#include "lobby/TenantsWnd.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"

namespace meeting_test {

// A class card's enter button, or null while the list does not show the class.
inline platform::CControlUI* ClassCard(uint64_t meetingNumber) {
  CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek();
  if (list == nullptr || list->m_pMeetingListLayout == nullptr) return nullptr;
  return list->m_pMeetingListLayout->FindControl(Utf8ToWide(std::to_string(meetingNumber)) + u"start.meetings.btn");
}

// True once the class list shows, with the card of `meetingNumber`.
inline bool LogInAsTheSampleUser(uint64_t meetingNumber) {
  using olvex::test::SampleData;
  using namespace platform;
  constexpr std::uint32_t kFirstWindowStyle =
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
  if (!lobby::WriteChosenTenant({Utf8ToWide(SampleData::kTenant), u"奥维在线课堂", u""})) return false;
  CStartWnd* start = Singleton<CStartWnd>::GetInstance();
  CTenantsWnd* tenants = Singleton<CTenantsWnd>::GetInstance();
  if (start->Create(0, u"", kFirstWindowStyle) == 0 || tenants->Create(0, u"", kFirstWindowStyle) == 0) return false;
  start->CenterWindow();
  tenants->Hide();
  start->LoadTenant();
  if (!olvex::test::PumpUntil([start] { return IsWindowVisible(start->GetHWND()); })) return false;
  if (!olvex::test::Click(start->FindControl(u"pwd.login.option")) ||
      !olvex::test::Type(start->FindControl(u"phone.number.richedit.2"), Utf8ToWide(SampleData::kPhone)) ||
      !olvex::test::Type(start->FindControl(u"pwd.richedit"), Utf8ToWide(SampleData::kPassword)) ||
      !olvex::test::Click(start->FindControl(u"login.btn")))
    return false;
  return olvex::test::PumpUntil([meetingNumber] {
    CMeetingListWnd* list = Singleton<CMeetingListWnd>::Peek();
    return list != nullptr && IsWindowVisible(list->GetHWND()) && ClassCard(meetingNumber) != nullptr;
  });
}

}  // namespace meeting_test
