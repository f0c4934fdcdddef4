// Compile-time check of a window's message numbers. Every receiving window counts its own
// messages from WM_USER, and they are declared in more than one header (the results of the
// workers in net/Messages.h, the window's own next to the window): each receiving window lists
// all the numbers it handles in one static_assert(MessageNumbersDistinct({...})), so two
// messages that would share a number stop the build.
#pragma once

#include <cstddef>
#include <initializer_list>

constexpr bool MessageNumbersDistinct(std::initializer_list<unsigned> numbers) {
  for (const unsigned* a = numbers.begin(); a != numbers.end(); ++a) {
    for (const unsigned* b = a + 1; b != numbers.end(); ++b) {
      if (*a == *b) return false;
    }
  }
  return true;
}

static_assert(MessageNumbersDistinct({1, 2, 3}) && !MessageNumbersDistinct({1, 2, 1}));
