/*
 * Turns stored look-choice indices into colours and names. Every lookup clamps its index to the
 * list's last entry, so an out-of-range stored value still reads a real entry instead of going
 * past the array.
 */
#include "menu/overlays/look_choices.h"

#include <algorithm>

namespace kavix {

namespace {

constexpr std::array<std::uint32_t, kCrosshairPresetCount> kCrosshairPresets{
    0xF5F5F7, 0x4CFF7A, 0x4CBEFF, 0xFFE14C, 0xFF4FD8, 0x00F0FF, 0xFF4F5A, 0xFF9A3C};
// Entries 0 and 1 hold the same value, so the first two choices show the same swatch.
constexpr std::array<std::uint32_t, kTargetColourCount> kTargetSwatches{
    0xFF6A1A, 0xFF6A1A, 0xFF3B4A, 0xFFD23C, 0x3CFF7A, 0x2EE6FF, 0xFF4FD8, 0xF2F2F4};

template <typename T, std::size_t N>
const T& at_or_last(const std::array<T, N>& list, std::size_t i) {
  // For example, N = 8 and i = 12 read entry 7.
  return list[std::min(i, N - 1)];
}

}  // namespace

Color crosshair_preset_colour(std::uint32_t preset) { return rgb_hex(at_or_last(kCrosshairPresets, preset)); }
Color target_swatch_colour(std::uint32_t choice) { return rgb_hex(at_or_last(kTargetSwatches, choice)); }
std::string_view target_colour_name(std::uint32_t choice) { return at_or_last(kTargetColourNames, choice); }
std::string_view room_name(RoomLight room) { return at_or_last(kRoomNames, static_cast<std::size_t>(room)); }
std::string_view hit_sound_name(HitSound sound) { return at_or_last(kHitSoundNames, static_cast<std::size_t>(sound)); }

}  // namespace kavix
