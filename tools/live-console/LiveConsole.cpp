/*
 * Runs a small Qt window that talks to one peer over a nanomsg PAIR socket. Start makes the socket
 * and leaves the bind to a timer, so binding, receiving and the script all run inside the Qt event
 * loop. Incoming packets pass from the socket notifier through OnReadable to Act, while buttons,
 * script steps and the reply to "pause" all go through Send into one queue that FlushSends empties
 * in order. Record appends each outcome to the record file when one is named.
 */
#include "tools/live-console/LiveConsole.h"

#include <nanomsg/nn.h>
#include <nanomsg/pair.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace console {
namespace {

// Ids of the texts the console sends (the client only logs them).
int IdOf(const std::string& text) {
  if (text == "live_start") return 102;
  if (text == "live_pause") return 103;
  if (text == "live_stop") return 104;
  if (text == "best_scale") return 107;
  return 0;
}

// The packet format, little-endian: capacity, id, length, the text, 16 zero bytes.
std::string Packet(int32_t id, const std::string& text) {
  const auto length = static_cast<int32_t>(text.size());
  // The text's length fills both the first and the third field. For "live_stop" that is 9, with id
  // 104 between them, and the packet is 12 + 9 + 16 = 37 bytes.
  std::string bytes(12, '\0');
  std::memcpy(&bytes[0], &length, 4);
  std::memcpy(&bytes[4], &id, 4);
  std::memcpy(&bytes[8], &length, 4);
  return bytes + text + std::string(16, '\0');
}

constexpr int kSendRetryMs = 10;
constexpr int kSendTries = 1000;  // 10 s for the client to connect

}  // namespace

