// Shared by the net tests: one local back end per test process (the build settings are read
// once), CGlobalData pointed at it, a private log folder, and a receiving window that
// records what the workers post.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "net/RequestContext.h"
#include "platform/toolkit/WindowMessage.h"
#include "tests/support/EventPump.h"
#include "tests/support/LocalBackend.h"

namespace nettest {

using olvex::test::LocalBackend;
using olvex::test::ReceivedRequest;
using olvex::test::SampleData;
using olvex::test::ScriptedReply;

// The process's shared back end, started on first use. It points OLVEX_BUILD_SETTINGS and
// XDG_CONFIG_HOME at its own folder before anything reads them.
LocalBackend& Backend();

// Fills the base URLs, domain and token of CGlobalData for the back end's sample tenant.
void SetUpSession(const std::string& token = "tok-test");
// What a window hands a request it makes now: CGlobalData's values.
inline RequestContext Session() { return RequestContext::FromGlobalData(); }

// The whole log of this run so far, as UTF-8.
std::string ReadLog();

// A window registered under a class name; collects every message delivered to it.
class Receiver : public platform::IMessageTarget {
 public:
  explicit Receiver(std::u16string_view className);
  ~Receiver();
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  void DeliverMessage(platform::Message& message) override;
  platform::HWND handle() const { return m_handle; }
  void Close();  // unregisters now (the window is gone)

  std::vector<platform::Message> messages;

  // The record of the only message, when it has that id and type (else a test failure).
  template <class T>
  std::unique_ptr<T> Single(unsigned id) {
    EXPECT_EQ(messages.size(), 1u);
    if (messages.size() != 1) return nullptr;
    EXPECT_EQ(messages[0].id, id);
    return messages[0].Take<T>();
  }

 private:
  platform::HWND m_handle = 0;
};

// The loop pump of every test folder: delivers posted messages until `done` holds or the
// time runs out.
using olvex::test::PumpUntil;

// The last request the back end received (a test failure when there is none).
ReceivedRequest LastRequest();

// A transfer that fails whether or not its connection is a kept-alive one: the head of a reply
// arrives, then the connection closes. (A connection reset before any reply is not enough: on
// a reused connection it means the server had dropped it, and libcurl sends the request
// again on a new one.)
ScriptedReply BrokenTransfer();

// The body of a normal reply envelope around `data` (JSON text).
std::string Envelope(int code, const std::string& data, const std::string& message = "success");

}  // namespace nettest
