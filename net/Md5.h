// MD5 digest (RFC 1321) of one message: Update as often as needed, Final once, then read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

class CMd5 {
 public:
  CMd5();
  ~CMd5();
  CMd5(const CMd5&) = delete;
  CMd5& operator=(const CMd5&) = delete;

  void Update(const void* bytes, size_t length);
  void Update(std::string_view text) { Update(text.data(), text.size()); }
  // Completes the digest; does nothing the second time.
  void Final();
  // 32 lowercase hexadecimal digits once finalised; empty before.
  std::string HexDigest() const;
  std::string ToString() const { return HexDigest(); }

 private:
  bool m_bFinalised = false;
  bool m_bFailed = false;  // the digest engine refused: the result stays empty
  evp_md_ctx_st* m_ctx = nullptr;
  uint8_t m_digest[16] = {};
};
