// Test fixture: the local HTTPS back end of tests/backend/server.py, one server per object.
//
// The constructor starts the server on 127.0.0.1 with a free port and a fresh test CA in a
// private temporary folder and waits until it listens; the destructor stops and reaps it.
// Tests point the program at it with settingsFile() (as OLVEX_BUILD_SETTINGS), script its
// replies and read back what it received. Control calls are made over HTTPS to the same
// server (paths under "/__control/"); they throw std::runtime_error when the server refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace olvex::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The reply for the next `times` requests that match a script's method and path.
struct ScriptedReply {
  int status = 200;
  std::string body;            // bytes, sent as they are
  HeaderList headers;          // sent in this order; Content-Type defaults to JSON for a body
  int delayMs = 0;             // wait before answering
  bool reset = false;          // close the connection (RST) without any reply
  bool chunked = false;        // Transfer-Encoding: chunked, in pieces of chunkSize bytes
  int chunkSize = 16;
  int chunkDelayMs = 0;        // pause between chunks
  int64_t cutOffAfter = -1;    // >= 0: announce the whole length, send this many bytes, close
  std::string redirect;        // Location of a redirect (status 200 is sent as 302 then)
  int stallMs = 0;             // send the head, then nothing for this long, then the body
  bool close = false;          // "Connection: close" and close after the reply
  int times = 1;               // how many requests it answers; < 0: until Reset()

  static ScriptedReply Json(int status, std::string body);
};

// One request as the server received it.
struct ReceivedRequest {
  std::string scheme;     // "https" or "http" (the plain port for http:// picture URLs)
  int connection = 0;     // connection number: equal numbers mean a reused connection
  std::string method;
  std::string path;       // request target: path with query
  HeaderList headers;     // in the order received; names in their case, values exactly as
                          // the bytes after the colon (a blank after the colon is kept)
  std::string body;       // bytes

  // The value of the first header of that name (compared without case), as received.
  std::optional<std::string> Header(std::string_view name) const;
  // The header lines' names in order.
  std::vector<std::string> HeaderNames() const;
};

// The sample data that every fresh server holds (tests/backend/sample).
struct SampleData {
  static constexpr const char* kTenant = "demo.olvex.example";
  static constexpr const char* kTenantName = "奥维在线课堂";
  static constexpr const char* kCompanyId = "c-1001";
  static constexpr const char* kTestTenant = "lab.test.olvex.example";
  static constexpr const char* kSecondTenant = "edu.second.olvex.example";
  static constexpr const char* kPhone = "13800138000";
  static constexpr const char* kPassword = "Olvex#2024";
  static constexpr const char* kPasswordMd5 = "cf99e642c2c5a30eae841df74a95c6be";
  static constexpr const char* kChinesePasswordPhone = "14512345678";
  static constexpr const char* kChinesePassword = "课堂2024";
  static constexpr const char* kChinesePasswordMd5 = "d0273a0e5f6673506500c945bdced217";
  static constexpr const char* kSmsCode = "246810";
  static constexpr const char* kUserId = "u-100001";
  static constexpr const char* kNickname = "王老师";
  static constexpr int kClassCount = 8;  // classes of kTenant
  static constexpr const char* kHistoryGroup = "200000000000003003";
  static constexpr int kHistoryCount = 10;  // messages of kHistoryGroup
  static constexpr const char* kPictureHost = "pictures.olvex.example";
  static constexpr const char* kDownloadHost = "downloads.olvex.example";
};

class LocalBackend {
 public:
  LocalBackend();
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  int port() const { return port_; }                   // HTTPS
  int httpPort() const { return httpPort_; }           // plain HTTP (http:// picture URLs)
  std::string host() const;                            // "localhost:PORT"
  std::string url(std::string_view path) const;        // "https://localhost:PORT" + path
  std::string caBundle() const;                        // PEM file of the test CA
  std::string settingsFile() const;                    // OLVEX_BUILD_SETTINGS file
  std::string stateDir() const { return dir_; }
  std::string publisherKeyHex() const;                 // the key the installer is signed with
  std::string foreignKeyHex() const;                   // signs olvex-setup-foreign.run

  // Scripts the reply of the next request(s) with this method ("*": any) and path. The path
  // is compared without the query unless it holds one; a final "*" matches a prefix.
  // Scripts answer in the order they were added.
  void Script(std::string_view method, std::string_view path, const ScriptedReply& reply);
  // Drops every script and returns the sample state (logins, sent SMS codes, uploads,
  // generated classes and messages, version) to its start. The request record stays.
  void Reset();
  std::vector<ReceivedRequest> Requests() const;
  void ClearRequests();

  // Logs a sample user in directly and returns the token (for tests of the requests that
  // need one). Revokes that user's earlier token, as a login does.
  std::string LoginToken(std::string_view phone = SampleData::kPhone,
                         std::string_view tenant = SampleData::kTenant);
  // Adds generated classes to every tenant's list and messages to every group's history
  // (for paging tests), on top of the sample ones.
  void SetGenerated(int classes, int historyMessages);
  // Records what is said in the groups of this IM broker (a LocalBroker's port and state
  // folder) as the groups' chat history; true once the back end follows it.
  bool RecordChatOf(int brokerPort, const std::string& brokerStateDir);
  // Changes what the version check answers.
  void SetVersion(std::string_view version, int forcedUpdate);

 private:
  std::string Control(std::string_view method, std::string_view path,
                      const std::string& body) const;
  void Stop();

  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  int httpPort_ = 0;
  mutable std::string publisherHex_;
  mutable std::string foreignHex_;
  pid_t owner_ = -1;  // the process that started the server (a forked child leaves it be)
};

// The process's one back end, for tests that need the same server throughout (the program
// reads its build settings once per process): started on first use, which points
// OLVEX_BUILD_SETTINGS at its settings file; stopped when the process ends.
LocalBackend& SharedBackend();

}  // namespace olvex::test
