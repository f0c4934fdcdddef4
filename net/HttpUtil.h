// The HTTP client of the REST interface: blocking JSON POST and GET and a multipart file
// upload on libcurl's easy interface. No state between calls: any thread, any time.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// Header name -> value. Lines go out as "name:value" in the map's (byte) order.
using HttpHeaderMap = std::map<std::string, std::string>;

class CHttpUtil {
 public:
  // libcurl's process-wide set-up; called once from start-up before any thread runs a
  // transfer. Safe to call again (later calls do nothing). Returns false when it failed.
  static bool GlobalInit();

  // A reply (or its header block) longer than this ends the transfer as failed.
  static constexpr size_t kMaxReplyBytes = 4u << 20;

  // Appends size * count bytes to *target (a std::string) and takes the whole chunk; refuses
  // it (0, which stops the transfer) when the target would grow past kMaxReplyBytes or the
  // memory runs out.
  static size_t WriteCallback(void* data, size_t size, size_t count, void* target);

  // Results: 0 the transfer completed (whatever the HTTP status), -1 no transfer handle (or,
  // for the upload, an unreadable file), else libcurl's code (CURLE_WRITE_ERROR for a reply
  // over the limit). The reply body is appended to `reply` as received.
  static int HttpPost(const std::string& url, const HttpHeaderMap& headers, const std::string& body,
                      std::string& reply);
  static int HttpGet(const std::string& url, const HttpHeaderMap& headers, std::string& reply);
  // `filePath` is in the locale's charset (UTF-8 here). The file travels as "unnamed.zip".
  static int HttpPostFile(const std::string& url, const HttpHeaderMap& headers, const std::string& filePath,
                          std::string& reply);
};
