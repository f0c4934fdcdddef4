// Connection reuse for the transfers of one thread (internal to net/).
//
// Every call of CHttpUtil and FetchToFile still makes its own easy handle and frees it; the
// handles made on one thread share that thread's libcurl share object, which keeps the
// connections left open (keep-alive), the TLS sessions and the name look-ups between calls. So
// the request worker and each download worker reuse a connection to a host they have spoken
// to. The share object is used by its thread alone: libcurl's connection cache must not be
// used by concurrent threads, and a share of one thread needs no lock. It is freed, closing
// the connections it keeps, when the thread ends.
#pragma once

#include <curl/curl.h>

// This thread's share object; null when libcurl could not make one (calls then connect anew).
CURLSH* ThisThreadTransferShare();