LiveConsole::LiveConsole(ConsoleOptions options, std::vector<ScriptStep> script, std::string recordFile)
    : options_(std::move(options)), script_(std::move(script)), recordFile_(std::move(recordFile)) {
  window_.setWindowTitle(QStringLiteral("Olvex Live Console"));
  auto* layout = new QVBoxLayout(&window_);
  // The class's details; the token is never shown.
  layout->addWidget(new QLabel(QStringLiteral("会议号：") + QString::fromStdString(options_.meetingId)));
  layout->addWidget(new QLabel(QStringLiteral("域名：") + QString::fromStdString(options_.domain)));
  state_ = new QLabel(QStringLiteral("未开始"));
  state_->setObjectName(QStringLiteral("state"));
  layout->addWidget(state_);
  auto* buttons = new QHBoxLayout;
  const std::pair<const char*, QString> actions[] = {{"live_start", QStringLiteral("开始直播")},
                                                     {"live_pause", QStringLiteral("暂停直播")},
                                                     {"live_stop", QStringLiteral("停止直播")},
                                                     {"best_scale", QStringLiteral("最佳比例")}};
  for (const auto& [text, label] : actions) {
    auto* button = new QPushButton(label);
    button->setObjectName(QString::fromLatin1(text));
    const std::string sent = text;
    QObject::connect(button, &QPushButton::clicked, [this, sent] { Send(sent); });
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  sendRetry_.setInterval(kSendRetryMs);
  QObject::connect(&sendRetry_, &QTimer::timeout, [this] { FlushSends(); });
}

LiveConsole::~LiveConsole() {
  // The notifier watches a descriptor that belongs to the socket, so it must go before the socket
  // is closed.
  readable_.reset();
  if (socket_ >= 0) nn_close(socket_);
}

void LiveConsole::Record(const std::string& line) {
  if (recordFile_.empty()) return;
  // Opened and closed on every call, so a line is in the file as soon as Record returns and a
  // reader can poll for it.
  std::ofstream out(recordFile_, std::ios::app);
  out << line << '\n';
}

bool LiveConsole::Start(int bindDelayMs) {
  socket_ = nn_socket(AF_SP, NN_PAIR);
  if (socket_ < 0) return false;
  if (options_.showAfterStart) {
    window_.show();
    Record("shown");
  }
  // Even a delay of 0 waits for the event loop, which lets Bind end the program through
  // QApplication::exit.
  QTimer::singleShot(bindDelayMs, [this] { Bind(); });
  return true;
}

void LiveConsole::Bind() {
  if (nn_bind(socket_, options_.ipcName.c_str()) < 0) {
    Record(std::string("bind-failed ") + nn_strerror(nn_errno()));
    QApplication::exit(4);
    return;
  }
  Record("bound " + options_.ipcName);
  int fd = -1;
  size_t size = sizeof fd;
  // NN_RCVFD gives a descriptor that only signals waiting messages; the data itself must be taken
  // with nn_recv.
  if (nn_getsockopt(socket_, NN_SOL_SOCKET, NN_RCVFD, &fd, &size) == 0) {
    readable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
  }
  RunScript(0);
}

void LiveConsole::RunScript(std::size_t step) {
  if (step >= script_.size()) return;
  // Each step sets the timer for the next one, so delays add up: steps of 100 and 200 ms send at
  // about 100 and 300 ms after the bind.
  QTimer::singleShot(script_[step].delayMs, [this, step] {
    Send(script_[step].text);
    RunScript(step + 1);
  });
}

void LiveConsole::OnReadable() {
  for (;;) {
    void* message = nullptr;
    const int size = nn_recv(socket_, &message, NN_MSG, NN_DONTWAIT);
    if (size < 0) return;  // nothing more waiting
    int32_t id = 0;
    // Stays -1 for a message shorter than the header, which then fails the range check below.
    int32_t length = -1;
    if (size >= 12) {
      std::memcpy(&id, static_cast<const char*>(message) + 4, 4);
      std::memcpy(&length, static_cast<const char*>(message) + 8, 4);
    }
    std::string text;
    // The claimed length must fit the bytes received: length 9 needs at least 21, so a 20-byte
    // message yields no text. The trailing zeros are not required here.
    if (length >= 0 && length <= 1024 && static_cast<size_t>(size) >= 12u + static_cast<size_t>(length)) {
      text.assign(static_cast<const char*>(message) + 12, static_cast<size_t>(length));
    }
    // With NN_MSG nanomsg allocates the buffer and the caller must free it; the text is already
    // copied.
    nn_freemsg(message);
    if (text.empty()) continue;
    Record("received " + std::to_string(id) + " " + text);
    Act(id, text);
  }
}

void LiveConsole::Act(int, const std::string& text) {
  if (text == "show") {
    window_.show();
    window_.raise();
    window_.activateWindow();
    Record("shown");
  } else if (text == "pause") {
    SetState(QStringLiteral("已暂停"));
    Send("live_pause");
  } else if (text == "quit") {
    Record("quit");
    QApplication::exit(0);
  }
  // "test" only probes the connection.
}

void LiveConsole::SetState(const QString& state) { state_->setText(state); }

void LiveConsole::Send(const std::string& text) {
  // The label changes when the text is queued, not when it is delivered; "best_scale" leaves it
  // alone.
  if (text == "live_start") SetState(QStringLiteral("直播中"));
  if (text == "live_pause") SetState(QStringLiteral("已暂停"));
  if (text == "live_stop") SetState(QStringLiteral("已停止"));
  pending_.emplace_back(text, kSendTries);
  FlushSends();
}

void LiveConsole::FlushSends() {
  while (!pending_.empty()) {
    // References into the queue's front, so the count survives between calls, and Record must use
    // the text before pop_front destroys it.
    auto& [text, triesLeft] = pending_.front();
    const std::string packet = Packet(IdOf(text), text);
    // NN_DONTWAIT makes the send fail at once when no peer can take it, instead of freezing the
    // window.
    if (socket_ >= 0 && nn_send(socket_, packet.data(), packet.size(), NN_DONTWAIT) >= 0) {
      Record("sent " + text);
      pending_.pop_front();
      continue;
    }
    // Only the front entry uses up tries; when it is dropped, the next one is attempted at once
    // with its own count.
    if (--triesLeft <= 0) {
      Record("send-failed " + text);
      pending_.pop_front();
      continue;
    }
    if (!sendRetry_.isActive()) sendRetry_.start();
    return;
  }
  sendRetry_.stop();
}

}  // namespace console
