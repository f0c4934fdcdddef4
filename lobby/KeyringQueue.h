// The keyring's own worker. A keyring call can wait for a long time (a locked keyring asks the
// user to unlock it), so the login window never makes one on the UI thread: it queues a job
// here and the job posts its result back. One worker, in order, ended like the other queues
// (net/ThreadPool.h: a bounded wait, then a worker still inside a call is left to finish).
#pragma once

#include <memory>
#include <string>

#include "app/Singleton.h"
#include "lobby/PasswordVault.h"
#include "net/ThreadPool.h"
#include "platform/toolkit/WindowMessage.h"

namespace lobby {

// A job is run like a request (one worker, in order), on a queue of its own: a keyring that
// waits for the user must not hold the requests up.
using IKeyringJob = IRequestBase;
class KeyringThreadPool : public HttpRequestThreadPool {};
using CKeyringQueue = Singleton<CThreadPool<KeyringThreadPool>>;

// False (and the job destroyed) when there is no keyring queue or it has ended.
bool QueueKeyringJob(std::unique_ptr<IKeyringJob> job);

// The remembered password, opened: posted with the unprotect job's message. Wiped when freed.
struct OpenedPassword {
  std::u16string text;
  ~OpenedPassword();
};

// The blob to store for a password: posted with the protect job's message (empty when no
// keyring could be reached: then nothing is remembered).
struct ProtectedPassword {
  std::string blob;
};

// Opens a stored blob with the key store's key and posts an OpenedPassword to `window`.
class UnprotectPasswordJob : public IKeyringJob {
 public:
  UnprotectPasswordJob(IKeyStore& store, std::string blob, platform::HWND window, unsigned message)
      : m_store(store), m_blob(std::move(blob)), m_window(window), m_message(message) {}
  void Act() override;

 private:
  IKeyStore& m_store;
  std::string m_blob;
  platform::HWND m_window;
  unsigned m_message;
};

// Protects a password (making the key on first use) and posts a ProtectedPassword to `window`.
class ProtectPasswordJob : public IKeyringJob {
 public:
  ProtectPasswordJob(IKeyStore& store, std::u16string password, platform::HWND window, unsigned message)
      : m_store(store), m_password(std::move(password)), m_window(window), m_message(message) {}
  ~ProtectPasswordJob() override;
  void Act() override;

 private:
  IKeyStore& m_store;
  std::u16string m_password;
  platform::HWND m_window;
  unsigned m_message;
};

}  // namespace lobby
