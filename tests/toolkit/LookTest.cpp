// What the controls draw, and where: each control is rendered to an image and regions of it are
// read (the ink of the text, the fill, the border, the corners), never the whole image.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressUI.h"
#include "platform/toolkit/SkinBuilder.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/TextLayout.h"
#include "tests/support/EventPump.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kField = 0xfff4f6f8;
constexpr QRgb kFill = 0xff336699;

// A skin fragment laid out at `size`, its controls reachable by name, drawn on demand.
class Rendered {
 public:
  Rendered(const std::u16string& xml, SIZE size) {
    pm_.SetFont(0, FontSpec{u"微软雅黑", 14});
    pm_.SetFont(1, FontSpec{u"微软雅黑", 20, true});
    pm_.SetDefaultFont(FontSpec{u"微软雅黑", 14});
    SkinResult r = SkinBuilder::LoadString(xml, u".", pm_);
    EXPECT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
    if (!r.ok()) return;
    pm_.AttachRoot(r.root);
    pm_.SetClientSize(size);
    r.root->widget()->resize(size.cx, size.cy);
    olvex::test::Pump();
  }
  CControlUI* Find(std::u16string_view name) { return pm_.FindControl(name); }
  template <class T>
  T* FindAs(std::u16string_view name) { return pm_.FindControlAs<T>(name); }
  QImage Image() {
    pm_.UpdateLayout();
    return pm_.GetRoot() == nullptr ? QImage() : pm_.GetRoot()->widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

 private:
  CPaintManagerUI pm_;
};

bool Near(QRgb a, QRgb b, int tolerance = 24) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The bounding box of the pixels inside `area` that are clearly not `background` (the ink).
QRect InkBox(const QImage& img, QRgb background, QRect area = {}) {
  if (area.isNull()) area = img.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!Near(img.pixel(x, y), background, 64)) box |= QRect(x, y, 1, 1);
  return box;
}

// Runs of rows (or columns) holding ink: the lines of a text, or its separate marks.
std::vector<std::pair<int, int>> InkRuns(const QImage& img, QRgb background, bool rows) {
  std::vector<std::pair<int, int>> runs;
  const int n = rows ? img.height() : img.width();
  const int m = rows ? img.width() : img.height();
  int start = -1;
  for (int i = 0; i <= n; ++i) {
    bool ink = false;
    for (int j = 0; i < n && j < m && !ink; ++j)
      ink = !Near(rows ? img.pixel(j, i) : img.pixel(i, j), background, 64);
    if (ink && start < 0) start = i;
    if (!ink && start >= 0) {
      runs.push_back({start, i - 1});
      start = -1;
    }
  }
  return runs;
}

class LookTest : public olvex::test::ToolkitTest {};

