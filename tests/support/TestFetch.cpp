/*
 * Runs one blocking libcurl transfer per call: the options go onto a fresh easy handle, a shared
 * append callback gathers body and header bytes into the result, and the handle and lists are
 * freed before returning.
 */
#include "tests/support/TestFetch.h"

namespace olvex::test {
namespace {

// A return value other than size * count would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

FetchResult Fetch(const std::string& url, const FetchOptions& o) {
  FetchResult out;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    out.rc = CURLE_FAILED_INIT;
    return out;
  }
  curl_slist* headers = nullptr;
  for (const auto& l : o.headerLines) headers = curl_slist_append(headers, l.c_str());
  curl_slist* connect = nullptr;
  for (const auto& c : o.connectTo) connect = curl_slist_append(connect, c.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (!o.ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o.ca.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connect);
  if (o.mime) {
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, o.mime);
  } else if (o.body) {
    // libcurl keeps this pointer without copying, so the caller's body must live until perform
    // returns. The explicit size lets bytes after a NUL be sent.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, o.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(o.body->size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.head);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  out.rc = curl_easy_perform(curl);
  // Stays 0 when no response arrived; rc tells why.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  curl_slist_free_all(headers);
  curl_slist_free_all(connect);
  curl_easy_cleanup(curl);
  return out;
}

}  // namespace olvex::test
