// A logged-in session against the local back end, for the lobby's window tests and picture
// programs: the program-wide record as the login leaves it, and a fixture that begins there.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "meeting/Routine.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/os/Network.h"
#include "sdk/meeting/SdkTestHooks.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ToolkitFixture.h"

namespace lobby_test {

// The sample user of the demo tenant logged in with `token`, every service at `backend`, no
// class entered yet.
inline void StartSession(const olvex::test::LocalBackend& backend, const std::string& token) {
  using olvex::test::SampleData;
  CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  g.m_strDomain = Utf8ToWide(SampleData::kTenant);
  g.m_strToken = token;
  g.m_strCompanyId = SampleData::kCompanyId;
  g.m_strPlatformName = Utf8ToWide(SampleData::kTenantName);
  g.m_strNickName = Utf8ToWide(SampleData::kNickname);
  g.m_strUserApi = backend.url("/ov-user/");
  g.m_strCmsApi = backend.url("/ov-cms/");
  g.m_strBusinessGatewayApi = backend.url("/kpr/ov-business-api/");
  g.m_strVmsApi = backend.url("/ov-vms/");
  g.m_strImGroupId.clear();
  g.m_strBusId.clear();
  g.m_nBusinessId = 0;
}

// A window test that begins logged in: the toolkit, the transport and its request queue, the
// network online, the back end back at its start with a fresh session and no requests
// recorded, and the meeting driver and the meeting SDK stand-in fresh. Fixtures call these before their own.
class LoggedInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The back end first: it names the settings (CA bundle) that the transport reads once.
    olvex::test::LocalBackend& backend = olvex::test::SharedBackend();
    olvex::test::SetUpToolkit();
    CHttpUtil::GlobalInit();
    CRequestQueue::GetInstance();
    platform::os::SetOnlineForTesting(true);
    backend.Reset();
    StartSession(backend, backend.LoginToken());
    backend.ClearRequests();
    Singleton<CRoutine>::DestroyInstance();
    zhumu_standin::Reset();
  }

  void TearDown() override {
    Singleton<CRoutine>::DestroyInstance();
    zhumu_standin::Reset();
    platform::os::SetOnlineForTesting(std::nullopt);
  }
};

}  // namespace lobby_test
