// The chat windows on the offscreen platform, driven by real key and mouse events: the history
// pane (its pages from the local back end, its bubbles, its menu), the input bar (typing,
// sending, the history option), the emoji panel and the copy menu with the system clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "chat/ChatBubbleUI.h"
#include "chat/RichEditUtil.h"
#include "chat/ChatMessages.h"
#include "chat/EmojiWnd.h"
#include "chat/LiveMsgControlWnd.h"
#include "chat/LiveMsgWnd.h"
#include "net/HttpUtil.h"
#include "net/ThreadPool.h"
#include "platform/os/Network.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/ClassRegistry.h"
#include "sdk/face/FaceTestHooks.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "tests/lobby/LobbySession.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/LocalBackend.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using namespace platform;
using olvex::test::Pump;
using olvex::test::PumpUntil;

// SetUp stores this in the global data as the IM group id before either window is created.
constexpr const char* kGroup = "200000000000003003";

// The cast gives null when the item is missing or is no bubble. Callers dereference the result at
// once, so they check the item count first or wait until it is high enough.
CRichEditUI* BubbleEdit(CLiveMsgWnd* pane, int index) {
  auto* bubble = dynamic_cast<CChatBubbleUI*>(pane->MsgLayout()->GetItemAt(index));
  return bubble != nullptr ? bubble->Edit() : nullptr;
}

// Key and mouse events have to reach the Qt child that does the editing, not the widget around it.
// A single-line edit is looked for first, then a QTextEdit; the result is null if there is
// neither.
QWidget* Editor(CControlUI* edit) {
  QWidget* w = edit->widget();
  if (auto* line = w->findChild<QLineEdit*>()) return line;
  return w->findChild<QTextEdit*>();
}

void RightClick(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, at); }

// The trailing slash lets callers append a file name directly. If the link can't be read, the path
// is empty and the result is just "/".
std::string ExeDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string() + "/";
}

// The message text of an edit (faces as their codes).
std::u16string MessageText(CRichEditUI* edit) { return RichEdit_GetText(edit->GetTextServices()); }

// Fixture with a fresh pane and input bar for each test. Both are singletons, so the tests reach
// the same objects as the chat code does. Sends don't reach the IM SDK: a hook records the text
// and keeps the callback, and the test decides through Answer() when and how the send ends.
class ChatWindowsTest : public lobby_test::LoggedInTest {
 protected:
  static void SetUpTestSuite() {
    olvex::test::SetUpToolkit();
    ASSERT_EQ(RegisterModule("GifSmiley.so"), kOk);
    ASSERT_EQ(RegisterModule("ImageOleCtrl.so"), kOk);
  }
  void SetUp() override {
    LoggedInTest::SetUp();
    // The hooks come from the same module file that SetUpTestSuite registered, so the calls they
    // log are those of the faces in these windows.
    hooks_ = face::test::LoadHooks(ExeDir() + "GifSmiley.so");
    ASSERT_NE(hooks_.calls, nullptr);
    CGlobalData* g = Singleton<CGlobalData>::GetInstance();
    g->m_strImGroupId = kGroup;
    // Starts the tests from the shown state; the first click on the history option then turns this
    // to false.
    g->m_bShowMsgBar = true;
    pane_ = Singleton<CLiveMsgWnd>::GetInstance();
    ASSERT_NE(pane_->Create(0, u"", WS_VISIBLE, 0, 400, 40, 220, 300), 0u);
    bar_ = Singleton<CLiveMsgControlWnd>::GetInstance();
    ASSERT_NE(bar_->Create(0, u"", WS_VISIBLE, 0, 400, 360, 552, 36), 0u);
    // Stands in for the SDK's send. The return value is the immediate result, 0 for accepted; the
    // callback is the later answer. The text is recorded even when sendResult_ refuses it. The
    // lambda holds `this`, so the bar must not outlive the fixture; TearDown destroys it.
    bar_->SetSendForTesting([this](const std::u16string& text, TIMCommCallback cb, const void* user) {
      sent_.push_back(text);
      callback_ = cb;
      userData_ = user;
      return sendResult_;
    });
    Pump();
  }

