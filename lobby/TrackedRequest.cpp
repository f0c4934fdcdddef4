/*
 * Frees the wrapped request before the end message is posted; a null request still produces both
 * messages.
 */
#include "lobby/TrackedRequest.h"

void TrackedRequest::Post(unsigned message) const {
  netqueue::PostIfQueueAlive([&] { return platform::PostMessage(m_window, message, static_cast<platform::WPARAM>(m_tag), 0); });
}

void TrackedRequest::Act() {
  Post(m_started);
  if (m_request) m_request->Act();
  m_request.reset();
  Post(m_ended);
}
