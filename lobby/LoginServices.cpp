/*
 * Brings up the program's shared services in a fixed order and takes them down in two stages:
 * StopQueues for the three worker queues, then the destructor for the rest. The destructor names
 * the queues again, which covers a run where StopQueues was not called.
 */
#include "lobby/LoginServices.h"

#include <memory>

#include "app/GlobalData.h"
#include "chat/TIM.h"
#include "lobby/KeyringQueue.h"
#include "lobby/MeetingLobbyLink.h"
#include "meeting/Routine.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"

LoginServices::LoginServices() {
  CHttpUtil::GlobalInit();
  CDownloadQueue::GetInstance();
  CRequestQueue::GetInstance();
  Singleton<CRoutine>::GetInstance()->SetLobby(std::make_unique<CMeetingLobbyLink>());
  Singleton<CGlobalData>::GetInstance();
  Singleton<CTim>::GetInstance();
  lobby::CKeyringQueue::GetInstance();
}

LoginServices::~LoginServices() {
  CDownloadQueue::DestroyInstance();
  CRequestQueue::DestroyInstance();
  Singleton<CRoutine>::DestroyInstance();
  Singleton<CGlobalData>::DestroyInstance();
  Singleton<CTim>::DestroyInstance();
  lobby::CKeyringQueue::DestroyInstance();
}

// Each queue is shut down before it is deleted, and one that no longer exists is passed over.
void LoginServices::StopQueues() {
  if (auto* q = CDownloadQueue::Peek()) q->Shutdown();
  CDownloadQueue::DestroyInstance();
  if (auto* q = CRequestQueue::Peek()) q->Shutdown();
  CRequestQueue::DestroyInstance();
  if (auto* q = lobby::CKeyringQueue::Peek()) q->Shutdown();
  lobby::CKeyringQueue::DestroyInstance();
}