  void TearDown() override {
    // Peek() is used for the emoji panel because most tests never open it, and it can be null. The
    // other two pointers are null if SetUp stopped early at a failed assertion.
    for (auto* w : {static_cast<WindowImplBase*>(Singleton<EmojiWnd>::Peek()), static_cast<WindowImplBase*>(pane_),
                    static_cast<WindowImplBase*>(bar_)})
      if (w != nullptr && IsWindow(w->GetHWND())) DestroyWindow(w->GetHWND());
    // Lets the messages of the closing windows run while the singletons behind them still exist;
    // they are destroyed only afterwards.
    Pump();
    Singleton<CLiveMsgWnd>::DestroyInstance();
    Singleton<CLiveMsgControlWnd>::DestroyInstance();
    LoggedInTest::TearDown();
  }

  // The IM SDK's answer to the last send, as it comes: on another thread.
  void Answer(int code) {
    // join() returns once the callback has finished, so anything it posted to the main thread is
    // already queued when Pump() runs. A send must have come first, or cb is null.
    std::thread([cb = callback_, user = userData_, code] { cb(code, code == 0 ? "" : "send failed", "", user); }).join();
    Pump();
  }

  // Adds to what the edit already holds: after "a/b", TypeKeys(u"c") leaves "a/bc".
  void TypeKeys(const std::u16string& keys) {
    olvex::test::TypeMore(bar_->SendEdit(), keys);
    Pump();
  }

  face::test::Hooks hooks_;
  CLiveMsgWnd* pane_ = nullptr;
  CLiveMsgControlWnd* bar_ = nullptr;
  // Texts in the order they were handed to the send hook, including those refused at once.
  std::vector<std::u16string> sent_;
  // Belongs to the latest send; a new send overwrites it together with userData_, so an earlier
  // send can no longer be answered.
  TIMCommCallback callback_ = nullptr;
  const void* userData_ = nullptr;
  // Any value but 0 makes the hook refuse the send on the spot, with no answer to wait for.
  int sendResult_ = 0;
};

TEST_F(ChatWindowsTest, HistoryPagesAreFetchedInTurnAndShownOldestFirst) {
  olvex::test::SharedBackend().SetGenerated(0, 120);  // with the samples: three pages of 50
  PostMessage(pane_->GetHWND(), WM_LOAD_IM_HISTORY);
  ASSERT_TRUE(PumpUntil([&] { return pane_->MsgLayout()->GetCount() >= 120; }));
  std::vector<std::string> pages;
  // Other requests are in the record too, so they are filtered by path. Cutting the body at its
  // first comma leaves just the page number to compare.
  for (const auto& r : olvex::test::SharedBackend().Requests())
    if (r.path.find("getImMessageHistory") != std::string::npos) pages.push_back(r.body.substr(0, r.body.find(',')));
  EXPECT_EQ(pages, (std::vector<std::string>{R"({"pageNum":1)", R"({"pageNum":2)", R"({"pageNum":3)"}));
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetText(), u"同学1  第 1 条消息");
  std::u16string newest = BubbleEdit(pane_, 119)->GetText();  // wrapped onto a second line
  // Wrapping puts line breaks into the bubble's text, and where they fall depends on the measured
  // widths, so they are removed before comparing.
  std::erase(newest, u'\n');
  EXPECT_EQ(newest, u"同学120  第 120 条消息");
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetCharColor(0), 0xFF32C27Cu);  // the name in green
  const int shown = pane_->MsgLayout()->GetCount();
  EXPECT_GT(shown, 120);  // and the sample messages, newest last

  // A second load starts afresh: the same history once more, not twice over.
  PostMessage(pane_->GetHWND(), WM_LOAD_IM_HISTORY);
  // A load appends to the pane without clearing it, so a clean second load ends at twice the
  // count. If the pages of the first load were still held and added again, the count would go on
  // to three times.
  ASSERT_TRUE(PumpUntil([&] { return pane_->MsgLayout()->GetCount() >= 2 * shown; }));
  // PumpUntil stops as soon as the count is reached. Waiting longer gives surplus bubbles time to
  // arrive, which the exact comparison then catches.
  olvex::test::PumpFor(200);
  EXPECT_EQ(pane_->MsgLayout()->GetCount(), 2 * shown);
}

