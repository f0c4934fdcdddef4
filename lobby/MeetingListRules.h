// The class list's rules, kept apart from the window so that they can be checked without one:
// how many card columns fit, how the cards fill the rows, their order and texts, the names of
// their controls, and how the pages of one load of the list are collected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpRequst.h"

namespace lobby {

using MeetingList = std::vector<std::unique_ptr<MeetingItem>>;

// A card is 224 pixels wide with 44 between cards; the rows have 34 pixels of inset each side.
inline constexpr int kCardPitch = 268;
inline constexpr int kCardRowMargin = 24;

// Columns of cards for a client width: (width - 24) / 268, at least 0.
int CardColumns(int clientWidth);
// How many cards each row holds: full rows of `columns`, the last one with the rest. Empty
// without columns.
std::vector<size_t> CardRowSizes(size_t items, int columns);

// Stable sort by start time, earliest first: classes that start together keep the order in
// which the back end delivered them (pages in page order).
void SortMeetingsByStartTime(MeetingList& list);

// "YYYY-MM-DD hh:mm - YYYY-MM-DD hh:mm" in local time from two times in milliseconds since
// 1970-01-01 UTC. A time that the local-time conversion rejects, or that lies beyond the year
// 9999, is shown as "--" in its half.
std::u16string TimeSpanText(uint64_t startMs, uint64_t endMs);

// A card's key: the meeting number in decimal. Its controls are named key + ".cover" and key +
// "start.meetings.btn" (no dot between).
std::u16string CardKey(const MeetingItem& item);
inline constexpr std::u16string_view kStartButtonSuffix = u"start.meetings.btn";
// The meeting number of an enter button's name: the leading digits of the text before the first
// "start.meetings.btn". Nothing when the name has no such part, no leading digit, or a number
// beyond 64 bits.
std::optional<uint64_t> MeetingNumberOfStartButton(std::u16string_view name);
// The first class with that meeting number, or null.
const MeetingItem* FindMeeting(const MeetingList& list, uint64_t meetingNumber);

// What the window does with one page of the list.
struct PageStep {
  enum class Tab { kNone = -1, kCards = 0, kError = 1, kEmpty = 2 };
  Tab tab = Tab::kNone;   // the tab page to select; kNone: the page was dropped
  int nextPage = 0;       // > 0: ask for this page next, carrying pageCount
  int pageCount = 0;
  bool complete = false;  // the last page is in: rebuild the cards
};

// Collects the pages of the list, one load at a time. Each load (page 1 with its following
// pages) carries a tag; a page of an older load, still on its way when a reload began, is
// dropped, so two loads are never mixed into one list.
class MeetingPageCollector {
 public:
  // A new load begins (page 1 is about to be requested); returns its tag.
  uint32_t StartLoad();
  uint32_t CurrentLoad() const { return m_load; }

  // Applies one page: an error answer selects the error page and ends the load; an answer without
  // classes selects the empty page and leaves the list as it was; classes select the cards, page 1
  // replacing the list and the others extending it. Takes the page's classes into `list`.
  PageStep Accept(MeetingListResult& page, MeetingList& list);

 private:
  uint32_t m_load = 0;
};

}  // namespace lobby
