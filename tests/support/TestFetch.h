// A plain libcurl exchange for tests that talk to the local back end without the program's
// transport (self-tests, benchmarks' reference figures).
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <vector>

namespace olvex::test {

struct FetchOptions {
  std::string ca;                         // CA bundle; empty: the system's store
  std::vector<std::string> headerLines;   // sent as given ("Name:value")
  std::optional<std::string> body;        // set: POST with these bytes
  curl_mime* mime = nullptr;              // set: multipart POST
  std::vector<std::string> connectTo;     // CURLOPT_CONNECT_TO entries
  long timeoutMs = 10000;
};

struct FetchResult {
  CURLcode rc = CURLE_OK;
  long status = 0;
  std::string body;
  std::string head;  // response header bytes
};

FetchResult Fetch(const std::string& url, const FetchOptions& options);

}  // namespace olvex::test
