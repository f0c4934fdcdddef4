// SCAFFOLD: the IM wrapper is written later. Until then the login window needs its creation and
// Init, which succeeds without doing anything, and the meeting driver hands it the class group,
// logs it in when the class is entered and stops it when the class ends; each of these only
// records that it was asked, so the driver's order can be seen.
#pragma once

#include <string>
#include <vector>

#include "app/Singleton.h"

class CTim : public Singleton<CTim> {
 public:
  CTim() = default;
  ~CTim() = default;

  // SCAFFOLD: always succeeds; the real wrapper initialises the IM SDK.
  bool Init() {
    m_bInitialized = true;
    return true;
  }
  bool IsInitialized() const { return m_bInitialized; }

  // SCAFFOLD: the class group of the next login.
  void SetGroupId(const std::string& groupId) {
    m_strGroupId = groupId;
    m_calls.push_back("SetGroupId " + groupId);
  }
  // SCAFFOLD: joins the class group; the real wrapper logs in to the IM SDK.
  void Login() { m_calls.push_back("Login"); }
  // SCAFFOLD: the end of a class: the receive callback removed, the conversation deleted, logged out.
  void RemoveRecvNewMsgCallback() { m_calls.push_back("RemoveRecvNewMsgCallback"); }
  void DeleteConversation() { m_calls.push_back("DeleteConversation"); }
  void Logout() { m_calls.push_back("Logout"); }

  const std::vector<std::string>& CallsForTesting() const { return m_calls; }

 private:
  bool m_bInitialized = false;
  std::string m_strGroupId;
  std::vector<std::string> m_calls;
};
