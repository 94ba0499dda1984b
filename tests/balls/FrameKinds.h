// The kinds of frame every fade pass is checked on against the plain
// reference: random, the running animation, and flat rows that defeat any
// shortcut that guesses a value and proves it.
#pragma once

#include <cstdint>

#include "FadeReference.h"
#include "TestFrames.h"

constexpr std::uint32_t Grey(std::uint32_t level) { return level * 0x010101u; }

enum class Content { kRandom, kAnimation, kFlatRows, kRandomWithFlatRows, kFlatMiddle };

inline const char* Name(Content content) {
  switch (content) {
    case Content::kRandom: return "random";
    case Content::kAnimation: return "animation";
    case Content::kFlatRows: return "flat rows";
    case Content::kRandomWithFlatRows: return "random with flat rows";
    case Content::kFlatMiddle: return "flat middle";
  }
  return "";
}

inline void Fill(GuardedFrame& frame, Content content, std::uint32_t seed) {
  switch (content) {
    case Content::kRandom:
      FillRandom(frame.view(), seed);
      return;
    case Content::kAnimation:
      RunAnimation(frame, 12, seed, [](std::uint32_t* p, std::int32_t w, std::int32_t s) { ReferenceFade(p, w, s); });
      return;
    case Content::kFlatRows:
    case Content::kRandomWithFlatRows:
    case Content::kFlatMiddle:
      // Rows of grey 3 and 4 under a black first row: above + right + below
      // is 7 all along, where starts of 0 and 1 stay apart forever, so no
      // shortcut that guesses a segment's start can be proven here.
      FillRandom(frame.view(), seed);
      for (std::int32_t y = 1; y < frame.height(); ++y) {
        if (content == Content::kRandomWithFlatRows && y % 3 == 0) continue;
        // Flat only in the middle third: some stretches of rows there never
        // meet from two starts, the rows around them do.
        if (content == Content::kFlatMiddle && (y < frame.height() / 3 || y >= 2 * frame.height() / 3)) continue;
        for (std::int32_t x = 0; x < frame.width(); ++x) frame.at(x, y) = Grey(y % 2 ? 3 : 4);
      }
      for (std::int32_t x = 0; x < frame.width(); ++x) frame.at(x, 0) = 0;
      return;
  }
}
