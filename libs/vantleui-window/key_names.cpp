// Physical key names: SDL scancodes to the key-code names the program stores and shows
// ("KeyA", "Digit1", "ArrowLeft", "ControlLeft", "F11", "Numpad5", ...).
#include <SDL2/SDL_scancode.h>

#include <array>
#include <string_view>

#include "vantleui-window/window.h"

namespace kavix {
namespace {

// Built once as a compile-time constant. Each entry is indexed by SDL scancode, and a slot no
// assignment below fills keeps the empty view from the value-initialised array.
struct NameTable {
  std::array<std::string_view, SDL_NUM_SCANCODES> names{};

  // Being constexpr, every assignment here runs at compile time, so a bad index fails the build
  // rather than writing out of range.
  constexpr NameTable() {
    constexpr std::string_view letters[26] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
                                              "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
                                              "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
    // SDL numbers A to Z consecutively, so letters[i] lands at SDL_SCANCODE_A + i.
    for (int i = 0; i < 26; ++i) names[SDL_SCANCODE_A + i] = letters[i];
    constexpr std::string_view digits[10] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                             "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
    // SDL's digit row runs 1 to 9 and then 0, so the names follow that order: SDL_SCANCODE_1 + 9
    // gets "Digit0".
    for (int i = 0; i < 10; ++i) names[SDL_SCANCODE_1 + i] = digits[i];
    constexpr std::string_view fkeys[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) names[SDL_SCANCODE_F1 + i] = fkeys[i];
    constexpr std::string_view fkeys2[12] = {"F13", "F14", "F15", "F16", "F17", "F18",
                                             "F19", "F20", "F21", "F22", "F23", "F24"};
    // F13 to F24 are a separate consecutive run in SDL, not a continuation of F1 to F12.
    for (int i = 0; i < 12; ++i) names[SDL_SCANCODE_F13 + i] = fkeys2[i];
    constexpr std::string_view pad[10] = {"Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5",
                                          "Numpad6", "Numpad7", "Numpad8", "Numpad9", "Numpad0"};
    // Keypad digits also run 1 to 9 and then 0, matching the main row.
    for (int i = 0; i < 10; ++i) names[SDL_SCANCODE_KP_1 + i] = pad[i];

    names[SDL_SCANCODE_RETURN] = "Enter";
    names[SDL_SCANCODE_ESCAPE] = "Escape";
    names[SDL_SCANCODE_BACKSPACE] = "Backspace";
    names[SDL_SCANCODE_TAB] = "Tab";
    names[SDL_SCANCODE_SPACE] = "Space";
    names[SDL_SCANCODE_MINUS] = "Minus";
    names[SDL_SCANCODE_EQUALS] = "Equal";
    names[SDL_SCANCODE_LEFTBRACKET] = "BracketLeft";
    names[SDL_SCANCODE_RIGHTBRACKET] = "BracketRight";
    names[SDL_SCANCODE_BACKSLASH] = "Backslash";
    // Two scancodes share "Backslash", so a name does not always lead back to a single scancode.
    names[SDL_SCANCODE_NONUSHASH] = "Backslash";
    names[SDL_SCANCODE_SEMICOLON] = "Semicolon";
    names[SDL_SCANCODE_APOSTROPHE] = "Quote";
    names[SDL_SCANCODE_GRAVE] = "Backquote";
    names[SDL_SCANCODE_COMMA] = "Comma";
    names[SDL_SCANCODE_PERIOD] = "Period";
    names[SDL_SCANCODE_SLASH] = "Slash";
    names[SDL_SCANCODE_CAPSLOCK] = "CapsLock";
    names[SDL_SCANCODE_PRINTSCREEN] = "PrintScreen";
    names[SDL_SCANCODE_SCROLLLOCK] = "ScrollLock";
    names[SDL_SCANCODE_PAUSE] = "Pause";
    names[SDL_SCANCODE_INSERT] = "Insert";
    names[SDL_SCANCODE_HOME] = "Home";
    names[SDL_SCANCODE_PAGEUP] = "PageUp";
    names[SDL_SCANCODE_DELETE] = "Delete";
    names[SDL_SCANCODE_END] = "End";
    names[SDL_SCANCODE_PAGEDOWN] = "PageDown";
    names[SDL_SCANCODE_RIGHT] = "ArrowRight";
    names[SDL_SCANCODE_LEFT] = "ArrowLeft";
    names[SDL_SCANCODE_DOWN] = "ArrowDown";
    names[SDL_SCANCODE_UP] = "ArrowUp";
    names[SDL_SCANCODE_NUMLOCKCLEAR] = "NumLock";
    names[SDL_SCANCODE_KP_DIVIDE] = "NumpadDivide";
    names[SDL_SCANCODE_KP_MULTIPLY] = "NumpadMultiply";
    names[SDL_SCANCODE_KP_MINUS] = "NumpadSubtract";
    names[SDL_SCANCODE_KP_PLUS] = "NumpadAdd";
    names[SDL_SCANCODE_KP_ENTER] = "NumpadEnter";
    names[SDL_SCANCODE_KP_PERIOD] = "NumpadDecimal";
    names[SDL_SCANCODE_KP_EQUALS] = "NumpadEqual";
    names[SDL_SCANCODE_KP_COMMA] = "NumpadComma";
    // The extra key beside left Shift on many non-US keyboards is kept apart from the US backslash
    // key.
    names[SDL_SCANCODE_NONUSBACKSLASH] = "IntlBackslash";
    names[SDL_SCANCODE_INTERNATIONAL1] = "IntlRo";
    names[SDL_SCANCODE_INTERNATIONAL3] = "IntlYen";
    names[SDL_SCANCODE_LANG1] = "Lang1";
    names[SDL_SCANCODE_LANG2] = "Lang2";
    names[SDL_SCANCODE_APPLICATION] = "ContextMenu";
    names[SDL_SCANCODE_POWER] = "Power";
    names[SDL_SCANCODE_MUTE] = "AudioVolumeMute";
    names[SDL_SCANCODE_VOLUMEUP] = "AudioVolumeUp";
    names[SDL_SCANCODE_VOLUMEDOWN] = "AudioVolumeDown";
    names[SDL_SCANCODE_AUDIONEXT] = "MediaTrackNext";
    names[SDL_SCANCODE_AUDIOPREV] = "MediaTrackPrevious";
    names[SDL_SCANCODE_AUDIOSTOP] = "MediaStop";
    names[SDL_SCANCODE_AUDIOPLAY] = "MediaPlayPause";
    names[SDL_SCANCODE_LCTRL] = "ControlLeft";
    names[SDL_SCANCODE_LSHIFT] = "ShiftLeft";
    names[SDL_SCANCODE_LALT] = "AltLeft";
    names[SDL_SCANCODE_LGUI] = "SuperLeft";
    names[SDL_SCANCODE_RCTRL] = "ControlRight";
    names[SDL_SCANCODE_RSHIFT] = "ShiftRight";
    names[SDL_SCANCODE_RALT] = "AltRight";
    names[SDL_SCANCODE_RGUI] = "SuperRight";
  }
};

// Lives in static storage with no run-time start-up, so lookups are plain array reads.
constexpr NameTable kNames;

}  // namespace

std::string_view key_code_name(int sdl_scancode) {
  // Negative or too-large scancodes return an empty view, just as known but unnamed ones do;
  // callers get an empty name in both cases.
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return {};
  return kNames.names[static_cast<std::size_t>(sdl_scancode)];
}

}  // namespace kavix
