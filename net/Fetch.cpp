#include "net/Fetch.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/BuildSettings.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "net/TransferShare.h"

namespace {

constexpr const char* kAgent = "olvex_meeting";

// Refusing ":" and "@" keeps a port or user part out of the URL that FetchToFile puts together.
bool IsHostText(std::string_view host) {
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_';
    if (!ok) return false;
  }
  return !host.empty();
}

bool IsSuccessStatus(long status) { return status == 200 || status == 206; }

struct Transfer {
  CURL* curl = nullptr;
  FILE* file = nullptr;
  const FetchOptions* options = nullptr;
  uint64_t bytes = 0;
  bool cancelled = false;
  bool tooLarge = false;
  bool writeFailed = false;
  bool noLength = false;
};

curl_off_t AnnouncedLength(CURL* curl) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length;
}

// Relaxed order is enough: the flag only asks for a stop and publishes no other data.
bool Cancelled(const FetchOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

size_t WriteBody(char* data, size_t size, size_t count, void* context) {
  auto* t = static_cast<Transfer*>(context);
  size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (!IsSuccessStatus(status)) return n;  // the body of an error or a redirect is not kept
  if (Cancelled(*t->options)) {
    t->cancelled = true;
    return 0;
  }
  if (t->options->requireLength && t->bytes == 0 && AnnouncedLength(t->curl) < 0) {
    t->noLength = true;
    return 0;
  }
  if (t->options->maxBytes != 0 && t->bytes + n > t->options->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  if (std::fwrite(data, 1, n, t->file) != n) {
    t->writeFailed = true;
    return 0;
  }
  t->bytes += n;
  return n;
}

// libcurl also calls this while no data arrives, so a cancel is noticed on a silent connection,
// where WriteBody would not run. A non-zero return aborts the transfer.
int Progress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(context);
  if (Cancelled(*t->options)) {
    t->cancelled = true;
    return 1;
  }
  if (t->options->progress && now > 0) {
    t->options->progress(static_cast<uint64_t>(now), static_cast<uint64_t>(total > 0 ? total : 0));
  }
  return 0;
}

// In process 4120 the first call appends ".part-4120-0" and the next ".part-4120-1". The process
// id separates programs and the atomic counter separates threads, so parallel downloads to one
// target do not share a temporary file.
std::u16string TemporaryPath(const std::u16string& path) {
  static std::atomic<unsigned> counter{0};
  std::string suffix = ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return path + Utf8ToWide(suffix);
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Every option the download needs; false when the library refuses one.
bool SetOptions(CURL* curl, const std::string& url, bool https, const FetchOptions& options, Transfer& t,
                curl_slist* connectTo) {
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent));
  set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L));
  set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https"));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
  const BuildSettings& settings = BuildSettings::Get();
  if (!settings.caBundle.empty()) set(curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caBundle.c_str()));
  if (connectTo != nullptr) set(curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo));
  set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  // The connections, TLS sessions and look-ups of this worker's earlier downloads.
  if (CURLSH* share = ThisThreadTransferShare()) set(curl_easy_setopt(curl, CURLOPT_SHARE, share));
  set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs));
  set(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.stallBytesPerSecond));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds));
  if (options.maxBytes != 0) {
    set(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)));
  }
  if (options.readBytes > 0) set(curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, options.readBytes));
  set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody));
  set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t));
  set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  return ok;
}

// Classifies a finished transfer.
FetchError Outcome(CURLcode code, long status, const Transfer& t) {
  if (t.cancelled) return FetchError::kCancelled;
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return FetchError::kTooLarge;
  if (status == 0) return code == CURLE_OK ? FetchError::kStatusUnreadable : FetchError::kSendFailed;
  if (status == 401 || status == 407) return FetchError::kAuthRequired;
  if (!IsSuccessStatus(status)) return FetchError::kBadStatus;
  if (t.noLength) return FetchError::kNoLength;
  if (code != CURLE_OK || t.writeFailed) return FetchError::kBodyBroken;
  return FetchError::kNone;
}

}  // namespace

UrlSplitError SplitDownloadUrl(std::string_view url, DownloadUrl& out) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    out.https = false;
    out.port = 80;
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    out.https = true;
    out.port = 443;
    rest = url.substr(8);
  } else {
    return UrlSplitError::kNoScheme;
  }
  // After the scheme, "host/a/b.png?v=2" splits into "host" and "a/b.png?v=2", while "host/" has
  // an empty object and is refused.
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return out.https ? UrlSplitError::kHttpsNoSlash : UrlSplitError::kHttpNoSlash;
  out.host = std::string(rest.substr(0, slash));
  out.object = std::string(rest.substr(slash + 1));
  if (out.host.empty() || out.object.empty()) return UrlSplitError::kEmptyPart;
  return UrlSplitError::kNone;
}

