#pragma once
// The palette every page and kit helper shares, as straight RGBA in 0..1: each colour is written
// here once and used by name everywhere else (the renderer's clear colour, below the kit, repeats
// the background as the window's first paint).
#include "vantleui-render/geometry.h"

namespace kavix {

inline constexpr Color kBackground{0.039f, 0.043f, 0.051f, 1.0f};     // window background
inline constexpr Color kTextPrimary{0.961f, 0.961f, 0.969f, 1.0f};    // body text, solid buttons, knobs
inline constexpr Color kTextSecondary{0.373f, 0.380f, 0.408f, 1.0f};  // quiet captions
inline constexpr Color kCardFill{0.078f, 0.082f, 0.094f, 1.0f};       // card body
inline constexpr Color kTextMuted{0.604f, 0.612f, 0.639f, 1.0f};      // captions, labels; unranked skills
inline constexpr Color kAccent{1.0f, 0.416f, 0.122f, 1.0f};           // accent orange (255, 106, 31)
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The colour with its alpha replaced.
constexpr Color with_alpha(const Color& c, float a) { return Color{c.r, c.g, c.b, a}; }

// c's r, g and b moved toward to's by the fraction f; c's alpha.
constexpr Color mix_rgb(const Color& c, const Color& to, float f) {
  return Color{c.r + (to.r - c.r) * f, c.g + (to.g - c.g) * f, c.b + (to.b - c.b) * f, c.a};
}
// r, g and b moved toward white by the fraction f; alpha unchanged.
constexpr Color toward_white_rgb(const Color& c, float f) { return mix_rgb(c, kWhite, f); }

// Clamps to 0..1; NaN becomes 0.
inline float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

}  // namespace kavix
