#pragma once
// The names and colours of the player's look choices, shared by the Settings page, the crosshair
// editor and the customize overlay: the eight crosshair colour presets, the eight target colours,
// the rooms, the hit sounds and the score bars. Every index past its list reads its last entry.
#include <array>
#include <cstdint>
#include <string_view>

#include "store/settings.h"
#include "vantleui-render/geometry.h"

namespace kavix {

inline constexpr std::size_t kCrosshairPresetCount = 8;
inline constexpr std::size_t kTargetColourCount = 8;

// A colour written 0xRRGGBB, opaque.
constexpr Color rgb_hex(std::uint32_t v) {
  return Color{static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
               static_cast<float>(v & 0xff) / 255.0f, 1.0f};
}

Color crosshair_preset_colour(std::uint32_t preset);
// The target colour a choice shows; "Drill's own" shows the orange of the first choice.
Color target_swatch_colour(std::uint32_t choice);

std::string_view target_colour_name(std::uint32_t choice);  // "Drill's own", "Orange", ...
std::string_view room_name(RoomLight room);                  // "Dark", "Lit", "Bright"
std::string_view hit_sound_name(HitSound sound);             // "Knock", "Tick", "Thud", "Pop"

inline constexpr std::array<std::string_view, 8> kTargetColourNames{"Drill's own", "Orange", "Red",  "Yellow",
                                                                    "Green",       "Cyan",   "Pink", "White"};
inline constexpr std::array<std::string_view, 3> kRoomNames{"Dark", "Lit", "Bright"};
inline constexpr std::array<std::string_view, 4> kHitSoundNames{"Knock", "Tick", "Thud", "Pop"};
inline constexpr std::array<std::string_view, 3> kScoreBarNames{"Full", "Clock only", "Off"};
inline constexpr std::array<std::string_view, 5> kCrosshairShapeNames{"Cross", "Dot", "Cross + dot", "Circle", "T"};

}  // namespace kavix