// Where a control's text lands: inside the inset or text padding, by its alignment.
TEST_F(LookTest, TextIsDrawnInsideTheInsetAndWhereItIsAligned) {
  struct Case {
    const char16_t* xml;
    std::function<void(QRect ink)> check;
  };
  const Case cases[] = {
      // An edit's text starts at its inset, not at the field's edge, and stays inside it.
      {u"<RichEdit name=\"e\" multiline=\"false\" inset=\"10,10,10,10\" bkcolor=\"0xfff4f6f8\" font=\"0\" "
       u"textcolor=\"0xff000000\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_GE(ink.left(), 10);
         EXPECT_LE(ink.left(), 16);
         EXPECT_GE(ink.top(), 10);
         EXPECT_LE(ink.bottom(), 29);
       }},
      {u"<Edit name=\"e\" inset=\"24,10,10,10\" bkcolor=\"0xfff4f6f8\" font=\"0\" textcolor=\"0xff000000\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_GE(ink.left(), 24);
         EXPECT_LE(ink.left(), 30);
       }},
      {u"<RichEdit name=\"e\" multiline=\"true\" inset=\"12,8,10,8\" bkcolor=\"0xfff4f6f8\" font=\"0\" "
       u"textcolor=\"0xff000000\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_GE(ink.left(), 12);
         EXPECT_LE(ink.left(), 18);
         EXPECT_GE(ink.top(), 8);
       }},
      // Labels: text padding (or inset) on the left, then right and centred alignment.
      {u"<Label name=\"e\" textpadding=\"30,0,0,0\" bkcolor=\"0xfff4f6f8\" font=\"0\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_GE(ink.left(), 30);
         EXPECT_LE(ink.left(), 33);
       }},
      {u"<Label name=\"e\" inset=\"30,0,0,0\" bkcolor=\"0xfff4f6f8\" font=\"0\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_GE(ink.left(), 30);
         EXPECT_LE(ink.left(), 33);
       }},
      {u"<Label name=\"e\" align=\"right\" bkcolor=\"0xfff4f6f8\" font=\"0\" text=\"WWWW\"/>",
       [](QRect ink) { EXPECT_GE(ink.right(), 200 - 4); }},
      {u"<Button name=\"e\" bkcolor=\"0xfff4f6f8\" font=\"0\" text=\"WWWW\"/>",
       [](QRect ink) {
         EXPECT_NEAR(ink.center().x(), 100, 3);
         EXPECT_NEAR(ink.center().y(), 20, 3);
       }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(QString::fromStdU16String(tc.xml).toStdString());
    Rendered r(tc.xml, SIZE{200, 40});
    QImage img = r.Image();
    ASSERT_FALSE(img.isNull());
    QRect ink = InkBox(img, kField);
    ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
    tc.check(ink);
  }
}

// Password bullets are marks of the size of the font's digits, not full-width discs.
TEST_F(LookTest, PasswordBulletsAreSizedForTheFont) {
  Rendered r(u"<RichEdit name=\"e\" multiline=\"false\" password=\"true\" inset=\"10,10,10,10\" bkcolor=\"0xfff4f6f8\" "
             u"font=\"0\" textcolor=\"0xff000000\" text=\"12345678\"/>",
             SIZE{300, 40});
  QImage img = r.Image();
  ASSERT_FALSE(img.isNull());
  const QRect ink = InkBox(img, kField);
  ASSERT_FALSE(ink.isEmpty());
  const QImage marks = img.copy(ink);
  const auto columns = InkRuns(marks, kField, false);
  ASSERT_EQ(columns.size(), 8u) << "one mark per character";
  const QFontMetrics fm(ToQFont(FontSpec{u"微软雅黑", 14}));
  EXPECT_LE(ink.width(), fm.horizontalAdvance(QStringLiteral("12345678")) * 13 / 10);
  EXPECT_LE(ink.height(), 14 / 2);
  for (auto [from, to] : columns) EXPECT_LE(to - from + 1, 14 / 2);
}

// A long name in the login window's name label (160 x 56, 20 px): two lines, and with
// "endellipsis" the second ends in an ellipsis instead of the name being cut after a line.
TEST_F(LookTest, WrappedLabelShowsTheLinesItsBoxHolds) {
  const char16_t* name = u"奥维在线课堂第二实验学院";
  const char16_t* longer = u"奥维在线课堂第二实验学院附属中学国际部";
  struct Case {
    const char16_t* text;
    bool wordBreak;
    bool endEllipsis;
    size_t lines;
  };
  const Case cases[] = {
      {name, true, false, 2},
      {longer, true, true, 2},
      {longer, false, true, 1},
  };
  for (const Case& tc : cases) {
    std::u16string xml = std::u16string(u"<Label name=\"n\" font=\"1\" textcolor=\"0xff000000\" bkcolor=\"0xffffffff\" text=\"") +
                         tc.text + u"\" wordbreak=\"" + (tc.wordBreak ? u"true" : u"false") + u"\" endellipsis=\"" +
                         (tc.endEllipsis ? u"true" : u"false") + u"\"/>";
    SCOPED_TRACE(QString::fromStdU16String(xml).toStdString());
    Rendered r(xml, SIZE{160, 56});
    QImage img = r.Image();
    ASSERT_FALSE(img.isNull());
    const auto rows = InkRuns(img, kWhite, true);
    EXPECT_EQ(rows.size(), tc.lines);
    if (rows.empty()) continue;
    EXPECT_GE(rows.front().first, 0);
    EXPECT_LE(rows.back().second, 55);
    // The drawn lines are those of the layout, and the last ends in "…" when the text is cut.
    const QFont font = ToQFont(FontSpec{u"微软雅黑", 20, true});
    const QStringList lines = LayoutLabelLines(QString::fromStdU16String(tc.text), font, 160, 56, tc.wordBreak,
                                               tc.endEllipsis);
    ASSERT_EQ(static_cast<size_t>(lines.size()), tc.lines);
    EXPECT_EQ(lines.back().endsWith(QChar(0x2026)), tc.endEllipsis);
  }
}

