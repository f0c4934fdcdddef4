#include "tests/support/LocalBackend.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

extern char** environ;

namespace olvex::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(20);
// Limit for a whole control call, connecting included; past it curl gives up and Control throws.
constexpr long kControlTimeoutMs = 15000;

// Keeps the end of the text, since the last lines of a log are the ones that tell why the server
// stopped.
std::string Tail(const std::string& text, size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view in) {
  std::string out;
  // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The uint8_t casts matter where char is signed: a byte such as 0xE5 would otherwise extend
    // its sign over the other bytes of the group.
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  if (i + 1 == in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    // Two bytes left: "Ma" is 0x4D6100 here, whose top three 6-bit groups are 19, 22 and 4, giving
    // "TWE=". One byte left, "M", gives 19 and 16, so "TQ==".
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += kB64[v >> 18];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Gathers 6 bits per character and emits a byte whenever 8 are there. "TWE=" brings 18 bits: two
// bytes come out and the last 2 bits, which are padding, are dropped. Characters outside the
// alphabet are skipped, not reported.
std::string FromBase64(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    const char* pos = std::strchr(kB64, c);
    // strchr also finds the terminating zero of kB64, so a zero byte has to be excluded by name or
    // it would count as value 64.
    if (c == '=' || c == '\0' || pos == nullptr) continue;
    // Old bits fall off the top of acc, which does no harm: at most 12 bits are pending at a time.
    acc = (acc << 6) | uint32_t(pos - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xff);
    }
  }
  return out;
}

bool KeepState() {
  const char* keep = std::getenv("OLVEX_KEEP_BACKEND_STATE");
  return keep && std::string_view(keep) == "1";
}

// The write callback for curl. It must return the full byte count, since curl takes any other
// number as an error and aborts the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Global setup runs once per process, before the first handle is made, even when several threads
// build fixtures.
void CurlInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A missing member and one that is not a string both give an empty string. The length is passed
// along so that a zero character inside the value does not cut it short.
std::string StringMember(const rapidjson::Value& v, const char* name) {
  auto it = v.FindMember(name);
  return it != v.MemberEnd() && it->value.IsString()
             ? std::string(it->value.GetString(), it->value.GetStringLength())
             : std::string();
}

// The parser copies strings into the document, so callers may pass a temporary such as the result
// of Control.
rapidjson::Document ParseObject(const std::string& text, const char* what) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject())
    throw std::runtime_error(std::string("LocalBackend: unreadable answer to ") + what + ": " +
                             Tail(text, 300));
  return doc;
}

// Folds only ASCII letters, independent of the locale, which is enough for HTTP header names.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

ScriptedReply ScriptedReply::Json(int status, std::string body) {
  ScriptedReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (EqualNoCase(n, name)) return v;
  return std::nullopt;
}

std::vector<std::string> ReceivedRequest::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& h : headers) names.push_back(h.first);
  return names;
}

