/*
 * Runs blocking HTTP transfers on libcurl: JSON requests through one common routine and a file
 * upload as a multipart form. Each call creates its own handle and header list, sets callbacks,
 * time limits and TLS options, performs the transfer and lets smart pointers free everything.
 * Reply bytes arrive through WriteCallback, which limits their size. Calls have only the calling
 * thread's share object in common, and GlobalInit has to run before the first of them.
 */
#include "net/HttpUtil.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "app/BuildSettings.h"
#include "app/Log.h"
#include "net/TransferShare.h"

namespace {

constexpr const char* kSource = "HttpUtil";
constexpr const char* kJsonContentType = "Content-Type:application/json;charset=UTF-8";
// Limits both the connection phase and the whole transfer, so connecting uses up part of the same
// ten seconds. The type is long because curl_easy_setopt reads a variadic argument of that type.
constexpr long kJsonTimeoutMs = 10000;
constexpr long kUploadTimeoutMs = 30000;

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// A value with a line break would smuggle further header lines into the request.
bool IsSafeHeaderText(const std::string& text) {
  // The length 3 is given because the set ends in a zero byte, which a plain literal would lose. A
  // zero byte counts as a break because it would cut the line short in c_str().
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Builds the header list; false when an entry cannot be sent safely or memory ran out.
bool BuildHeaderList(const HttpHeaderMap& headers, bool jsonContentType, SlistPtr& out) {
  curl_slist* list = nullptr;
  auto append = [&list](const std::string& line) {
    // On failure curl_slist_append returns null and leaves the old list alone, so the result is
    // checked before it replaces the pointer; otherwise the old list would leak.
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) return false;
    list = next;
    return true;
  };
  bool ok = !jsonContentType || append(kJsonContentType);
  for (auto it = headers.begin(); ok && it != headers.end(); ++it) {
    // The text checks come before the append, so a bad entry is not added. An empty value leaves
    // "name:", which libcurl takes as an order to omit that header.
    ok = IsSafeHeaderText(it->first) && IsSafeHeaderText(it->second) && append(it->first + ":" + it->second);
  }
  // Handed over on failure too, so that a half-built list is freed by its owner.
  out.reset(list);
  return ok;
}

// Certificate and host name are verified (libcurl's defaults, set explicitly); the trusted
// authorities come from the build's CA bundle when it names one.
void SetTlsOptions(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string& ca = BuildSettings::Get().caBundle;
  if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  // Time-outs must not rely on signals: transfers run on worker threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Kept-alive connections and TLS sessions of this thread's earlier calls are reused.
  if (CURLSH* share = ThisThreadTransferShare()) curl_easy_setopt(curl, CURLOPT_SHARE, share);
}

// Response headers go to a string of their own, which keeps them out of the reply while the same
// size limit applies. Both strings have to outlive the transfer.
void SetCallbacks(CURL* curl, std::string* headerScratch, std::string* reply) {
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CHttpUtil::WriteCallback);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, headerScratch);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CHttpUtil::WriteCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, reply);
}

int JsonExchange(const std::string& url, const HttpHeaderMap& headers, const std::string* body,
                 std::string& reply) {
  EasyPtr curl(curl_easy_init());
  if (!curl) return -1;
  SlistPtr list;
  if (!BuildHeaderList(headers, true, list)) return CURLE_BAD_FUNCTION_ARGUMENT;
  std::string headerScratch;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Setting this option makes the request a POST; without it libcurl sends a GET. The text is not
  // copied, so it must stay alive until the transfer ends, and its length is measured up to the
  // first zero byte.
  if (body != nullptr) curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
  SetCallbacks(curl.get(), &headerScratch, &reply);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kJsonTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kJsonTimeoutMs);
  SetTlsOptions(curl.get());
  return static_cast<int>(curl_easy_perform(curl.get()));
}