TEST_F(ChatWindowsTest, BubblesTakeTheMeasuredSizeAndShowTextAsItIs) {
  olvex::test::ScopedEnv lang("LC_ALL", "en_US.UTF-8");
  pane_->AddMsg(u"  王老师 ", u"<b>hello</b>");
  pane_->AddMsg(u"abcdefghijklmnopq", std::u16string(80, u'x'));
  pane_->AddMsg(u"李同学", u"ab\ncd");
  Pump();
  ASSERT_EQ(pane_->MsgLayout()->GetCount(), 3);
  // The spaces around the name are trimmed, and two spaces separate it from the message.
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetText(), u"王老师  <b>hello</b>");  // no markup read
  auto* first = pane_->MsgLayout()->GetItemAt(0);
  const int nameW = pane_->GetPaintManager().MeasureText(u"王老师", 0).cx;
  const int textW = pane_->GetPaintManager().MeasureText(u"<b>hello</b>", 0).cx;
  EXPECT_EQ(first->GetFixedHeight(), 43);
  // A bubble that fits on one line gets a width of its own, the two measured texts plus 30. The
  // wrapped one below keeps a fixed width of 0 and only grows in height.
  EXPECT_EQ(first->GetFixedWidth(), textW + nameW + 30);
  auto* wrapped = pane_->MsgLayout()->GetItemAt(1);
  EXPECT_GE(wrapped->GetFixedHeight(), 70);
  EXPECT_EQ(wrapped->GetFixedWidth(), 0);
  // The name has 17 letters: 16 are kept, then three dots and the two separating spaces, 16 + 3 +
  // 2 = 21 characters.
  EXPECT_EQ(BubbleEdit(pane_, 1)->GetText().substr(0, 21), u"abcdefghijklmnop...  ");
  EXPECT_EQ(BubbleEdit(pane_, 2)->GetText(), u"李同学  ab\ncd");
  // The line break in the message is enough to make this a two-line bubble, short as the text is.
  EXPECT_EQ(pane_->MsgLayout()->GetItemAt(2)->GetFixedHeight(), 70);
  EXPECT_EQ(pane_->TotalHeight(), 43 + wrapped->GetFixedHeight() + 70);

  // An empty name or an empty message adds no bubble, so the count stays at 3.
  pane_->AddMsg(u"", u"x");
  pane_->AddMsg(u"x", u"");
  EXPECT_EQ(pane_->MsgLayout()->GetCount(), 3);
}

