// A TCP proxy on loopback that adds a fixed one-way delay, so that a benchmark on one machine
// pays the round trips of a real network: every byte reaches the other side `delay` after the
// proxy read it, in order, in both directions. A new connection also pays the round trip of
// TCP's handshake, which loopback completes at once: nothing from the client is passed on
// before 3 x delay after the accept (SYN, SYN-ACK, then the first data's own way).
//
// Usage: bench_delay_proxy TARGET_PORT DELAY_MS
// Listens on a free port of 127.0.0.1, prints "port N" on stdout once listening and forwards
// every connection to 127.0.0.1:TARGET_PORT until it is killed. One thread, epoll, no spinning:
// the wait ends at the next due delivery or when a socket is ready.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one socket, due on the other one.
struct Chunk {
  Clock::time_point due;
  std::string bytes;  // empty: the sender closed its side (pass the end on)
};

struct Connection;

// One direction of a connection: what was read from `from` waits here for `to`.
struct Direction {
  int from = -1;
  int to = -1;
  std::deque<Chunk> pending;
  size_t written = 0;          // bytes of pending.front() already written
  bool readClosed = false;     // `from` has ended its side
  bool shutDown = false;       // the end has been passed on to `to`
  bool hungUp = false;         // `from` is closed both ways: no longer watched
  Clock::time_point notBefore; // the handshake's round trip, for the client's direction
};

struct Connection {
  Direction up;    // client -> server
  Direction down;  // server -> client
  bool dead = false;
};

int g_epoll = -1;
std::chrono::milliseconds g_delay{0};
std::map<int, std::shared_ptr<Connection>> g_bySocket;

