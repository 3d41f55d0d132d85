#pragma once
// A frame's typing as it arrived: stretches of typed text and menu keys interleaved, each key
// placed among the text the way the window's handlers place it.
//
//   FrameInput in = typing_burst({"abc", MenuKeyCode::Backspace, "xy"});
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "input/frame_input.h"

namespace kavix::kit_test {

using TypingPiece = std::variant<std::string_view, MenuKeyCode>;

inline void add_typing(FrameInput& in, std::span<const TypingPiece> pieces) {
  for (const TypingPiece& p : pieces) {
    if (const auto* text = std::get_if<std::string_view>(&p)) in.typed_text += *text;
    else in.menu_keys.push_back({std::get<MenuKeyCode>(p), 0, static_cast<std::uint32_t>(in.typed_text.size())});
  }
}

inline void add_typing(FrameInput& in, std::initializer_list<TypingPiece> pieces) {
  add_typing(in, std::span<const TypingPiece>(pieces.begin(), pieces.size()));
}

inline FrameInput typing_burst(std::initializer_list<TypingPiece> pieces) {
  FrameInput in;
  add_typing(in, pieces);
  return in;
}

}  // namespace kavix::kit_test