LocalBackend::LocalBackend() : owner_(getpid()) {
  CurlInitOnce();
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/olvex-backend-XXXXXX";
  // mkdtemp replaces the X's in place, so templ holds the real name only after this call.
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("LocalBackend: cannot make a temporary folder: " +
                             std::string(std::strerror(errno)));
  dir_ = templ;

  const std::string script = SourcePath("tests/backend/server.py");
  const std::string ready = dir_ + "/ready";
  const std::string log = dir_ + "/server.log";
  const std::string parent = std::to_string(getpid());
  // Port 0 lets the system pick a free port, so fixtures can run side by side; the ready file
  // tells which it was. With -u Python does not buffer its output, so the log is complete when an
  // error message quotes it.
  std::vector<std::string> args = {"python3", "-u", script, "--port", "0", "--state-dir", dir_,
                                   "--ready-file", ready, "--parent-pid", parent};
  // A fixture that is never destroyed (a leaked static, a crash) still leaves nothing behind.
  if (!KeepState()) args.push_back("--remove-state-when-orphaned");
  // These pointers lead into the strings of args, so args must not change between here and the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must come after the open of descriptor 1: stderr then shares the log with stdout.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through errno. The destructor
  // does not run when a constructor throws, so the folder is removed here.
  if (rc != 0) {
    pid_ = -1;
    fs::remove_all(dir_);
    throw std::runtime_error("LocalBackend: cannot start python3: " +
                             std::string(std::strerror(rc)));
  }

  const auto deadline = Clock::now() + kStartTimeout;
  for (;;) {
    std::ifstream in(ready);
    // Both numbers must be there. A file that is missing or holds only the first one fails the
    // extraction, and the next pass opens it afresh.
    if (in >> port_ >> httpPort_ && port_ > 0) break;
    int status = 0;
    // This call has reaped the child, so pid_ is cleared to keep a later signal from hitting a
    // process that got the same number.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::string why = Tail(ReadFileBytes(log), 2000);
      fs::remove_all(dir_);
      throw std::runtime_error("LocalBackend: " + script + " ended before listening:\n" + why);
    }
    if (Clock::now() > deadline) {
      // The log has to be read before Stop, which removes the folder it lies in.
      std::string why = Tail(ReadFileBytes(log), 2000);
      Stop();
      throw std::runtime_error("LocalBackend: server not ready within 20 s:\n" + why);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

LocalBackend::~LocalBackend() { Stop(); }

void LocalBackend::Stop() {
  // A forked child inherits a copy of this object; without this test its destructor would end the
  // parent's server and delete its folder.
  if (getpid() != owner_) return;
  if (pid_ > 0) {
    TerminateChild(pid_, 3000);
    pid_ = -1;
  }
  if (!dir_.empty() && !KeepState()) {
    std::error_code ec;
    // The overload with an error code is used because this runs in the destructor, where an
    // exception would end the program.
    fs::remove_all(dir_, ec);
  }
}

LocalBackend& SharedBackend() {
  // Initialised once, even with several threads calling. If the server fails to start, the
  // exception reaches the caller and the next call tries again. The environment variable is set
  // before the reference is handed out, so code that reads its settings after this call finds the
  // right file.
  static const std::unique_ptr<LocalBackend> backend = [] {
    auto b = std::make_unique<LocalBackend>();
    setenv("OLVEX_BUILD_SETTINGS", b->settingsFile().c_str(), 1);
    return b;
  }();
  return *backend;
}

std::string LocalBackend::host() const { return "localhost:" + std::to_string(port_); }

// The path is appended as it is, so it must bring its own leading slash.
std::string LocalBackend::url(std::string_view path) const {
  return "https://" + host() + std::string(path);
}

std::string LocalBackend::caBundle() const { return dir_ + "/ca.pem"; }

std::string LocalBackend::settingsFile() const { return dir_ + "/settings.ini"; }

std::string LocalBackend::publisherKeyHex() const {
  // Asked for on first use and then kept; one answer fills both keys. An empty publisher key is
  // not remembered as an answer, so the next call asks again.
  if (publisherHex_.empty()) {
    auto doc = ParseObject(Control("GET", "/__control/info", ""), "info");
    publisherHex_ = StringMember(doc, "publisher_key");
    foreignHex_ = StringMember(doc, "foreign_key");
  }
  return publisherHex_;
}

std::string LocalBackend::foreignKeyHex() const {
  // Called for its side effect of filling foreignHex_.
  publisherKeyHex();
  return foreignHex_;
}

// The call blocks until the answer is complete, so a change of the server's state has been
// acknowledged when it returns.
std::string LocalBackend::Control(std::string_view method, std::string_view path,
                                  const std::string& body) const {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) throw std::runtime_error("LocalBackend: curl_easy_init failed");
  // 127.0.0.1, not "localhost": the server listens on IPv4 loopback only.
  const std::string target = "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
  const std::string ca = caBundle();
  const std::string verb(method);
  std::string reply;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
  if (verb == "POST") {
    // curl keeps only the pointer, so body must live until the transfer is over. The explicit size
    // lets it contain zero bytes, and the cast is needed because the option is read as a long from
    // variable arguments.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kControlTimeoutMs);
  // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode res = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // The result is checked only after the list and the handle are freed, so neither exception below
  // leaks them.
  if (res != CURLE_OK)
    throw std::runtime_error("LocalBackend: control " + std::string(path) + " failed: " +
                             curl_easy_strerror(res));
  if (status != 200)
    throw std::runtime_error("LocalBackend: control " + std::string(path) + " answered " +
                             std::to_string(status) + ": " + Tail(reply, 300));
  return reply;
}

// Turns the reply into one JSON object for the server. The body goes in base64 because a JSON
// string cannot carry arbitrary bytes; the other texts are written as they are.
void LocalBackend::Script(std::string_view method, std::string_view path,
                          const ScriptedReply& reply) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  // A string_view need not end in a zero, so the length is given explicitly.
  auto str = [&w](std::string_view s) { w.String(s.data(), rapidjson::SizeType(s.size())); };
  auto text = [&](const char* key, std::string_view value) {
    w.Key(key);
    str(value);
  };
  auto number = [&](const char* key, int64_t value) {
    w.Key(key);
    w.Int64(value);
  };
  auto flag = [&](const char* key, bool value) {
    w.Key(key);
    w.Bool(value);
  };
  w.StartObject();
  text("method", method);
  text("path", path);
  // A redirect keeps the server's default status (302) unless another one was chosen.
  if (reply.redirect.empty() || reply.status != 200) number("status", reply.status);
  text("body_base64", ToBase64(reply.body));
  // An array of pairs and not an object, so that the order and repeated names survive.
  w.Key("headers");
  w.StartArray();
  for (const auto& [name, value] : reply.headers) {
    w.StartArray();
    str(name);
    str(value);
    w.EndArray();
  }
  w.EndArray();
  number("delay_ms", reply.delayMs);
  flag("reset", reply.reset);
  flag("chunked", reply.chunked);
  number("chunk_size", reply.chunkSize);
  number("chunk_delay_ms", reply.chunkDelayMs);
  // 0 is a real value here (the head, then no byte of the body), so only negative numbers mean
  // "not set".
  if (reply.cutOffAfter >= 0) number("cut_off_after", reply.cutOffAfter);
  if (!reply.redirect.empty()) text("redirect", reply.redirect);
  number("stall_ms", reply.stallMs);
  flag("close", reply.close);
  number("times", reply.times);
  w.EndObject();
  Control("POST", "/__control/script", buf.GetString());
}

void LocalBackend::Reset() { Control("POST", "/__control/reset", "{}"); }

void LocalBackend::ClearRequests() { Control("POST", "/__control/clear-requests", "{}"); }

// Lenient about the contents: without a list the result is empty, entries of the wrong type are
// skipped and missing members keep their defaults. Only a failed call or an answer that is not a
// JSON object throws.
std::vector<ReceivedRequest> LocalBackend::Requests() const {
  auto doc = ParseObject(Control("GET", "/__control/requests", ""), "requests");
  std::vector<ReceivedRequest> out;
  auto list = doc.FindMember("requests");
  if (list == doc.MemberEnd() || !list->value.IsArray()) return out;
  for (const auto& item : list->value.GetArray()) {
    if (!item.IsObject()) continue;
    ReceivedRequest r;
    r.scheme = StringMember(item, "scheme");
    if (auto c = item.FindMember("connection"); c != item.MemberEnd() && c->value.IsInt())
      r.connection = c->value.GetInt();
    r.method = StringMember(item, "method");
    r.path = StringMember(item, "path");
    // Header bytes travel in base64, so that any byte comes back as it was received.
    if (auto h = item.FindMember("headers_base64"); h != item.MemberEnd() && h->value.IsArray()) {
      for (const auto& pair : h->value.GetArray()) {
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString())
          continue;
        // The decoded value is not trimmed, so tests can compare the exact bytes of a header.
        r.headers.emplace_back(FromBase64(pair[0].GetString()), FromBase64(pair[1].GetString()));
      }
    }
    r.body = FromBase64(StringMember(item, "body_base64"));
    out.push_back(std::move(r));
  }
  return out;
}

