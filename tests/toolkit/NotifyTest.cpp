// Notifications from mouse and keyboard: click, selectchanged in groups, textchanged (and the
// silent set), return, itemclick; the window sees presses and wheel first.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTest>

#include <algorithm>

#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/ControlFactory.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/ListContainerElementUI.h"
#include "platform/toolkit/ListUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/TabLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/Input.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using Note = olvex::test::RecordingWindow::Note;

namespace {

// Gives each test a visible window built from the sample skin, with its layout done and its notes
// emptied. Tests act on widgets or controls, then compare what the window recorded.
class NotifyTest : public olvex::test::ToolkitTest {
 protected:
  NotifyTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  void SetUp() override {
    ToolkitTest::SetUp();
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_NE(w.Create(0, u"", WS_VISIBLE), 0u);
    w.GetPaintManager().UpdateLayout();
    // Drops whatever creation and the first layout recorded, so the counts in the tests start from
    // zero.
    w.notes.clear();
  }
  void TearDown() override {
    // The window goes first, so that the base class's pump afterwards handles whatever its
    // destruction left queued.
    DestroyWindow(w.GetHWND());
    ToolkitTest::TearDown();
  }
  void Click(const char16_t* name) {
    CControlUI* c = w.FindControl(name);
    // This returns from the helper only; the calling test goes on and fails at its own checks.
    ASSERT_NE(c, nullptr);
    olvex::test::Click(c);  // a disabled control gets the events too
  }
  // Keeps the order of arrival, so a comparison with a list checks sequence as well as content.
  std::vector<Note> NotesOfType(const char16_t* type) const {
    std::vector<Note> out;
    for (const Note& n : w.notes)
      if (n.type == type) out.push_back(n);
    return out;
  }
  olvex::test::RecordingWindow w;
};

TEST_F(NotifyTest, ButtonClickReachesNotifyAndOnClickButNotWhenDisabled) {
  Click(u"login.btn");
  EXPECT_EQ(NotesOfType(u"click"), (std::vector<Note>{{u"click", u"login.btn"}}));
  EXPECT_EQ(w.clicks, std::vector<std::u16string>{u"login.btn"});
  // The second click is still sent to the widget; the count staying at 1 shows that the disabled
  // button swallowed it.
  w.FindControl(u"login.btn")->SetEnabled(false);
  Click(u"login.btn");
  EXPECT_EQ(w.clicks.size(), 1u);
}

TEST_F(NotifyTest, PressReleasedOutsideIsNoClick) {
  CControlUI* b = w.FindControl(u"login.btn");
  QTest::mousePress(b->widget(), Qt::LeftButton, Qt::NoModifier, b->widget()->rect().center());
  // (-5,-5) is in the button's own coordinates, above and left of its rectangle, so the press
  // began inside and ended outside.
  QTest::mouseRelease(b->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
  EXPECT_TRUE(w.clicks.empty());
}

// The running count of selectchanged is 1 after opt.b is clicked, still 1 after the repeated click
// and the silent selection of opt.a, and 3 after opt.free goes on and off again. The deselected
// member of a group sends nothing of its own.
TEST_F(NotifyTest, GroupedOptionsNotifyOnlyTheNewlySelectedOne) {
  auto* a = w.FindControlAs<COptionUI>(u"opt.a");
  auto* b = w.FindControlAs<COptionUI>(u"opt.b");
  ASSERT_TRUE(a->IsSelected());
  Click(u"opt.b");
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(NotesOfType(u"selectchanged"), (std::vector<Note>{{u"selectchanged", u"opt.b"}}));
  // Clicking the selected member again changes nothing.
  Click(u"opt.b");
  EXPECT_EQ(NotesOfType(u"selectchanged").size(), 1u);
  // Selected from code without notifying: the group still follows.
  a->Selected(true, false);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(NotesOfType(u"selectchanged").size(), 1u);
  // An option without a group toggles, and notifies both ways.
  Click(u"opt.free");
  Click(u"opt.free");
  EXPECT_FALSE(w.FindControlAs<COptionUI>(u"opt.free")->IsSelected());
  EXPECT_EQ(NotesOfType(u"selectchanged").size(), 3u);
  // The click itself comes first.
  EXPECT_EQ(w.notes.front(), (Note{u"click", u"opt.b"}));
}

// Each typed character is a change of its own, so "13" gives two notes. Setting "138" makes three,
// and neither the repeated text nor the silent "1380" adds a fourth, though the silent one does
// alter the text.
TEST_F(NotifyTest, TextChangedFromTypingAndCodeUnlessSilentAndReturnOnEnter) {
  auto* phone = w.FindControlAs<CRichEditUI>(u"phone.richedit");
  ASSERT_NE(phone, nullptr);
  QTest::keyClicks(phone->editor(), "13");
  EXPECT_EQ(phone->GetText(), u"13");
  EXPECT_EQ(NotesOfType(u"textchanged").size(), 2u);
  phone->SetText(u"138");
  EXPECT_EQ(NotesOfType(u"textchanged").size(), 3u);
  phone->SetText(u"138");  // the same text: no change, nothing sent
  phone->SetText(u"1380", false);
  EXPECT_EQ(NotesOfType(u"textchanged").size(), 3u);
  EXPECT_EQ(phone->GetText(), u"1380");
  QTest::keyClick(phone->editor(), Qt::Key_Return);
  EXPECT_EQ(NotesOfType(u"return"), (std::vector<Note>{{u"return", u"phone.richedit"}}));
}

// The line break counts towards the limit: "ab\n" is three of the five characters, so only "cd" of
// "cdefg" fits.
TEST_F(NotifyTest, MultiLineRichEditSendsReturnOnlyWithoutWantReturnAndKeepsItsLimit) {
  auto* edit = new CRichEditUI;
  edit->SetName(u"multi");
  edit->SetLimitText(5);
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->Add(edit);
  w.GetPaintManager().UpdateLayout();
  QTest::keyClicks(edit->editor(), "ab");
  QTest::keyClick(edit->editor(), Qt::Key_Return);
  EXPECT_EQ(edit->GetText(), u"ab\n");
  EXPECT_TRUE(NotesOfType(u"return").empty());
  edit->SetWantReturn(false);
  // With WantReturn off, Enter becomes a notification and no longer inserts a line break, so the
  // text stays at "ab\n".
  QTest::keyClick(edit->editor(), Qt::Key_Return);
  EXPECT_EQ(edit->GetText(), u"ab\n");
  EXPECT_EQ(NotesOfType(u"return").size(), 1u);
  QTest::keyClicks(edit->editor(), "cdefg");
  EXPECT_EQ(edit->GetText(), u"ab\ncd");  // cut at five characters
}

TEST_F(NotifyTest, PasswordFieldMasksItsText) {
  auto* pwd = w.FindControlAs<CRichEditUI>(u"pwd.richedit");
  pwd->SetText(u"secret");
  // The cast also checks the kind of editor: a password field must be backed by a QLineEdit, whose
  // echo mode does the masking while GetText still gives the real text.
  auto* line = dynamic_cast<QLineEdit*>(pwd->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_NE(line->displayText(), QStringLiteral("secret"));
  EXPECT_EQ(pwd->GetText(), u"secret");
}

TEST_F(NotifyTest, SwitchingToAPasswordFieldKeepsThePromptAndTheLimit) {
  // The kind of editor may be given after the prompt and limit: switching keeps both.
  auto* edit = new CRichEditUI;
  edit->SetAttribute(u"prompttext", u"请输入密码");
  edit->SetAttribute(u"maxchar", u"4");
  edit->SetAttribute(u"password", u"true");
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->Add(edit);
  w.GetPaintManager().UpdateLayout();
  // The editor is fetched only after the attributes are set, since switching to a password field
  // may replace the widget.
  auto* line = dynamic_cast<QLineEdit*>(edit->editor());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->placeholderText(), QStringLiteral("请输入密码"));
  // Six keys against a limit of four: "ef" is refused, which shows that the limit reached the
  // QLineEdit too.
  QTest::keyClicks(line, "abcdef");
  EXPECT_EQ(edit->GetText(), u"abcd");
}

TEST_F(NotifyTest, ListRowPressSendsItemClickFromTheRowEvenOverItsLabels) {
  auto* list = CreateControlAs<CListUI>(u"List", u"name=\"tenants.list\"");
  for (const char16_t* domain : {u"a.example", u"b.example"}) {
    auto* row = CreateControlAs<CListContainerElementUI>(u"ListContainerElement", u"height=\"60\"");
    row->SetUserData(domain);
    row->SetName(std::u16string(domain) + u".row");
    row->Add(CreateControl(u"Label", u"text=\"name\""));
    list->Add(row);
  }
  auto* tab = w.FindControlAs<CTabLayoutUI>(u"pages");
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->Remove(tab);
  root->AddAt(list, 1);
  w.FindControl(u"title.bar")->SetVisible(false);
  // The click below aims at the centre of the label's rectangle, so the new list needs its
  // geometry first.
  w.GetPaintManager().UpdateLayout();
  auto* second = dynamic_cast<CContainerUI*>(list->GetItemAt(1));
  CControlUI* label = second->GetItemAt(0);
  // The press lands on the label inside the second row, yet the sender must be the row, and index
  // 1 must become the current selection.
  QTest::mouseClick(label->widget(), Qt::LeftButton, Qt::NoModifier, label->widget()->rect().center());
  auto clicks = NotesOfType(u"itemclick");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, u"b.example.row");
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(w.FindControl(u"b.example.row")->GetUserData(), u"b.example");
}

// A click's receiver may remove the clicked control or destroy the whole window; the control
// must not touch itself afterwards (an option would select itself after the click).
struct ClickEnder : olvex::test::RecordingWindow {
  std::u16string target;
  bool destroy = false;
  void Notify(TNotifyUI& msg) override {
    // Recorded before anything is destroyed, because the branches below may end the sender or this
    // window.
    RecordingWindow::Notify(msg);
    if (msg.sType != u"click" || msg.pSender->GetName() != target) return;
    // With deleteOnFinal set this object may be gone when the call returns, so nothing after it
    // may touch a member.
    if (destroy) DestroyWindow(GetHWND());
    else dynamic_cast<CContainerUI*>(msg.pSender->GetParent())->Remove(msg.pSender);
  }
};

// Runs without the fixture because each case needs its own window, which may end in the middle of
// a click. Each target is tried twice: once removed from its parent, once with the whole window
// destroyed.
TEST(NotifyClickEnds, ReceiverRemovesTheControlOrDestroysTheWindow) {
  olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
  const struct {
    const char16_t* target;
    bool destroy;
  } cases[] = {{u"opt.b", false}, {u"opt.free", false}, {u"login.btn", false}, {u"opt.b", true},
               {u"opt.free", true}, {u"login.btn", true}};
  for (const auto& c : cases) {
    // Narrows each char16_t to a char, which loses nothing for these ASCII names.
    SCOPED_TRACE(std::string(c.target, c.target + std::char_traits<char16_t>::length(c.target)) +
                 (c.destroy ? " destroy" : " remove"));
    std::vector<std::u16string> finals;
    // On the heap and never deleted here: deleteOnFinal leaves that to the window itself.
    auto* w = new ClickEnder;
    w->target = c.target;
    w->destroy = c.destroy;
    w->deleteOnFinal = true;
    w->finalLog = &finals;
    HWND h = w->Create(0, u"", WS_VISIBLE);
    ASSERT_NE(h, 0u);
    w->GetPaintManager().UpdateLayout();
    CControlUI* control = w->FindControl(c.target);
    auto* first = w->FindControlAs<COptionUI>(u"opt.a");
    QTest::mouseClick(control->widget(), Qt::LeftButton, Qt::NoModifier, control->widget()->rect().center());
    olvex::test::Pump();
    if (c.destroy) {
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(finals.size(), 1u);
      // In the destroy cases w may no longer exist, so the checks below, which read it, must be
      // skipped.
      continue;
    }
    EXPECT_EQ(w->FindControl(c.target), nullptr);
    // Had opt.b gone on to select itself after its removal, opt.a would have lost the selection
    // and a selectchanged note would follow.
    EXPECT_TRUE(first->IsSelected());  // the removed option took no part in the group
    EXPECT_TRUE(std::none_of(w->notes.begin(), w->notes.end(),
                             [](const olvex::test::RecordingWindow::Note& n) { return n.type == u"selectchanged"; }));
    DestroyWindow(h);
  }
}

// The window sees a press once before the controls; keeping it stops the click.
struct PressKeeper : olvex::test::RecordingWindow {
  bool keep = false;
  int presses = 0;
  LRESULT OnLButtonDown(Message&, bool& handled) override {
    ++presses;
    // False lets the press go on to the control; true keeps it here, so the button never starts a
    // click.
    handled = keep;
    return 0;
  }
};

TEST(NotifyWindowFirst, WindowSeesPressesFirstAndCanKeepThem) {
  olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
  PressKeeper k;
  ASSERT_NE(k.Create(0, u"", WS_VISIBLE), 0u);
  k.GetPaintManager().UpdateLayout();
  CControlUI* b = k.FindControl(u"login.btn");
  QTest::mouseClick(b->widget(), Qt::LeftButton, Qt::NoModifier, b->widget()->rect().center());
  EXPECT_EQ(k.presses, 1);  // once, though the press travelled through the layouts
  EXPECT_EQ(k.clicks.size(), 1u);
  k.keep = true;
  QTest::mouseClick(b->widget(), Qt::LeftButton, Qt::NoModifier, b->widget()->rect().center());
  EXPECT_EQ(k.presses, 2);
  EXPECT_EQ(k.clicks.size(), 1u);
  DestroyWindow(k.GetHWND());
  // There is no fixture TearDown in a plain TEST, so the loop is turned by hand while k, a local,
  // is still alive.
  olvex::test::Pump();
}

TEST_F(NotifyTest, TabSelectionShowsOnlyTheSelectedPage) {
  auto* tab = w.FindControlAs<CTabLayoutUI>(u"pages");
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_TRUE(tab->SelectItem(1));
  w.GetPaintManager().UpdateLayout();
  EXPECT_FALSE(w.FindControl(u"page0")->widget()->isVisible());
  EXPECT_TRUE(w.FindControl(u"page1")->widget()->isVisible());
  // Index 2 is refused, and the refusal leaves page 1 selected.
  EXPECT_FALSE(tab->SelectItem(2));
  EXPECT_EQ(tab->GetCurSel(), 1);
}

// A right press in a rich edit reaches the window with client coordinates, and the control
// under that point is the edit (how a window opens its own menu over it).
TEST_F(NotifyTest, RightPressInRichEditReachesTheWindowAtTheEditsPlace) {
  std::vector<POINT> presses;
  w.onMessage = [&](Message& m) {
    // lParam packs both client coordinates; the macros unpack them with their sign.
    if (m.id == WM_RBUTTONDOWN) presses.push_back(POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
  };
  auto* edit = new CRichEditUI;
  edit->SetReadOnly(true);
  edit->SetText(u"hello");
  edit->SetFixedHeight(40);
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->AddAt(edit, 0);
  w.GetPaintManager().UpdateLayout();
  // A QTextEdit is a scroll area and takes its mouse input through the viewport, so the click must
  // go there. The static_cast relies on this edit being multi-line.
  auto* target = static_cast<QTextEdit*>(edit->editor())->viewport();
  QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(presses.size(), 1u);
  // The point was clicked as (5,5) in the viewport but arrives in window coordinates, so finding
  // the edit again proves the translation.
  CControlUI* hit = w.GetPaintManager().FindControlAt(presses[0]);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetClass(), u"RichEdit");
  EXPECT_EQ(hit, edit);
}

TEST_F(NotifyTest, RichEditInsertsColouredTextAtTheCaretAndCopiesItsSelection) {
  auto* edit = new CRichEditUI;
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->AddAt(edit, 0);
  edit->SetSel(-1, -1);
  edit->InsertText(u"老师", 0xff32c27c, 0);
  edit->InsertText(u"  ", 0xff32c27c, 100);
  edit->InsertText(u"hello\nworld", 0xffffffff, 0);
  EXPECT_EQ(edit->GetText(), u"老师  hello\nworld");
  // Positions count characters: "老师" fills 0 and 1, the two spaces 2 and 3, and "hello" starts at
  // 4 in its own colour.
  EXPECT_EQ(edit->GetCharColor(0), 0xff32c27cu);
  EXPECT_EQ(edit->GetCharColor(4), 0xffffffffu);
  EXPECT_EQ(edit->GetLineCount(), 2);
  int s = 0, e = 0;
  edit->GetSel(s, e);
  EXPECT_EQ(s, edit->GetTextLength());  // caret after the insertion
  EXPECT_EQ(s, e);
  // The end is exclusive: 4 to 9 covers the five letters of "hello" and stops before the line
  // break at 9.
  edit->SetSel(4, 9);
  EXPECT_EQ(edit->GetSelText(), u"hello");
  edit->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
  edit->SetReadOnly(true);
  edit->Cut();  // a read-only edit keeps its text
  EXPECT_EQ(edit->GetText(), u"老师  hello\nworld");
  // A range whose end lies before its start gives an empty string; the ends are not swapped.
  EXPECT_EQ(edit->GetTextRange(9, 4), u"");
}

// The card's enter button: normal, hot under the mouse, pushed while pressed; drawn so.
TEST_F(NotifyTest, ButtonDrawsHotAndPushedColours) {
  auto* b = CreateControlAs<CButtonUI>(
      u"Button", u"bkcolor=\"0xff32c27c\" hotbkcolor=\"0xff5bce96\" pushedbkcolor=\"0xff228756\" height=\"30\"");
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->AddAt(b, 0);
  w.GetPaintManager().UpdateLayout();
  // Renders the button afresh and reads a pixel near its corner. The mask drops the alpha byte, so
  // 0xff32c27c is compared as 0x32c27c.
  auto colourAt = [&] { return b->widget()->grab().toImage().pixelColor(2, 2).rgb() & 0xFFFFFF; };
  EXPECT_EQ(b->GetCurrentBkColor(), 0xff32c27cu);
  EXPECT_EQ(colourAt(), 0x32c27cu);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  // sendEvent delivers at once and takes no ownership, so the event can live on the stack and be
  // sent again below.
  QCoreApplication::sendEvent(b->widget(), &enter);
  EXPECT_EQ(b->GetCurrentBkColor(), 0xff5bce96u);
  EXPECT_EQ(colourAt(), 0x5bce96u);
  QTest::mousePress(b->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(b->GetCurrentBkColor(), 0xff228756u);
  EXPECT_EQ(colourAt(), 0x228756u);
  QTest::mouseRelease(b->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QEvent leave(QEvent::Leave);
  // The release happened inside the button, so it takes the leave event to end the hot state
  // before the normal colour is checked.
  QCoreApplication::sendEvent(b->widget(), &leave);
  EXPECT_EQ(b->GetCurrentBkColor(), 0xff32c27cu);
  // Disabled: no hot colour, whatever the mouse does (the login button's grey comes from bkcolor).
  b->SetEnabled(false);
  b->SetBkColor(0xff656565);
  QCoreApplication::sendEvent(b->widget(), &enter);
  // If the disabled button still reacted to the enter event, 0x5bce96 would show here in place of
  // the grey.
  EXPECT_EQ(colourAt(), 0x656565u);
}

TEST_F(NotifyTest, FocusMovesBetweenEditsWithKillAndSetFocusNotifications) {
  auto* phone = w.FindControl(u"phone.richedit");
  auto* pwd = w.FindControl(u"pwd.richedit");
  phone->SetFocus();
  pwd->SetFocus();
  EXPECT_TRUE(pwd->IsFocused());
  EXPECT_FALSE(phone->IsFocused());
  std::vector<Note> focus;
  for (const Note& n : w.notes)
    if (n.type == u"setfocus" || n.type == u"killfocus") focus.push_back(n);
  // The old control's killfocus comes before the new one's setfocus; the first setfocus has no
  // killfocus ahead of it.
  EXPECT_EQ(focus, (std::vector<Note>{{u"setfocus", u"phone.richedit"},
                                      {u"killfocus", u"phone.richedit"},
                                      {u"setfocus", u"pwd.richedit"}}));
  // A focused control that goes leaves no focus behind.
  auto* root = dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot());
  root->Remove(pwd);
  // The manager must not go on pointing at the removed control, which was the focused one.
  EXPECT_EQ(w.GetPaintManager().GetFocus(), nullptr);
}

}  // namespace