TEST_F(ChatWindowsTest, EveryLineOfABubbleIsInsideItEvenWithANameWiderThanThePane) {
  const struct { std::u16string name, text; } rows[] = {
      {u"王老师", u"同学们好"},
      {u"李同学", u"老师好[微笑]"},
      {u"张同学", u"请问老师，单调递增和单调递减的区间在端点处应该写成开区间还是闭区间？"},
      {u"一位名字非常非常长的同学来自第二校区", u"请问老师，端点处写开区间还是闭区间？"},  // 16 wide characters
      {u"一位名字非常非常长的同学来自第二校区", u"好"},
      {u"WWWWWWWWWWWWWWWW", u"ok"},
  };
  // One at a time at the top of the pane, where it is laid out at its width.
  for (const auto& r : rows) {
    // Clearing the pane puts the new bubble at index 0 and at the top each time.
    pane_->MsgLayout()->RemoveAll();
    pane_->AddMsg(r.name, r.text);
    Pump();
    ASSERT_EQ(pane_->MsgLayout()->GetCount(), 1);
    auto* bubble = dynamic_cast<CChatBubbleUI*>(pane_->MsgLayout()->GetItemAt(0));
    // The fixed height includes the inset above and below, so the text has only the remainder.
    // Content taller than that would have its last line cut off.
    const RECT inset = bubble->GetInset();
    // The bubble's height is what was measured; the edit's text must fit into it.
    EXPECT_LE(bubble->Edit()->GetContentHeight(), bubble->GetFixedHeight() - inset.top - inset.bottom)
        << WideToUtf8(r.name) << ": " << WideToUtf8(bubble->Edit()->GetText());
  }
  pane_->MsgLayout()->RemoveAll();
  pane_->AddMsg(rows[3].name, rows[3].text);
  Pump();
  // The long name is cut on one line and the message follows it whole.
  const std::u16string shown = BubbleEdit(pane_, 0)->GetText();
  // The checks leave open how many characters of the name are kept, since that depends on the
  // measured width.
  EXPECT_EQ(shown.substr(0, 4), u"一位名字");
  EXPECT_NE(shown.find(u"...  "), std::u16string::npos);
  // Skips the three dots and two spaces, 5 characters, to get at the message alone.
  std::u16string text = shown.substr(shown.find(u"...  ") + 5);
  std::erase(text, u'\n');
  EXPECT_EQ(text, rows[3].text);
}

TEST_F(ChatWindowsTest, ARightClickOnABubbleOpensTheMenuAndOutsideOpensNone) {
  pane_->AddMsg(u"王老师", u"同学们好");
  Pump();
  // The pane is 300 high and the single bubble sits at its top, so y = 290 hits empty space.
  RightClick(pane_->GetPaintManager().GetRoot()->widget(), QPoint(100, 290));  // below the bubbles
  Pump();
  EXPECT_EQ(FindWindowByClass(u"CMenuWnd"), 0u);

  CRichEditUI* edit = BubbleEdit(pane_, 0);
  RightClick(Editor(edit), QPoint(5, 5));
  Pump();
  const HWND menu = FindWindowByClass(u"CMenuWnd");
  ASSERT_NE(menu, 0u);
  EXPECT_TRUE(IsWindowVisible(menu));
  // Nothing selected: "copy" is disabled. A press elsewhere closes the menu.
  QTest::mouseClick(bar_->GetPaintManager().GetRoot()->widget(), Qt::LeftButton);
  Pump();
  // The menu window is destroyed when it closes, unlike the emoji panel, which is merely hidden.
  EXPECT_FALSE(IsWindow(menu));

  // With a selection, copy puts it on the system clipboard.
  edit->SetSel(5, 9);
  // The selection 5 to 9 is the message alone: three characters of name and two spaces come before
  // its four characters. The right click must leave that selection in place.
  RightClick(Editor(edit), QPoint(5, 5));
  Pump();
  ASSERT_NE(FindWindowByClass(u"CMenuWnd"), 0u);
  // Posts the copy command straight to the pane, with the edit to copy from as its parameter.
  // Clicking the menu's own items is tested with the input bar's menu.
  PostMessage(pane_->GetHWND(), WM_MENU_COPY, reinterpret_cast<WPARAM>(edit));
  Pump();
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("同学们好"));
}

