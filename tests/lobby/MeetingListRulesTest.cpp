// The class list's window-free rules: columns, rows, order, texts, control names, and the
// collection of the list's pages across loads.
#include "lobby/MeetingListRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using lobby::MeetingList;
using lobby::MeetingPageCollector;
using lobby::PageStep;
using Tab = PageStep::Tab;

// Times are milliseconds since the epoch. The number defaults to 0 because the sorting and paging
// tests tell items apart by id alone.
std::unique_ptr<MeetingItem> Item(std::string id, uint64_t start, uint64_t number = 0) {
  auto item = std::make_unique<MeetingItem>();
  item->id = std::move(id);
  item->startTime = start;
  item->zoomMettingNumber = number;
  return item;
}

std::vector<std::string> Ids(const MeetingList& list) {
  std::vector<std::string> ids;
  for (const auto& item : list) ids.push_back(item->id);
  return ids;
}

// The widths pin a fixed part of 24 pixels plus 268 per column: 24 + 268 = 292 gives the first
// column, 560 the second and 828 the third, while 291 still gives none. At 1920 the remaining 1896
// pixels hold 7 columns, as 7 * 268 = 1876. Negative widths give 0 rather than a negative count.
TEST(MeetingListRules, ColumnsForClientWidths) {
  const struct {
    int width;
    int columns;
  } cases[] = {{-5, 0}, {0, 0}, {24, 0}, {291, 0}, {292, 1}, {559, 1}, {560, 2}, {827, 2}, {828, 3}, {1920, 7}};
  for (const auto& c : cases) EXPECT_EQ(lobby::CardColumns(c.width), c.columns) << c.width;
}

// Zero items or zero columns give no rows at all, so a window too narrow for a card must not lead
// to a division by zero or an endless fill.
TEST(MeetingListRules, RowsFillUpToTheColumnCount) {
  const struct {
    size_t items;
    int columns;
    std::vector<size_t> rows;
  } cases[] = {
      {7, 3, {3, 3, 1}}, {6, 3, {3, 3}}, {1, 4, {1}}, {0, 3, {}}, {5, 0, {}}, {500, 7, {}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> rows = lobby::CardRowSizes(c.items, c.columns);
    // The empty row list in this case's table entry is only a placeholder. The result is checked
    // by its size and last row instead: 71 * 7 = 497, which leaves 3 items for row 72.
    if (c.items == 500) {
      ASSERT_EQ(rows.size(), 72u);  // 71 full rows and one of 3
      EXPECT_EQ(rows.back(), 3u);
      continue;
    }
    EXPECT_EQ(rows, c.rows) << c.items << " items in " << c.columns << " columns";
  }
}

// The two largest start times would turn negative in a signed comparison and move to the front, so
// the order must come from unsigned values. The three items at 300 and the two at 100 show the
// stability.
TEST(MeetingListRules, SortIsStableByStartTimeAcrossPages) {
  MeetingList list;
  // Page 1, then page 2, as delivered: equal starts keep that order, earlier starts come first.
  list.push_back(Item("p1-a", 300));
  list.push_back(Item("p1-b", 100));
  list.push_back(Item("p1-c", 300));
  list.push_back(Item("p2-a", 100));
  list.push_back(Item("p2-b", 50));
  list.push_back(Item("p2-c", 300));
  list.push_back(Item("p2-d", std::numeric_limits<uint64_t>::max()));
  list.push_back(Item("p2-e", 0x8000000000000000ull));  // above the signed range
  lobby::SortMeetingsByStartTime(list);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"p2-b", "p1-b", "p2-a", "p1-a", "p1-c", "p2-c", "p2-e", "p2-d"}));
}

// Pins the process-wide time zone so that the expected texts don't depend on the machine, and puts
// the former setting back for the tests that run later in the same process.
class LocalTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable. An empty optional records that TZ was not set, which differs from
    // being set to an empty string.
    saved_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    // POSIX zone strings count hours west of Greenwich as positive, hence the minus sign for a
    // zone east of it.
    setenv("TZ", "CST-8", 1);  // UTC+8
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library has to read TZ again here, or local times could stay at UTC+8 after the
    // variable is restored.
    tzset();
  }
  std::optional<std::string> saved_;
};