// "borderround" rounds the corners visibly (the value is the radius), and a child's square
// fill is clipped to its rounded parent.
TEST_F(LookTest, RoundedCornersShowAndClipTheChildren) {
  Rendered r(u"<VerticalLayout bkcolor=\"0xffffffff\" inset=\"10,10,10,10\" childpadding=\"10\">"
             u"<Control name=\"round\" height=\"40\" bkcolor=\"0xff336699\" borderround=\"8,8\"/>"
             u"<HorizontalLayout name=\"row\" height=\"40\" bkcolor=\"0xff336699\" borderround=\"8,8\">"
             u"<Control name=\"square\" bkcolor=\"0xff336699\"/></HorizontalLayout>"
             u"<Control name=\"plain\" height=\"40\" bkcolor=\"0xff336699\"/></VerticalLayout>",
             SIZE{120, 160});
  QImage img = r.Image();
  ASSERT_FALSE(img.isNull());
  for (const char16_t* name : {u"round", u"row"}) {
    SCOPED_TRACE(QString::fromStdU16String(name).toStdString());
    QRect rc = ToQRect(r.Find(name)->GetPos());
    // One pixel in from each corner lies outside a radius of 8: the parent's white shows.
    for (QPoint p : {rc.topLeft() + QPoint(1, 1), rc.topRight() + QPoint(-1, 1), rc.bottomLeft() + QPoint(1, -1),
                     rc.bottomRight() + QPoint(-1, -1)})
      EXPECT_TRUE(Near(img.pixel(p), kWhite, 40)) << p.x() << "," << p.y() << " " << std::hex << img.pixel(p);
    // The edges away from the corners and the middle are filled.
    for (QPoint p : {QPoint(rc.left(), rc.center().y()), QPoint(rc.center().x(), rc.top()), rc.center(),
                     QPoint(rc.left() + 3, rc.top() + 3)})
      EXPECT_TRUE(Near(img.pixel(p), kFill)) << p.x() << "," << p.y();
  }
  QRect plain = ToQRect(r.Find(u"plain")->GetPos());
  EXPECT_TRUE(Near(img.pixel(plain.topLeft()), kFill));  // square without the attribute
}

TEST_F(LookTest, BorderIsDrawnOnTheEdgeAndTheFillInside) {
  Rendered r(u"<Control name=\"c\" bkcolor=\"0xffffffff\" bordercolor=\"0xffe84b4b\" bordersize=\"2\"/>", SIZE{60, 30});
  QImage img = r.Image();
  ASSERT_FALSE(img.isNull());
  for (QPoint p : {QPoint(0, 15), QPoint(1, 15), QPoint(59, 15), QPoint(30, 0), QPoint(30, 29)})
    EXPECT_TRUE(Near(img.pixel(p), 0xffe84b4b)) << p.x() << "," << p.y();
  for (QPoint p : {QPoint(3, 15), QPoint(30, 15), QPoint(56, 15)}) EXPECT_TRUE(Near(img.pixel(p), kWhite));
}