TEST_F(ChatWindowsTest, EnterSendsOnceAndTheOwnBubbleFollowsTheAnswer) {
  Singleton<CGlobalData>::GetInstance()->m_strNickName = u"张同学";
  TypeKeys(u"a/b");
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"a/b");  // one slash in the edit
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  olvex::test::Click(bar_->FindControl(u"send.btn"));
  // The second Enter and the button click come while the first send is unanswered and are ignored.
  // The slash goes out doubled because a single one can open a tag in message text.
  EXPECT_EQ(sent_, (std::vector<std::u16string>{u"a//b"}));
  EXPECT_TRUE(bar_->IsSending());
  TypeKeys(u"c");  // typed while the send is on its way
  Answer(0);
  EXPECT_FALSE(bar_->IsSending());
  // The edit is emptied on success only if it still holds what was sent. "a/bc" differs from the
  // sent "a/b", so it stays whole.
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"a/bc");  // kept: not what was sent
  ASSERT_EQ(pane_->MsgLayout()->GetCount(), 1);
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetText(), u"张同学  a//b");

  olvex::test::Type(bar_->SendEdit(), u"again");
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  Answer(0);
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"");  // what was sent: emptied
  EXPECT_EQ(pane_->MsgLayout()->GetCount(), 2);
}

TEST_F(ChatWindowsTest, AFailedSendKeepsTheTextForAnotherTry) {
  olvex::test::Type(bar_->SendEdit(), u"hi[微笑1][abcd]");
  Pump();
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"hi[微笑1][abcd]");  // no face codes: text
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  Answer(10017);
  EXPECT_FALSE(bar_->IsSending());
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"hi[微笑1][abcd]");
  EXPECT_EQ(pane_->MsgLayout()->GetCount(), 0);

  // The send call itself fails here, so no Answer() follows and the bar has to be free again
  // immediately.
  sendResult_ = 6014;  // refused at once
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  EXPECT_FALSE(bar_->IsSending());
  sendResult_ = 0;
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  // One send failed by its answer, one was refused at once, and the third is still unanswered.
  EXPECT_EQ(sent_.size(), 3u);
  // The class ends before the answer: the next class starts free, and the late answer is void.
  DestroyWindow(bar_->GetHWND());
  Pump();
  EXPECT_FALSE(bar_->IsSending());
  ASSERT_NE(bar_->Create(0, u"", WS_VISIBLE, 0, 400, 360, 552, 36), 0u);
  // Answers the third send with success. Had the reopened bar taken it as its own, a bubble would
  // appear in the pane.
  Answer(0);
  EXPECT_EQ(pane_->MsgLayout()->GetCount(), 0);
}

TEST_F(ChatWindowsTest, ATypedFaceCodeBecomesAFaceWhenItsBracketCloses) {
  TypeKeys(u"hi[微笑");
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 0);
  // Clears the log so that the SetSize found below can only come from the face made by the closing
  // bracket.
  hooks_.clearCalls();
  TypeKeys(u"]");
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 1);
  EXPECT_EQ(MessageText(bar_->SendEdit()), u"hi[微笑]");
  EXPECT_NE(std::string(hooks_.calls()).find("SetSize(0,24)"), std::string::npos);
  TypeKeys(u"[微笑1][abcd]a/b");  // no face codes: text, and one slash
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 1);
  // The code in the text is read back from the face object, while the two unknown codes are plain
  // characters. The single typed slash comes back doubled.
  EXPECT_EQ(MessageText(bar_->SendEdit()), u"hi[微笑][微笑1][abcd]a//b");
  olvex::test::PressKey(bar_->SendEdit(), Qt::Key_Return);
  EXPECT_EQ(sent_, (std::vector<std::u16string>{u"hi[微笑][微笑1][abcd]a//b"}));
  Answer(0);
  ASSERT_EQ(pane_->MsgLayout()->GetCount(), 1);
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetObjectCount(), 1);  // the own bubble draws the face too
}