FetchResult FetchToFile(const std::string& url, const std::u16string& path, const FetchOptions& options) {
  FetchResult result;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = FetchError::kInitFailed;
    return result;
  }
  DownloadUrl parts;
  result.urlError = SplitDownloadUrl(url, parts);
  if (result.urlError != UrlSplitError::kNone) {
    result.error = FetchError::kInvalidUrl;
    return result;
  }
  // The host text is the server name as a whole: a port or user part in it cannot resolve.
  if (!IsHostText(parts.host)) {
    result.error = FetchError::kSendFailed;
    return result;
  }
  std::string target = std::string(parts.https ? "https://" : "http://") + parts.host + ":" +
                       std::to_string(parts.port) + "/" + parts.object;

  curl_slist* list = nullptr;
  for (const std::string& entry : BuildSettings::Get().netConnectTo) {
    curl_slist* next = curl_slist_append(list, entry.c_str());
    if (next != nullptr) list = next;
  }
  std::unique_ptr<curl_slist, SlistDeleter> connectTo(list);

  Transfer t;
  t.curl = curl.get();
  t.options = &options;
  if (!SetOptions(curl.get(), target, parts.https, options, t, connectTo.get())) {
    result.error = FetchError::kOptionRefused;
    return result;
  }

  const std::u16string temporary = TemporaryPath(path);
  const std::string temporaryName = WideToUtf8(temporary);
  t.file = std::fopen(temporaryName.c_str(), "wb");
  if (t.file == nullptr) {
    result.error = FetchError::kFileNotCreated;
    return result;
  }
  std::unique_ptr<char[]> fileBuffer;
  if (options.readBytes > 0) {
    fileBuffer = std::make_unique<char[]>(static_cast<size_t>(options.readBytes));
    std::setvbuf(t.file, fileBuffer.get(), _IOFBF, static_cast<size_t>(options.readBytes));
  }
  CURLcode code = curl_easy_perform(curl.get());
  bool closed = std::fclose(t.file) == 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
  result.curlCode = static_cast<int>(code);
  result.bytes = t.bytes;
  result.length = static_cast<int64_t>(AnnouncedLength(curl.get()));
  result.error = Outcome(code, result.status, t);
  if (result.ok() && options.requireLength && result.length < 0) result.error = FetchError::kNoLength;
  if (result.ok() && !closed) result.error = FetchError::kBodyBroken;
  if (result.ok() && std::rename(temporaryName.c_str(), WideToUtf8(path).c_str()) != 0) {
    result.error = FetchError::kNotSaved;
  }
  if (!result.ok()) std::remove(temporaryName.c_str());
  return result;
}

void LogFetchFailure(const char* source, const char* function, const FetchResult& r, const std::string& url) {
  const char* u = url.c_str();
  const int status = static_cast<int>(r.status);
  const auto line = [&](const char* what) {
    WriteLog(kLogModule, source, __LINE__, 2, "%s, failed for %s m_strLogoUrl = %s", function, what, u);
  };
  switch (r.error) {
    case FetchError::kNone:
      return;
    case FetchError::kInitFailed: return line("hOpen = NULL!");
    case FetchError::kInvalidUrl:
      switch (r.urlError) {
        case UrlSplitError::kHttpsNoSlash: return line("invalid url 2!");
        case UrlSplitError::kHttpNoSlash: return line("invalid url 3!");
        case UrlSplitError::kEmptyPart: return line("invalid url 4!");
        default: return line("invalid url!");
      }
    case FetchError::kOptionRefused: return line("InternetSetOption error!");
    case FetchError::kFileNotCreated: return line("fhDownloadFile = NULL!");
    case FetchError::kSendFailed: return line("HttpSendRequest error!");
    case FetchError::kStatusUnreadable:
    case FetchError::kNoLength: return line("HttpQueryInfo error!");
    case FetchError::kAuthRequired:
      WriteLog(kLogModule, source, __LINE__, 2, "%s, failed for dwStatusCode = %d! m_strLogoUrl = %s", function, status, u);
      return;
    case FetchError::kBadStatus:
      WriteLog(kLogModule, source, __LINE__, 2, "%s, failed for dwStatusCode = %d  222! m_strLogoUrl = %s", function,
               status, u);
      return;
    case FetchError::kBodyBroken:
    case FetchError::kCancelled:
    case FetchError::kTooLarge: return line("InternetReadFile error!");
    case FetchError::kNotSaved: return line("saving the file!");
  }
}
