/*
 * Computes the digest through OpenSSL; a failure at any step sticks in m_bFailed, and HexDigest
 * then gives empty text, as it does before Final.
 */
#include "net/Md5.h"

#include <openssl/evp.h>

CMd5::CMd5() : m_ctx(EVP_MD_CTX_new()) {
  m_bFailed = m_ctx == nullptr || EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr) != 1;
}

CMd5::~CMd5() { EVP_MD_CTX_free(m_ctx); }

void CMd5::Update(const void* bytes, size_t length) {
  if (m_bFinalised || m_bFailed || length == 0) return;
  if (EVP_DigestUpdate(m_ctx, bytes, length) != 1) m_bFailed = true;
}

void CMd5::Final() {
  if (m_bFinalised) return;
  // Set before the engine runs, so a repeated call cannot finish the context twice.
  m_bFinalised = true;
  unsigned int size = 0;
  if (m_bFailed || EVP_DigestFinal_ex(m_ctx, m_digest, &size) != 1 || size != sizeof(m_digest)) {
    m_bFailed = true;
  }
}

std::string CMd5::HexDigest() const {
  if (!m_bFinalised || m_bFailed) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (uint8_t b : m_digest) {
    // High half first: 0x3f gives "3f".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}