TEST_F(ChatWindowsTest, AFaceWhosePictureIsMissingStaysAsItsCode) {
  olvex::test::TempDir empty("chat-no-faces");
  SetModuleDirForTesting(Utf8ToWide(empty.path()));  // no pictures there
  TypeKeys(u"hi[微笑]");
  pane_->AddMsg(u"王老师", u"好[微笑]");
  Pump();
  // The redirected folder is process-wide and would make later tests miss their pictures, so it is
  // put back, and the cached paths reset, before any check.
  SetModuleDirForTesting(u"");
  ResetPathsForTesting();
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 0);
  EXPECT_EQ(MessageText(bar_->SendEdit()), u"hi[微笑]");  // nothing typed is lost
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetObjectCount(), 0);
  EXPECT_EQ(BubbleEdit(pane_, 0)->GetText(), u"王老师  好[微笑]");
}

TEST_F(ChatWindowsTest, APasteIsReadAsTaggedTextWithFacesAtSize40) {
  QApplication::clipboard()->setText(QString::fromUtf8("x/f[\"3\"]y"));
  hooks_.clearCalls();
  QWidget* editor = Editor(bar_->SendEdit());
  editor->setFocus();
  // A real Ctrl+V is needed to go through the edit's own paste handling; setting the text directly
  // would bypass it.
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  Pump();
  EmojiInfo face;
  ASSERT_TRUE(Singleton<CGlobalData>::GetInstance()->FindEmojiByFaceId(3, face));
  EXPECT_EQ(MessageText(bar_->SendEdit()), u"x" + face.code + u"y");
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 1);
  EXPECT_NE(std::string(hooks_.calls()).find("SetSize(0,40)"), std::string::npos);
  // The next change lays nothing out again: the face keeps its size.
  hooks_.clearCalls();
  TypeKeys(u"z");
  // Typed faces are laid out at 24, so a 24 in the log would mean that the pasted face had been
  // rebuilt by the typing.
  EXPECT_EQ(std::string(hooks_.calls()).find("SetSize(0,24)"), std::string::npos);
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 1);
}

TEST_F(ChatWindowsTest, TheEmojiPanelPostsTheFaceAndHides) {
  olvex::test::Click(bar_->FindControl(u"emoji.btn"));
  Pump();
  EmojiWnd* panel = Singleton<EmojiWnd>::Peek();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(IsWindowVisible(panel->GetHWND()));
  RECT rc, barRc;
  GetWindowRect(panel->GetHWND(), rc);
  GetWindowRect(bar_->GetHWND(), barRc);
  EXPECT_EQ(rc.Height(), 32);
  // The panel sits directly on top of the bar, its lower edge at the bar's upper edge.
  EXPECT_EQ(rc.bottom, barRc.top);

  // A button named "-1" posts nothing and the panel stays.
  auto* odd = new CButtonUI;
  // The panel's buttons carry the face id as their name, as with "12" below, so "-1" stands for no
  // face.
  odd->SetName(u"-1");
  odd->SetFixedHeight(26);
  static_cast<CContainerUI*>(panel->GetPaintManager().GetRoot())->AddAt(odd, 0);
  Pump();
  olvex::test::Click(odd);
  Pump();
  EXPECT_TRUE(IsWindowVisible(panel->GetHWND()));
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"");

  EmojiInfo face;
  ASSERT_TRUE(Singleton<CGlobalData>::GetInstance()->FindEmojiByFaceId(12, face));
  ASSERT_TRUE(olvex::test::Click(panel->FindControl(u"12")));
  Pump();
  // Hidden, not destroyed: the same panel pointer is used again when the button reopens it.
  EXPECT_FALSE(IsWindowVisible(panel->GetHWND()));
  EXPECT_EQ(bar_->SendEdit()->GetObjectCount(), 1);
  EXPECT_EQ(MessageText(bar_->SendEdit()), face.code);

  // Opened again, a press anywhere else hides it.
  olvex::test::Click(bar_->FindControl(u"emoji.btn"));
  Pump();
  ASSERT_TRUE(IsWindowVisible(panel->GetHWND()));
  QTest::mouseClick(pane_->GetPaintManager().GetRoot()->widget(), Qt::LeftButton);
  Pump();
  EXPECT_FALSE(IsWindowVisible(panel->GetHWND()));
}

