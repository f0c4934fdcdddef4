// What the request implementations share (not for use outside net/).
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/Log.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/WindowMessage.h"

namespace netreq {

inline constexpr const char* kSource = "HttpRequst";
inline constexpr const char* kUserAgent = "OlvexPCClient";

// Finds the receiver by its window class and posts the record; never creates a window. The
// record is destroyed when there is no such window or the worker's queue was given up.
template <class T>
bool PostToWindow(std::u16string_view windowClass, unsigned message, std::unique_ptr<T> record) {
  return netqueue::PostIfQueueAlive([&] {
    platform::HWND window = platform::FindWindowByClass(windowClass);
    return window != 0 && platform::PostRecord(window, message, std::move(record));
  });
}

// The same with no record (wParam 0).
inline bool PostToWindow(std::u16string_view windowClass, unsigned message) {
  return netqueue::PostIfQueueAlive([&] {
    platform::HWND window = platform::FindWindowByClass(windowClass);
    return window != 0 && platform::PostMessage(window, message, 0, 0);
  });
}

// A compact JSON body.
class JsonBody {
 public:
  JsonBody() : m_writer(m_buffer) {}
  void StartObject() { m_writer.StartObject(); }
  void EndObject() { m_writer.EndObject(); }
  void Int(int value) { m_writer.Int(value); }
  void Uint(unsigned value) { m_writer.Uint(value); }
  void Key(std::string_view k) { m_writer.Key(k.data(), static_cast<rapidjson::SizeType>(k.size())); }
  void String(std::string_view s) { m_writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
  std::string Text() const { return std::string(m_buffer.GetString(), m_buffer.GetSize()); }

 private:
  rapidjson::StringBuffer m_buffer;
  rapidjson::Writer<rapidjson::StringBuffer> m_writer;
};

}  // namespace netreq

#define NET_LOG(...) WriteLog(kLogModule, netreq::kSource, __LINE__, 4, __VA_ARGS__)
