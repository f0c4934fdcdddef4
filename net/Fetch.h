// Fetching one URL into a file: the picture downloads and the installer download.
//
// URL rules: the URL must start with "http://" (port 80) or "https://" (port 443); the host runs
// to the next "/", and the object name (query included) is the rest after it. A port written
// in the URL is not recognised, so such a host never resolves. Redirects are followed, but an
// HTTPS download never continues over plain HTTP. Only 200 and 206 succeed (401 and 407 fail:
// there is no credentials dialog). The body goes to a temporary file beside the target, which
// is renamed over the target only when the whole body arrived; otherwise no file is left.
// Downloads on one thread reuse that thread's connections (TransferShare.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct DownloadUrl {
  bool https = false;
  int port = 0;
  std::string host;
  std::string object;  // without the leading "/"
};

enum class UrlSplitError {
  kNone,
  kNoScheme,      // neither "http://" nor "https://" at the start
  kHttpsNoSlash,  // "https://host" with no "/" after the host
  kHttpNoSlash,   // "http://host" with no "/" after the host
  kEmptyPart,     // empty host or empty object name
};

UrlSplitError SplitDownloadUrl(std::string_view url, DownloadUrl& out);

struct FetchOptions {
  // Called as bytes arrive: received so far, and the total size (0 while unknown).
  std::function<void(uint64_t received, uint64_t total)> progress;
  // Set by another thread to stop the download; checked before every write.
  const std::atomic<bool>* cancel = nullptr;
  uint64_t maxBytes = 0;          // a larger body fails; 0 = no limit
  long connectTimeoutMs = 1000;
  long totalTimeoutMs = 0;        // the whole download, connection included; 0 = no limit
  long stallSeconds = 15;         // failure when slower than stallBytesPerSecond for this long
  long stallBytesPerSecond = 1;
  // A success answer must announce its body size (Content-Length); a chunked one fails.
  bool requireLength = false;
  // Bytes taken from the connection per read and written to the file at once (0: the
  // library's default); a large download reads in big pieces.
  long readBytes = 0;
};

enum class FetchError {
  kNone,
  kInitFailed,        // no transfer handle
  kInvalidUrl,        // see FetchResult::urlError
  kOptionRefused,     // the library refused an option
  kFileNotCreated,    // the temporary file could not be made
  kSendFailed,        // no answer (name, connection, TLS, time-out, unusable host)
  kStatusUnreadable,  // no status could be read
  kAuthRequired,      // 401 or 407
  kBadStatus,         // any status other than 200, 206, 401, 407
  kBodyBroken,        // the body broke off, stalled, or could not be written
  kCancelled,
  kTooLarge,
  kNotSaved,          // the finished file could not be put in place
  kNoLength,          // requireLength, and the answer announced no size
};

struct FetchResult {
  FetchError error = FetchError::kNone;
  UrlSplitError urlError = UrlSplitError::kNone;
  long status = 0;     // HTTP status, 0 when none arrived
  int curlCode = 0;    // libcurl's result
  uint64_t bytes = 0;  // body bytes saved
  int64_t length = -1;  // the announced body size (Content-Length), -1 when none
  bool ok() const { return error == FetchError::kNone; }
};

// Blocking; any thread. User agent "olvex_meeting". `path` is the target file (UTF-16).
// Cancelling aborts the transfer within a second, also while the server sends nothing.
FetchResult FetchToFile(const std::string& url, const std::u16string& path, const FetchOptions& options = {});

// Writes the download's failure line (level 2): "<function>, failed for ...! m_strLogoUrl = <url>",
// the texts the picture and installer downloads share. Nothing for a success.
void LogFetchFailure(const char* source, const char* function, const FetchResult& r, const std::string& url);