// Each end is formatted on its own, so one that falls beyond the year 9999 becomes "--" while the
// other keeps its date. Nothing requires the end to lie after the start.
TEST_F(LocalTimeZone, TimeSpanTextInLocalTime) {
  const uint64_t kYear10000Utc8 = 253402272000000ull;  // 10000-01-01 00:00 at UTC+8
  const struct {
    uint64_t start, end;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"1970-01-01 08:00 - 1970-01-01 08:00"},
      {1766300400000ull, 1766304000999ull, u"2025-12-21 15:00 - 2025-12-21 16:00"},
      {1766300459999ull, 1766300460000ull, u"2025-12-21 15:00 - 2025-12-21 15:01"},  // truncated to the minute
      {kYear10000Utc8 - 60000, kYear10000Utc8, u"9999-12-31 23:59 - --"},
      {std::numeric_limits<uint64_t>::max(), 0, u"-- - 1970-01-01 08:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(lobby::TimeSpanText(c.start, c.end), c.text) << c.start << " " << c.end;
}

// The key is the plain decimal meeting number over the full unsigned 64-bit range. A start
// button's name is that key plus a fixed suffix, and parsing it gives no number when the suffix or
// the leading digits are missing, or when the value overflows.
TEST(MeetingListRules, CardKeyAndStartButtonName) {
  MeetingItem item;
  item.zoomMettingNumber = 98765432105ull;
  EXPECT_EQ(lobby::CardKey(item), u"98765432105");
  item.zoomMettingNumber = std::numeric_limits<uint64_t>::max();
  EXPECT_EQ(lobby::CardKey(item), u"18446744073709551615");

  const struct {
    const char16_t* name;
    std::optional<uint64_t> number;
  } cases[] = {
      {u"98765432105start.meetings.btn", 98765432105ull},
      {u"18446744073709551615start.meetings.btn", std::numeric_limits<uint64_t>::max()},
      {u"18446744073709551616start.meetings.btn", std::nullopt},  // beyond 64 bits
      {u"12x34start.meetings.btn", 12},                           // leading digits only
      {u"5start.meetings.btnstart.meetings.btn", 5},              // before the first occurrence
      {u"start.meetings.btn", std::nullopt},
      {u"123.cover", std::nullopt},
      {u"123start.meetings", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lobby::MeetingNumberOfStartButton(c.name), c.number) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  }

  // Two items share number 42 to show that the lookup returns the first in list order. A number
  // that is not in the list gives null, so the pointer is asserted before it is dereferenced.
  MeetingList list;
  list.push_back(Item("first", 1, 42));
  list.push_back(Item("second", 2, 42));
  ASSERT_NE(lobby::FindMeeting(list, 42), nullptr);
  EXPECT_EQ(lobby::FindMeeting(list, 42)->id, "first");
  EXPECT_EQ(lobby::FindMeeting(list, 43), nullptr);
}

// One page of the list as the request posts it.
struct Page {
  int number;
  int count;
  int code;
  std::vector<std::string> ids;
  int load = -1;  // -1: the collector's current load
};

// What one page must lead to: the tab to show, the page to request next, with 0 for no further
// request, and whether the load is finished.
struct Expected {
  Tab tab;
  int nextPage;
  bool complete;
};

// One load played through the collector. Pages and steps are paired by index, and the final list
// is compared only after the last page.
struct CollectCase {
  const char* what;
  std::vector<std::string> before;  // the list before the load
  bool reloadAfterFirst;            // a reload starts right after the first page is handled
  std::vector<Page> pages;
  std::vector<Expected> steps;
  std::vector<std::string> after;
};

// Both ends are included, so 51 to 100 makes 50 ids.
std::vector<std::string> Numbered(const char* prefix, int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i <= to; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

// An accepted first page replaces the old list at once, and later pages are appended. That is why
// a failure on page 2 leaves "a" and not "old", while an error or empty answer on page 1 leaves
// the old list untouched.
TEST(MeetingPageCollector, CollectsTheLoadsPages) {
  const CollectCase cases[] = {
      {"one page replaces the old list", {"old"}, false, {{1, 0, 0, {"a", "b"}}}, {{Tab::kCards, 0, true}}, {"a", "b"}},
      {"three pages of 120: the cards only after page 3",
       {"old"},
       false,
       {{1, 3, 0, Numbered("c", 1, 50)}, {2, 3, 0, Numbered("c", 51, 100)}, {3, 3, 0, Numbered("c", 101, 120)}},
       {{Tab::kCards, 2, false}, {Tab::kCards, 3, false}, {Tab::kCards, 0, true}},
       Numbered("c", 1, 120)},
      {"a reload between pages drops the older load's pages, also late ones",
       {"old"},
       true,
       {{1, 3, 0, {"o1"}}, {2, 3, 0, {"stale-2"}, 1}, {1, 2, 0, {"n1"}}, {3, 3, 0, {"stale-3"}, 1}, {2, 2, 0, {"n2"}}},
       {{Tab::kCards, 2, false}, {Tab::kNone, 0, false}, {Tab::kCards, 2, false}, {Tab::kNone, 0, false},
        {Tab::kCards, 0, true}},
       {"n1", "n2"}},
      {"an empty answer shows the empty page and keeps the old list",
       {"old"},
       false,
       {{1, 0, 0, {}}},
       {{Tab::kEmpty, 0, false}},
       {"old"}},
      {"an error answer shows the error page and keeps the old list",
       {"old"},
       false,
       {{1, 0, 500, {"ignored"}}},
       {{Tab::kError, 0, false}},
       {"old"}},
      {"a failed later page shows the error page and asks for nothing more",
       {"old"},
       false,
       {{1, 3, 0, {"a"}}, {2, 3, -1, {}}},
       {{Tab::kCards, 2, false}, {Tab::kError, 0, false}},
       {"a"}},
  };
  for (const CollectCase& c : cases) {
    SCOPED_TRACE(c.what);
    MeetingPageCollector collector;
    MeetingList list;
    for (const std::string& id : c.before) list.push_back(Item(id, 0));
    const uint32_t first = collector.StartLoad();
    // The loop below indexes the steps by page number, so a table entry with unequal lengths must
    // stop here.
    ASSERT_EQ(c.pages.size(), c.steps.size());
    for (size_t i = 0; i < c.pages.size(); ++i) {
      const Page& p = c.pages[i];
      // The current load is read anew for each page, so pages without an explicit load belong to
      // the reload once it has started. The stale pages name load 1 and must be dropped without
      // asking for another page.
      MeetingListResult page(p.number, p.count, p.load < 0 ? collector.CurrentLoad() : static_cast<uint32_t>(p.load));
      page.code = p.code;
      for (const std::string& id : p.ids) page.items.push_back(Item(id, 0));
      const PageStep step = collector.Accept(page, list);
      EXPECT_EQ(step.tab, c.steps[i].tab) << "page " << i;
      EXPECT_EQ(step.nextPage, c.steps[i].nextPage) << "page " << i;
      // The page count matters only when another page is to be requested, as it goes along with
      // that request.
      if (step.nextPage != 0) {
        EXPECT_EQ(step.pageCount, p.count);
      }
      EXPECT_EQ(step.complete, c.steps[i].complete) << "page " << i;
      // The reload starts only after page 1 has been accepted, so "o1" is already in the list. The
      // new load's first page must then remove it, which leaves just "n1" and "n2".
      if (c.reloadAfterFirst && i == 0) {
        EXPECT_EQ(collector.StartLoad(), first + 1);
      }
    }
    EXPECT_EQ(Ids(list), c.after);
  }
}

}  // namespace
