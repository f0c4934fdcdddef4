/*
 * Reports the state of windows and controls as JSON to a client on a Unix stream socket. A socket
 * notifier wakes the handler from the UI thread's event loop. The handler accepts one connection,
 * reads a line, lets the request parser build the document and writes it back compactly. All of
 * this happens inside one callback, so the interface stands still until the reply is out. Between
 * connections only the listening descriptor lives on, captured by the notifier's callback.
 */
#include "platform/toolkit/TestQuery.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/EditUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/TabLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/WindowRegistry.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

QJsonArray RectJson(const RECT& r) { return QJsonArray{r.left, r.top, r.right, r.bottom}; }

QJsonArray Windows() {
  QJsonArray out;
  for (const WindowInfo& w : ListWindows()) {
    RECT rc{};
    // The result is not checked: for a handle without a widget rc keeps its empty initial value
    // and the window is still listed.
    GetWindowRect(w.handle, rc);
    out.append(QJsonObject{{"handle", static_cast<qint64>(w.handle)},
                           {"class", ToQt(w.className)},
                           {"title", ToQt(w.title)},
                           {"owner", static_cast<qint64>(w.owner)},
                           {"child", w.child},
                           {"visible", IsWindowVisible(w.handle)},
                           {"rect", RectJson(rc)}});
  }
  // Message boxes are not registered windows, but they are what the user reads.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box == nullptr || !box->isVisible()) continue;
    const QRect g = box->frameGeometry();
    // The edges are summed because QRect::right() is left + width - 1. With left 100 and width 300
    // this gives 400, an exclusive edge like those in the RECTs of the other entries.
    out.append(QJsonObject{{"class", "#box"},
                           {"title", box->windowTitle()},
                           {"text", box->text()},
                           {"visible", true},
                           {"rect", QJsonArray{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}}});
  }
  return out;
}

QJsonObject ControlJson(HWND window, CControlUI* c) {
  QJsonObject o{{"class", ToQt(c->GetClass())},
                {"name", ToQt(c->GetName())},
                {"visible", c->IsVisibleOnScreen()},
                {"enabled", c->IsEnabled()},
                {"focused", c->IsFocused()}};
  bool password = false;
  if (auto* e = dynamic_cast<CEditUI*>(c)) password = e->IsPasswordMode();
  if (auto* e = dynamic_cast<CRichEditUI*>(c)) password = e->IsPasswordMode();
  const std::u16string text = c->GetText();
  // A five-letter password yields "length": 5 and no "text" key. The size counts UTF-16 units, so
  // a character outside the basic plane counts as two.
  if (password) o["length"] = static_cast<int>(text.size());
  else o["text"] = ToQt(text);
  if (auto* opt = dynamic_cast<COptionUI*>(c)) o["selected"] = opt->IsSelected();
  if (auto* tab = dynamic_cast<CTabLayoutUI*>(c)) o["cursel"] = tab->GetCurSel();
  if (auto* box = dynamic_cast<CContainerUI*>(c)) o["count"] = box->GetCount();
  RECT r = c->GetPos();
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  // GetPos is taken as client coordinates of the window, so both corners are mapped to the screen,
  // matching the rectangles that "windows" reports.
  ClientToScreen(window, tl);
  ClientToScreen(window, br);
  o["rect"] = RectJson(RECT{tl.x, tl.y, br.x, br.y});
  return o;
}

// Walks the tree depth first, a container before its items. The children are visited even when the
// container itself does not match, so a named control inside unnamed layouts is found. The match
// is case-sensitive.
void CollectControls(HWND window, CControlUI* c, const QString& part, QJsonArray& out) {
  if (c == nullptr) return;
  const QString name = ToQt(c->GetName());
  if (part == "*" || (!name.isEmpty() && name.contains(part))) out.append(ControlJson(window, c));
  if (auto* box = dynamic_cast<CContainerUI*>(c))
    for (int i = 0; i < box->GetCount(); ++i) CollectControls(window, box->GetItemAt(i), part, out);
}

QJsonDocument Answer(const QString& line) {
  const QString command = line.section(' ', 0, 0);
  if (command == "windows") return QJsonDocument(Windows());
  if (command == "controls") {
    const HWND window = static_cast<HWND>(line.section(' ', 1, 1).toLongLong());
    // Takes everything after the second space, so the part may itself contain spaces: "controls 12
    // my list" looks for "my list".
    const QString part = line.section(' ', 2);
    // Registered windows without a toolkit object have no control tree to walk and get the same
    // error as an unknown handle.
    WindowImplBase* object = IsWindow(window) ? NativeObject(window) : nullptr;
    if (object == nullptr) return QJsonDocument(QJsonObject{{"error", "no such window"}});
    QJsonArray out;
    CollectControls(window, object->GetPaintManager().GetRoot(), part, out);
    return QJsonDocument(out);
  }
  return QJsonDocument(QJsonObject{{"error", "unknown request"}});
}

void Serve(int listener) {
  const int fd = accept(listener, nullptr, nullptr);
  if (fd < 0) return;
  timeval tv{1, 0};  // the test writes its line at once; never hang the UI thread on it
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  QByteArray line;
  char buf[512];
  // Stops at a newline, at the end of input, on a timeout or once 4096 bytes are in. The size is
  // tested before each read, so the last one may go past that limit.
  while (!line.contains('\n') && line.size() < 4096) {
    const ssize_t n = read(fd, buf, sizeof(buf));
    if (n <= 0) break;
    line.append(buf, static_cast<qsizetype>(n));
  }
  QByteArray reply = Answer(QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed()).toJson(QJsonDocument::Compact);
  reply.append('\n');
  // A stream socket may take only part of the reply, so each write continues where the last one
  // ended.
  for (qsizetype done = 0; done < reply.size();) {
    const ssize_t n = write(fd, reply.constData() + done, static_cast<size_t>(reply.size() - done));
    if (n <= 0) break;
    done += n;
  }
  close(fd);
}

}  // namespace

bool StartTestQuery(const std::string& socketPath) {
  sockaddr_un addr{};
  // The path must leave room for its terminating zero, which the copy below includes.
  if (socketPath.empty() || socketPath.size() >= sizeof(addr.sun_path)) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file left by an earlier run would make bind fail with "address in use".
  unlink(socketPath.c_str());
  // The mask applies when bind creates the file, so group and others never get access, not even
  // briefly. It is process-wide and therefore restored before the result is looked at.
  const mode_t old = umask(0077);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && listen(fd, 8) == 0;
  umask(old);
  if (!bound) {
    close(fd);
    return false;
  }
  // The application object owns the notifier, so it must exist by now.
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [fd] { Serve(fd); });
  return true;
}

}  // namespace platform
