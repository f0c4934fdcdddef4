/*
 * Runs each keyring job on the worker's thread, where it builds a result record and posts that
 * record to the window that asked. Strings that hold a plain password are overwritten as their
 * owner is destroyed.
 */
#include "lobby/KeyringQueue.h"

#include <openssl/crypto.h>

namespace lobby {

namespace {

// OPENSSL_cleanse, because a compiler may drop a plain memset on a string that is about to die.
void Wipe(std::u16string& text) { OPENSSL_cleanse(text.data(), text.size() * sizeof(char16_t)); }

// If the lambda is not run, the record still belongs to this function and is freed on return.
template <class Record>
void PostBack(platform::HWND window, unsigned message, std::unique_ptr<Record> record) {
  netqueue::PostIfQueueAlive([&] { return platform::PostRecord(window, message, std::move(record)); });
}

}  // namespace

bool QueueKeyringJob(std::unique_ptr<IKeyringJob> job) {
  auto* queue = CKeyringQueue::Peek();
  return queue != nullptr && queue->QueueRequest(std::move(job));
}

OpenedPassword::~OpenedPassword() { Wipe(text); }

void UnprotectPasswordJob::Act() {
  auto record = std::make_unique<OpenedPassword>();
  record->text = PasswordVault(m_store).Unprotect(m_blob);
  PostBack(m_window, m_message, std::move(record));
}

ProtectPasswordJob::~ProtectPasswordJob() { Wipe(m_password); }

void ProtectPasswordJob::Act() {
  auto record = std::make_unique<ProtectedPassword>();
  record->blob = PasswordVault(m_store).Protect(m_password);
  PostBack(m_window, m_message, std::move(record));
}

}  // namespace lobby
