#include "net/TransferShare.h"

#include <curl/curl.h>

#include <initializer_list>

namespace {

class ThreadShare {
 public:
  ThreadShare() : m_share(curl_share_init()) {
    if (m_share == nullptr) return;
    for (curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
      curl_share_setopt(m_share, CURLSHOPT_SHARE, data);  // a part refused is just not shared
    }
  }
  ~ThreadShare() {
    // Every easy handle of this thread is freed by the call that made it, so none still uses
    // the share here.
    if (m_share != nullptr) curl_share_cleanup(m_share);
  }
  ThreadShare(const ThreadShare&) = delete;
  ThreadShare& operator=(const ThreadShare&) = delete;
  CURLSH* get() const { return m_share; }

 private:
  CURLSH* m_share;
};

}  // namespace

CURLSH* ThisThreadTransferShare() {
  thread_local ThreadShare share;
  return share.get();
}