std::string LocalBackend::LoginToken(std::string_view phone, std::string_view tenant) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("phone");
  w.String(phone.data(), rapidjson::SizeType(phone.size()));
  w.Key("tenant");
  w.String(tenant.data(), rapidjson::SizeType(tenant.size()));
  w.EndObject();
  auto doc = ParseObject(Control("POST", "/__control/login", buf.GetString()), "login");
  // An answer without a token gives an empty string, not an exception.
  return StringMember(doc, "token");
}

void LocalBackend::SetGenerated(int classes, int historyMessages) {
  // Two integers need no escaping, so plain joining will do: (2, 30) sends
  // {"classes":2,"history":30}.
  Control("POST", "/__control/sample",
          "{\"classes\":" + std::to_string(classes) +
              ",\"history\":" + std::to_string(historyMessages) + "}");
}

bool LocalBackend::RecordChatOf(int brokerPort, const std::string& brokerStateDir) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("port");
  w.Int(brokerPort);
  w.Key("state_dir");
  w.String(brokerStateDir.c_str());
  w.EndObject();
  return Control("POST", "/__control/im-broker", buf.GetString()).find("\"ok\": true") != std::string::npos;
}

// Posts to the same path as SetGenerated but with other members. The version is free text, so it
// goes through the writer, which escapes quotes and backslashes.
void LocalBackend::SetVersion(std::string_view version, int forcedUpdate) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("version");
  w.String(version.data(), rapidjson::SizeType(version.size()));
  w.Key("forcedupdate");
  w.Int(forcedUpdate);
  w.EndObject();
  Control("POST", "/__control/sample", buf.GetString());
}

}  // namespace olvex::test