void Fail(const char* what) {
  std::fprintf(stderr, "bench_delay_proxy: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

void SetNonBlockingNoDelay(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void Watch(int fd, uint32_t events, int op) {
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  epoll_ctl(g_epoll, op, fd, &ev);
}

void Close(Connection& c) {
  if (c.dead) return;
  c.dead = true;
  for (int fd : {c.up.from, c.down.from}) {
    epoll_ctl(g_epoll, EPOLL_CTL_DEL, fd, nullptr);
    g_bySocket.erase(fd);
    close(fd);
  }
}

// Reads what is there; it becomes due after the delay.
void ReadSide(Connection& c, Direction& d) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(d.from, buffer, sizeof buffer);
    if (n > 0) {
      Clock::time_point due = Clock::now() + g_delay;
      if (due < d.notBefore) due = d.notBefore;
      d.pending.push_back({due, std::string(buffer, static_cast<size_t>(n))});
      continue;
    }
    if (n == 0) {
      d.readClosed = true;
      d.pending.push_back({Clock::now() + g_delay, std::string()});
      epoll_event ev{};
      ev.events = 0;
      ev.data.fd = d.from;
      epoll_ctl(g_epoll, EPOLL_CTL_MOD, d.from, &ev);  // nothing more to read; keep it for writes
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    Close(c);  // reset or other error: both sides go
    return;
  }
}

// Writes the chunks that are due; returns false when `to` cannot take more now.
bool Deliver(Connection& c, Direction& d, Clock::time_point now) {
  while (!d.pending.empty() && d.pending.front().due <= now) {
    Chunk& chunk = d.pending.front();
    if (chunk.bytes.empty()) {
      shutdown(d.to, SHUT_WR);
      d.shutDown = true;
      d.pending.pop_front();
      continue;
    }
    const ssize_t n = write(d.to, chunk.bytes.data() + d.written, chunk.bytes.size() - d.written);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
      Close(c);
      return true;
    }
    d.written += static_cast<size_t>(n);
    if (d.written == chunk.bytes.size()) {
      d.pending.pop_front();
      d.written = 0;
    }
  }
  return true;
}

// Read interest while the side is open, write interest while a due chunk waits for room.
void UpdateInterest(const Connection& c, int fd) {
  const Direction& reading = c.up.from == fd ? c.up : c.down;
  const Direction& writing = c.up.to == fd ? c.up : c.down;
  if (reading.hungUp) return;
  uint32_t events = 0;
  if (!reading.readClosed) events |= EPOLLIN;
  if (!writing.pending.empty() && writing.pending.front().due <= Clock::now()) events |= EPOLLOUT;
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  epoll_ctl(g_epoll, EPOLL_CTL_MOD, fd, &ev);
}

void Accept(int listener, int targetPort) {
  for (;;) {
    const int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(targetPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect on loopback returns at once; the handshake's delay is added below.
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      close(client);
      if (server >= 0) close(server);
      continue;
    }
    SetNonBlockingNoDelay(client);
    SetNonBlockingNoDelay(server);
    auto c = std::make_shared<Connection>();
    c->up.from = client;
    c->up.to = server;
    c->up.notBefore = Clock::now() + 3 * g_delay;
    c->down.from = server;
    c->down.to = client;
    c->down.notBefore = Clock::now();
    g_bySocket[client] = c;
    g_bySocket[server] = c;
    Watch(client, EPOLLIN, EPOLL_CTL_ADD);
    Watch(server, EPOLLIN, EPOLL_CTL_ADD);
  }
}

// Delivers whatever is due everywhere; returns the wait until the next due chunk (-1: none).
int DeliverAll() {
  const Clock::time_point now = Clock::now();
  Clock::time_point next = Clock::time_point::max();
  std::map<Connection*, std::shared_ptr<Connection>> seen;
  for (auto& [fd, c] : g_bySocket) seen[c.get()] = c;
  for (auto& [raw, c] : seen) {
    for (Direction* d : {&c->up, &c->down}) {
      if (c->dead) break;
      Deliver(*c, *d, now);
    }
    if (c->dead) continue;
    // Both sides ended and everything passed on: the connection is over.
    if (c->up.shutDown && c->down.shutDown) {
      Close(*c);
      continue;
    }
    UpdateInterest(*c, c->up.from);
    UpdateInterest(*c, c->down.from);
    for (Direction* d : {&c->up, &c->down}) {
      if (!d->pending.empty() && d->pending.front().due > now && d->pending.front().due < next)
        next = d->pending.front().due;
    }
  }
  if (next == Clock::time_point::max()) return -1;
  const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - now).count();
  return static_cast<int>((wait + 999) / 1000);  // round up: never wake before the chunk is due
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_delay_proxy TARGET_PORT DELAY_MS\n");
    return 2;
  }
  const int targetPort = std::atoi(argv[1]);
  g_delay = std::chrono::milliseconds(std::atoi(argv[2]));
  signal(SIGPIPE, SIG_IGN);

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) Fail("socket");
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind");
  if (listen(listener, 128) != 0) Fail("listen");
  socklen_t length = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);

  g_epoll = epoll_create1(EPOLL_CLOEXEC);
  if (g_epoll < 0) Fail("epoll_create1");
  Watch(listener, EPOLLIN, EPOLL_CTL_ADD);
  std::printf("port %d\n", ntohs(addr.sin_port));
  std::fflush(stdout);

  epoll_event events[64];
  for (;;) {
    const int timeout = DeliverAll();
    const int n = epoll_wait(g_epoll, events, 64, timeout);
    if (n < 0 && errno != EINTR) Fail("epoll_wait");
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listener) {
        Accept(listener, targetPort);
        continue;
      }
      auto it = g_bySocket.find(fd);
      if (it == g_bySocket.end()) continue;
      std::shared_ptr<Connection> c = it->second;
      Direction& d = c->up.from == fd ? c->up : c->down;
      if (events[i].events & EPOLLERR) {
        Close(*c);
      } else if (!d.readClosed && (events[i].events & (EPOLLIN | EPOLLHUP))) {
        ReadSide(*c, d);
      } else if (events[i].events & EPOLLHUP) {
        // Ended both ways (its end read, ours passed on): nothing more can happen on it, and a
        // level-triggered hang-up would wake the loop for ever. The other side may still owe.
        d.hungUp = true;
        epoll_ctl(g_epoll, EPOLL_CTL_DEL, fd, nullptr);
      }
      // EPOLLOUT: DeliverAll at the top of the loop writes what waited for room.
    }
  }
}
