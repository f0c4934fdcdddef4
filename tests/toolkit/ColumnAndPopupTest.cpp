// A scrolling column lays out and draws only what is new and in view; popups close on a press
// elsewhere in the program without a window manager.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/Popup.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/NativeWindows.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

// A row that counts how often it is laid out.
class CountingRow : public CContainerUI {
 public:
  explicit CountingRow(int* placements) : placements_(placements) {}
  void SetPos(RECT rc) override {
    ++*placements_;
    CContainerUI::SetPos(rc);
  }

 private:
  int* placements_;
};

class ColumnAndPopupTest : public olvex::test::ToolkitTest {
 protected:
  ColumnAndPopupTest() : ToolkitTest(olvex::test::kSampleSkins) {}
};

TEST_F(ColumnAndPopupTest, AppendingToALongColumnLaysOutOnlyTheNewRowAndNothingOutOfView) {
  RecordingWindow w(u"column_wnd.xml", u"ColumnWnd");
  ASSERT_NE(w.Create(0, u"", WS_VISIBLE, 0, 0, 0, 200, 300), 0u);
  auto* column = w.FindControlAs<CVerticalLayoutUI>(u"column");
  ASSERT_NE(column, nullptr);
  int placements = 0;
  auto addRow = [&] {
    auto* row = new CountingRow(&placements);
    row->SetFixedHeight(43);
    column->Add(row);
    return row;
  };
  for (int i = 0; i < 2000; ++i) addRow();
  w.GetPaintManager().UpdateLayout();
  // 300 pixels show 7 rows of 43 + 6: only those are laid out.
  EXPECT_LE(placements, 2 * 7 + 2);
  EXPECT_TRUE(column->GetItemAt(0)->widget()->isVisible());
  EXPECT_FALSE(column->GetItemAt(100)->widget()->isVisible());
  EXPECT_EQ(column->GetItemAt(100)->GetLaidPos().top, 100 * 49);  // placed all the same

  placements = 0;
  CControlUI* last = addRow();
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(placements, 0);  // the new row is out of view, and the rows above stay as they were
  EXPECT_TRUE(last->IsParked());

  column->EndDown();
  w.GetPaintManager().UpdateLayout();
  EXPECT_TRUE(last->widget()->isVisible());
  EXPECT_FALSE(column->GetItemAt(0)->widget()->isVisible());
  EXPECT_EQ(last->GetPos().bottom, 300);
  placements = 0;
  CControlUI* next = addRow();
  column->EndDown();
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(next->GetPos().bottom, 300);
  EXPECT_LE(placements, 2 * 8);  // what is in view after the scroll, not the 2000 above

  // A row that changes inside is laid out again, in place.
  placements = 0;
  last->NeedUpdate();
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(placements, 1);

  // Back at the top, a row growing and a row going move the rows below them.
  column->HomeUp();
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(column->GetItemAt(0)->GetPos().top, 0);
  EXPECT_TRUE(column->GetItemAt(0)->widget()->isVisible());
  EXPECT_FALSE(last->widget()->isVisible());
  column->GetItemAt(1)->SetFixedHeight(70);
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(column->GetItemAt(2)->GetPos().top, 49 + 76);
  column->RemoveAt(0);
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(column->GetItemAt(0)->GetPos().top, 0);
  EXPECT_EQ(column->GetItemAt(1)->GetPos().top, 76);
  column->EndDown();
  w.GetPaintManager().UpdateLayout();
  EXPECT_EQ(next->GetPos().bottom, 300);
  EXPECT_EQ(next->GetPos().top, 300 - 43);
  w.Close();
  olvex::test::Pump();
}

TEST_F(ColumnAndPopupTest, APressOutsideAPopupReachesItAsTheLossOfTheFocus) {
  RecordingWindow main(u"sample_wnd.xml", u"MainWnd");
  RecordingWindow popup(u"sample_wnd.xml", u"PopupWnd");
  RecordingWindow plain(u"sample_wnd.xml", u"PlainWnd");
  ASSERT_NE(main.Create(0, u"", WS_VISIBLE), 0u);
  ASSERT_NE(popup.Create(main.GetHWND(), u"", WS_VISIBLE), 0u);
  ASSERT_NE(plain.Create(main.GetHWND(), u"", WS_VISIBLE), 0u);
  SetClosesOnOutsidePress(popup.GetHWND());
  int popupLost = 0, plainLost = 0;
  popup.onMessage = [&](Message& m) { popupLost += m.id == WM_KILLFOCUS; };
  plain.onMessage = [&](Message& m) { plainLost += m.id == WM_KILLFOCUS; };

  QWidget* inside = NativeWidget(popup.GetHWND());
  QTest::mouseClick(inside, Qt::LeftButton, Qt::NoModifier, inside->rect().center());
  EXPECT_EQ(popupLost, 0);
  QWidget* outside = NativeWidget(main.GetHWND());
  QTest::mouseClick(outside, Qt::RightButton, Qt::NoModifier, outside->rect().center());
  EXPECT_EQ(popupLost, 1);
  EXPECT_EQ(plainLost, 0);  // only popups

  ShowWindow(popup.GetHWND(), SW_HIDE);  // a hidden popup is left alone
  QTest::mouseClick(outside, Qt::LeftButton, Qt::NoModifier, outside->rect().center());
  EXPECT_EQ(popupLost, 1);
  main.Close();
  olvex::test::Pump();
}

}  // namespace