TEST_F(ChatWindowsTest, TheMenuCutsCopiesAndPastesWithTheSystemClipboard) {
  QApplication::clipboard()->clear();
  olvex::test::Type(bar_->SendEdit(), u"hello");
  Pump();
  // Choosing an item closes the menu, so each step opens a new one and must fetch its window
  // object again.
  auto openMenu = [&] {
    RightClick(Editor(bar_->SendEdit()), QPoint(5, 5));
    Pump();
    return FindWindowByClass(u"CMenuWnd");
  };
  HWND menu = openMenu();
  ASSERT_NE(menu, 0u);
  auto* menuWnd = NativeObject(menu);
  ASSERT_NE(menuWnd, nullptr);
  EXPECT_FALSE(menuWnd->FindControl(u"cut")->IsEnabled());  // nothing selected
  EXPECT_FALSE(menuWnd->FindControl(u"paste")->IsEnabled());  // nothing on the clipboard
  QTest::mouseClick(pane_->GetPaintManager().GetRoot()->widget(), Qt::LeftButton);
  Pump();

  // Selects "ell" in "hello"; cutting it leaves "ho" in the edit and "ell" on the clipboard.
  bar_->SendEdit()->SetSel(1, 4);
  menu = openMenu();
  menuWnd = NativeObject(menu);
  ASSERT_TRUE(olvex::test::Click(menuWnd->FindControl(u"cut")));
  Pump();
  EXPECT_FALSE(IsWindow(menu));
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"ho");
  EXPECT_EQ(QApplication::clipboard()->text(), "ell");

  // An empty selection at 2 puts the caret after "ho", so the paste gives "hoell".
  bar_->SendEdit()->SetSel(2, 2);
  menu = openMenu();
  menuWnd = NativeObject(menu);
  EXPECT_TRUE(menuWnd->FindControl(u"paste")->IsEnabled());
  ASSERT_TRUE(olvex::test::Click(menuWnd->FindControl(u"paste")));
  Pump();
  EXPECT_EQ(bar_->SendEdit()->GetText(), u"hoell");

  bar_->SendEdit()->SetSel(0, 2);
  menu = openMenu();
  menuWnd = NativeObject(menu);
  ASSERT_TRUE(olvex::test::Click(menuWnd->FindControl(u"copy")));
  Pump();
  EXPECT_EQ(QApplication::clipboard()->text(), "ho");
}

TEST_F(ChatWindowsTest, TheHistoryOptionHidesAndShowsThePaneAndTheRowThatWasShown) {
  auto* option = bar_->FindControlAs<COptionUI>(u"show.live.msg.option");
  CControlUI* showRow = bar_->FindControl(u"show.send.msg.horz");
  CControlUI* hideRow = bar_->FindControl(u"hide.send.msg.horz");
  // Folding first makes the hidden-input row the visible one. If the option brought back the other
  // row instead of the one shown before, the last two checks would fail.
  ASSERT_TRUE(olvex::test::Click(bar_->FindControl(u"hide.send.msg.btn")));  // fold the input
  Pump();
  EXPECT_TRUE(hideRow->IsVisible());
  ASSERT_TRUE(olvex::test::Click(option));
  Pump();
  EXPECT_FALSE(IsWindowVisible(pane_->GetHWND()));
  EXPECT_FALSE(Singleton<CGlobalData>::GetInstance()->m_bShowMsgBar);
  EXPECT_FALSE(showRow->IsVisible());
  EXPECT_FALSE(hideRow->IsVisible());
  ASSERT_TRUE(olvex::test::Click(option));
  Pump();
  EXPECT_TRUE(IsWindowVisible(pane_->GetHWND()));
  EXPECT_TRUE(Singleton<CGlobalData>::GetInstance()->m_bShowMsgBar);
  EXPECT_TRUE(hideRow->IsVisible());  // the folded row, as before
  EXPECT_FALSE(showRow->IsVisible());
}

}  // namespace
