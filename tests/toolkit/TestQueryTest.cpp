// The tests' read-only view over the program's socket (test builds only): the windows with their
// class, visibility and screen rectangle, a window's controls with their state, and a password
// field that gives its length, never its text.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>

#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/TestQuery.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

// Asks the running program questions over its local socket, as an outside client would, and
// searches the text of the replies. The fixture opens a visible window and starts the query
// service on a socket in a temporary directory. Each query runs this blocking client on a second
// thread while the test's own thread turns the event loop that produces the answer. A failed
// connection gives an empty reply.
std::string Ask(const std::string& path, const std::string& line) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed and one byte is held back, so the path stays terminated; a longer path
  // would be cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
    char buf[4096];
    // Reads until the other side closes the connection, which is what marks the end of a reply.
    for (ssize_t n; (n = read(fd, buf, sizeof(buf))) > 0;) reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

class TestQueryTest : public olvex::test::ToolkitTest {
 protected:
  TestQueryTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_NE(w.Create(0, u"", WS_VISIBLE, 0, 40, 50, 300, 320), 0u);
    w.GetPaintManager().UpdateLayout();
    socket_ = dir.path() + "/q";
    ASSERT_TRUE(StartTestQuery(socket_));
  }
  void TearDown() override {
    DestroyWindow(w.GetHWND());
    ToolkitTest::TearDown();
  }
  // The answer comes on the UI thread, so the loop turns while a thread asks.
  std::string Query(const std::string& line) {
    // The async policy is needed: a deferred call would never report ready below.
    auto answer = std::async(std::launch::async, [&] { return Ask(socket_, line + "\n"); });
    EXPECT_TRUE(olvex::test::PumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }
  olvex::test::TempDir dir;
  olvex::test::RecordingWindow w;
  std::string socket_;
};

TEST_F(TestQueryTest, ListsWindowsAndControlsAndMasksPasswords) {
  struct stat st {};
  ASSERT_EQ(stat(socket_.c_str(), &st), 0);
  // Masks the group and other bits: 0600 leaves 0, while 0644 would leave 044.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's only";

  const std::string windows = Query("windows");
  EXPECT_NE(windows.find("\"class\":\"RecordingWnd\""), std::string::npos) << windows;
  EXPECT_NE(windows.find("\"handle\":" + std::to_string(w.GetHWND())), std::string::npos) << windows;
  EXPECT_NE(windows.find("\"visible\":true"), std::string::npos) << windows;

  w.FindControlAs<CRichEditUI>(u"phone.richedit")->SetText(u"13800138000");
  w.FindControlAs<CRichEditUI>(u"pwd.richedit")->SetText(u"Olvex#2024");
  // The last word filters by name; it matches both edit fields and leaves out the login button.
  const std::string controls = Query("controls " + std::to_string(w.GetHWND()) + " richedit");
  EXPECT_NE(controls.find("\"name\":\"phone.richedit\""), std::string::npos) << controls;
  EXPECT_NE(controls.find("\"text\":\"13800138000\""), std::string::npos) << controls;
  // The password has ten characters and the phone number eleven, so this length points to the
  // password field.
  EXPECT_NE(controls.find("\"length\":10"), std::string::npos) << controls;
  EXPECT_EQ(controls.find("Olvex#2024"), std::string::npos) << "a password left the program: " << controls;
  EXPECT_EQ(controls.find("login.btn"), std::string::npos) << "only the names asked for";

  EXPECT_NE(Query("controls 999999 x").find("no such window"), std::string::npos);
  EXPECT_NE(Query("anything").find("unknown request"), std::string::npos);
}

}  // namespace