// The whole file plus a terminating zero byte; false when it cannot be read. Only a regular
// file counts: a folder opens too, but its "length" is a huge seek offset, not a size.
bool ReadWholeFile(const std::string& path, std::vector<char>& buffer, size_t& length) {
  std::unique_ptr<FILE, int (*)(FILE*)> fh(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!fh) return false;
  struct stat st {};
  // Checks the opened file rather than the path, so the file that is tested is also the one that
  // is read.
  if (::fstat(::fileno(fh.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (std::fseek(fh.get(), 0, SEEK_END) != 0) return false;
  long end = std::ftell(fh.get());
  if (end < 0 || std::fseek(fh.get(), 0, SEEK_SET) != 0) return false;
  try {
    // A file of 100 bytes gets a buffer of 101 and a length of 100. The extra byte also gives an
    // empty file a valid data pointer.
    buffer.assign(static_cast<size_t>(end) + 1, '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  length = std::fread(buffer.data(), 1, static_cast<size_t>(end), fh.get());
  // A short read, for instance of a file that shrank meanwhile, counts as failure, so no partial
  // file is uploaded.
  return length == static_cast<size_t>(end);
}

}  // namespace

bool CHttpUtil::GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  // Threads that arrive during the first call wait for it to finish, so each reads the final value
  // of ok.
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

size_t CHttpUtil::WriteCallback(void* data, size_t size, size_t count, void* target) {
  size_t bytes = size * count;
  auto* text = static_cast<std::string*>(target);
  // Compares with the room left: at 4194300 bytes held, a chunk of 4 fits and one of 5 is refused.
  // The inner min keeps the subtraction from wrapping when the target is already over the limit.
  if (bytes > kMaxReplyBytes - std::min(kMaxReplyBytes, text->size())) return 0;
  // An exception must not cross libcurl's C frames.
  try {
    text->append(static_cast<const char*>(data), bytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return bytes;
}

int CHttpUtil::HttpPost(const std::string& url, const HttpHeaderMap& headers, const std::string& body,
                        std::string& reply) {
  // Passes a pointer even for an empty body, and the pointer alone decides that this is a POST.
  return JsonExchange(url, headers, &body, reply);
}

int CHttpUtil::HttpGet(const std::string& url, const HttpHeaderMap& headers, std::string& reply) {
  return JsonExchange(url, headers, nullptr, reply);
}

int CHttpUtil::HttpPostFile(const std::string& url, const HttpHeaderMap& headers, const std::string& filePath,
                            std::string& reply) {
  EasyPtr curl(curl_easy_init());
  if (!curl) return -1;
  SlistPtr list;
  // The JSON content type is left out because libcurl writes the multipart one itself, with the
  // boundary it generates.
  if (!BuildHeaderList(headers, false, list)) return CURLE_BAD_FUNCTION_ARGUMENT;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());

  WriteLog(kLogModule, kSource, __LINE__, 4, "CHttpUtil::HttpPostFile, url = %s, file = %s", url.c_str(),
           filePath.c_str());
  // Accepts both kinds of separator: "C:\logs\a.zip" and "/tmp/a.zip" both give "a.zip". The name
  // is used only in the log line.
  size_t slash = filePath.find_last_of("\\/");
  std::string fileName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
  WriteLog(kLogModule, kSource, __LINE__, 4, "CHttpUtil::HttpPostFile, url = %s, filename = %s, file = %s",
           url.c_str(), fileName.c_str(), filePath.c_str());

  std::vector<char> buffer;
  size_t length = 0;
  if (!ReadWholeFile(filePath, buffer, length)) {
    WriteLog(kLogModule, kSource, __LINE__, 2, "fh == NULL");
    return -1;
  }

  // Two parts: a plain field that carries the old form's boundary text, then the file.
  std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(curl.get()));
  if (!form) return -1;
  curl_mimepart* field = curl_mime_addpart(form.get());
  curl_mimepart* file = curl_mime_addpart(form.get());
  if (field == nullptr || file == nullptr) return -1;
  curl_mime_name(field, "Content-Type");
  curl_mime_data(field, "multipart/form-data; boundary=----YcnImnWeveSefeafbh32GkckNNy9svXAyz",
                 CURL_ZERO_TERMINATED);
  curl_mime_name(file, "file");
  // The explicit length lets zero bytes inside the file through. libcurl copies the data, so the
  // file is held in memory twice during the upload.
  curl_mime_data(file, buffer.data(), length);
  curl_mime_filename(file, "unnamed.zip");
  curl_mime_type(file, "application/octet-stream");

  std::string headerScratch;
  // Turns the request into a multipart POST. The form has to exist until the transfer is over, and
  // being declared after the handle it is freed before it.
  curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
  SetCallbacks(curl.get(), &headerScratch, &reply);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kUploadTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kUploadTimeoutMs);
  SetTlsOptions(curl.get());
  CURLcode res = curl_easy_perform(curl.get());
  if (res != CURLE_OK) WriteLog(kLogModule, kSource, __LINE__, 2, "res = %s", curl_easy_strerror(res));
  return static_cast<int>(res);
}
