/*
 * Computes the layout, order and texts of the class cards and gathers the pages of a class list
 * that arrives in parts. StartLoad numbers a load, and Accept moves the items of that load's pages
 * into the caller's list and says which page to ask for next. The start button's name carries the
 * meeting number, which leads back to the item through FindMeeting.
 */
#include "lobby/MeetingListRules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "app/TextUtil.h"

namespace lobby {

// The division rounds down, so a card that would not fit whole gets no column. A result of 0 makes
// CardRowSizes return no rows.
int CardColumns(int clientWidth) {
  if (clientWidth <= kCardRowMargin) return 0;
  return (clientWidth - kCardRowMargin) / kCardPitch;
}

std::vector<size_t> CardRowSizes(size_t items, int columns) {
  std::vector<size_t> rows;
  if (columns <= 0) return rows;
  const size_t perRow = static_cast<size_t>(columns);
  // 7 items in 3 columns give 3, 3, 1. Subtracting the smaller value keeps the unsigned count from
  // wrapping below zero.
  for (size_t left = items; left > 0; left -= std::min(left, perRow)) rows.push_back(std::min(left, perRow));
  return rows;
}

// Stable, so classes with the same start time keep the order in which they arrived.
void SortMeetingsByStartTime(MeetingList& list) {
  std::stable_sort(list.begin(), list.end(), [](const std::unique_ptr<MeetingItem>& a, const std::unique_ptr<MeetingItem>& b) {
    return a->startTime < b->startTime;
  });
}

namespace {

// "YYYY-MM-DD hh:mm", or "--" when the time cannot be shown.
std::string LocalMinute(uint64_t ms) {
  const uint64_t seconds = ms / 1000;
  // Checked before the cast, because a larger value would not fit time_t.
  if (seconds > static_cast<uint64_t>(std::numeric_limits<std::time_t>::max())) return "--";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 > 9999) return "--";
  char text[64];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

}  // namespace

std::u16string TimeSpanText(uint64_t startMs, uint64_t endMs) {
  return Utf8ToWide(LocalMinute(startMs) + " - " + LocalMinute(endMs));
}

std::u16string CardKey(const MeetingItem& item) { return Utf8ToWide(std::to_string(item.zoomMettingNumber)); }

// Reads the digits at the start of the name, up to the suffix. A name without the suffix, without
// a leading digit or with a number beyond 64 bits gives nullopt.
std::optional<uint64_t> MeetingNumberOfStartButton(std::u16string_view name) {
  const size_t at = name.find(kStartButtonSuffix);
  if (at == std::u16string_view::npos) return std::nullopt;
  uint64_t number = 0;
  size_t digits = 0;
  for (; digits < at && name[digits] >= u'0' && name[digits] <= u'9'; ++digits) {
    const uint64_t digit = static_cast<uint64_t>(name[digits] - u'0');
    // Tests before multiplying, since unsigned overflow would wrap silently to another meeting's
    // number.
    if (number > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
  }
  if (digits == 0) return std::nullopt;
  return number;
}

// The list keeps ownership. Sorting moves the owning pointers and not the items, so the result
// outlives a sort but not the clearing of the list.
const MeetingItem* FindMeeting(const MeetingList& list, uint64_t meetingNumber) {
  for (const auto& item : list) {
    if (item->zoomMettingNumber == meetingNumber) return item.get();
  }
  return nullptr;
}

uint32_t MeetingPageCollector::StartLoad() { return ++m_load; }

// With pageCount 3, page 1 empties the list and asks for page 2, page 2 appends and asks for 3,
// and page 3 completes the load. A failed or empty page leaves the list as it was and asks for
// nothing more.
PageStep MeetingPageCollector::Accept(MeetingListResult& page, MeetingList& list) {
  PageStep step;
  if (page.load != m_load) return step;  // a page of a load that a reload replaced
  if (page.code != 0) {
    step.tab = PageStep::Tab::kError;
    return step;
  }
  if (page.items.empty()) {
    step.tab = PageStep::Tab::kEmpty;
    return step;
  }
  step.tab = PageStep::Tab::kCards;
  if (page.pageNumber == 1) list.clear();
  for (auto& item : page.items) list.push_back(std::move(item));
  page.items.clear();
  // A page count of 0 is taken as a single page, so the load is complete.
  if (page.pageCount != 0 && page.pageCount != page.pageNumber) {
    step.nextPage = page.pageNumber + 1;
    step.pageCount = page.pageCount;
  } else {
    step.complete = true;
  }
  return step;
}

}  // namespace lobby