// The progress bar fills its share of the length, from the left or (vertical) from the bottom,
// and follows a new value.
TEST_F(LookTest, ProgressFillsItsShare) {
  Rendered h(u"<Progress name=\"p\" min=\"0\" max=\"200\" value=\"60\" bkcolor=\"0xffe0e0e0\" forecolor=\"0xff32c27c\"/>",
             SIZE{100, 10});
  QImage img = h.Image();
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(Near(img.pixel(1, 5), 0xff32c27c));
  EXPECT_TRUE(Near(img.pixel(28, 5), 0xff32c27c));
  EXPECT_TRUE(Near(img.pixel(31, 5), 0xffe0e0e0));
  EXPECT_TRUE(Near(img.pixel(98, 5), 0xffe0e0e0));
  h.FindAs<CProgressUI>(u"p")->SetValue(160);
  img = h.Image();
  EXPECT_TRUE(Near(img.pixel(78, 5), 0xff32c27c));
  EXPECT_TRUE(Near(img.pixel(81, 5), 0xffe0e0e0));

  Rendered v(u"<Progress name=\"p\" hor=\"false\" value=\"25\" bkcolor=\"0xffe0e0e0\" forecolor=\"0xff32c27c\"/>",
             SIZE{10, 100});
  img = v.Image();
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(Near(img.pixel(5, 98), 0xff32c27c));
  EXPECT_TRUE(Near(img.pixel(5, 76), 0xff32c27c));
  EXPECT_TRUE(Near(img.pixel(5, 73), 0xffe0e0e0));
  EXPECT_TRUE(Near(img.pixel(5, 2), 0xffe0e0e0));
}

// A container's bar styled by the skin: its width, its track and its thumb in the skin's colours
// (a dark pane gets a dark bar); without a style, the platform's bar 8 pixels wide.
TEST_F(LookTest, ScrollBarTakesTheSkinsStyle) {
  const std::u16string rows = u"<Control height=\"60\"/><Control height=\"60\"/><Control height=\"60\"/>"
                              u"<Control height=\"60\"/><Control height=\"60\"/></VerticalLayout>";
  Rendered styled(u"<VerticalLayout name=\"v\" bkcolor=\"0xff1c1e21\" vscrollbar=\"true\" "
                  u"vscrollbarstyle=\"width='6' bkcolor='0xff2a2d31' thumbcolor='0xff5a6068' thumbhotcolor='0xff7a828c'\">" +
                      rows,
                  SIZE{200, 100});
  auto* v = styled.FindAs<CVerticalLayoutUI>(u"v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetScrollBarWidth(), 6);
  QImage img = styled.Image();
  EXPECT_TRUE(Near(img.pixel(196, 8), 0xff5a6068, 8)) << std::hex << img.pixel(196, 8);   // the thumb at the top
  EXPECT_TRUE(Near(img.pixel(196, 92), 0xff2a2d31, 8)) << std::hex << img.pixel(196, 92);  // the track below it
  EXPECT_TRUE(Near(img.pixel(192, 50), 0xff1c1e21, 8)) << std::hex << img.pixel(192, 50);  // the pane beside it
  v->EndDown();
  img = styled.Image();
  EXPECT_TRUE(Near(img.pixel(196, 92), 0xff5a6068, 8)) << std::hex << img.pixel(196, 92);  // the thumb went down

  Rendered plain(u"<VerticalLayout name=\"v\" bkcolor=\"0xff1c1e21\" vscrollbar=\"true\">" + rows, SIZE{200, 100});
  EXPECT_EQ(plain.FindAs<CVerticalLayoutUI>(u"v")->GetScrollBarWidth(), 8);
}

// The real box (no answerer): a dialog with a title and a close button but no minimise or
// maximise button for the window manager to show; its buttons give the answers.
TEST_F(LookTest, MessageBoxHasNoMinimiseOrMaximiseButton) {
  for (int answer : {IDOK, IDCANCEL}) {
    Qt::WindowFlags flags;
    QString title;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      flags = box->windowFlags();
      title = box->windowTitle();
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == (answer == IDOK ? QStringLiteral("确定") : QStringLiteral("取消"))) b->click();
    });
    EXPECT_EQ(MessageBox(0, u"是否退出?", u"提示", MB_OKCANCEL), answer);
    EXPECT_EQ(title, QStringLiteral("提示"));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));  // only the hints named are shown
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  }
}

}  // namespace
