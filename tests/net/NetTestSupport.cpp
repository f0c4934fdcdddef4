/*
 * Ties the net tests to one local back end and gives them common helpers. The first call of
 * Backend prepares the settings folder, the log and the transport, and the other helpers reach the
 * server through it. SetUpSession then fills the shared CGlobalData, from which requests take
 * their addresses and token.
 */
#include "tests/net/NetTestSupport.h"

#include <cstdlib>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "net/HttpUtil.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/support/Files.h"

namespace nettest {

LocalBackend& Backend() {
  static LocalBackend& backend = []() -> LocalBackend& {
    LocalBackend& b = olvex::test::SharedBackend();
    // This comes before the log is reset and the transport is started, so that neither picks up
    // the user's real folder.
    setenv("XDG_CONFIG_HOME", (b.stateDir() + "/config").c_str(), 1);
    ResetLogForTesting();
    CHttpUtil::GlobalInit();
    return b;
  }();
  return backend;
}

void SetUpSession(const std::string& token) {
  LocalBackend& b = Backend();
  CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  g.m_strDomain = Utf8ToWide(SampleData::kTenant);
  g.m_strToken = token;
  g.m_strCompanyId = SampleData::kCompanyId;
  g.m_strUserApi = b.url("/ov-user/");
  g.m_strCmsApi = b.url("/ov-cms/");
  g.m_strBusinessGatewayApi = b.url("/kpr/ov-business-api/");
  g.m_strClientGatewayApi = b.url("/kpr/ov-client-api-ntk/");
  g.m_strVmsApi = b.url("/ov-vms/");
  g.m_strThirdApi = b.url("/ov-thrid/");
}

std::string ReadLog() {
  const std::string raw = olvex::test::ReadFileBytes(GetLogFilePath());
  // Halving rounds down, so an odd last byte is left out and the loop stays inside raw.
  std::u16string wide(raw.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    // The low byte comes first. Without the casts, a byte from 0x80 up could be sign-extended and
    // spoil the high half.
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                    (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  return WideToUtf8(wide);
}

Receiver::Receiver(std::u16string_view className) : m_handle(platform::RegisterWindow(this, std::u16string(className))) {}

Receiver::~Receiver() { Close(); }

void Receiver::Close() {
  if (m_handle != 0) platform::UnregisterWindow(m_handle);
  // Zero marks the window as closed, so the destructor does not unregister it again after an
  // explicit Close.
  m_handle = 0;
}

void Receiver::DeliverMessage(platform::Message& message) { messages.push_back(std::move(message)); }

ReceivedRequest LastRequest() {
  auto all = Backend().Requests();
  EXPECT_FALSE(all.empty());
  // EXPECT_FALSE does not stop the test, and back() on an empty list is undefined.
  return all.empty() ? ReceivedRequest{} : all.back();
}

ScriptedReply BrokenTransfer() {
  ScriptedReply s = ScriptedReply::Json(200, R"({"code":0,"message":"never arrives"})");
  s.cutOffAfter = 0;
  return s;
}

std::string Envelope(int code, const std::string& data, const std::string& message) {
  return "{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\",\"data\":" + data + "}";
}

}  // namespace nettest
