#include "drill/drill_def.h"

#include <utf8proc.h>

#include <cmath>
#include <string_view>

#include "base/numbers.h"
#include "base/utf8.h"
#include "drill/builtin_fingerprints.h"

namespace kavix {
namespace {

// Code points written as \u{..} in texts: controls, format and private-use characters,
// surrogates, unassigned code points, and the separators other than the plain space.
bool is_unprintable(utf8proc_int32_t cp) {
  if (cp == ' ') return false;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      return false;
  }
}

void append_hex_escape(std::string& out, std::uint32_t cp) {
  static const char digits[] = "0123456789abcdef";
  char buf[8];
  int n = 0;
  do {
    buf[n++] = digits[cp & 15];
    cp >>= 4;
  } while (cp != 0);
  out += "\\u{";
  while (n > 0) out.push_back(buf[--n]);
  out.push_back('}');
}

// A text in double quotes with backslash escapes. A byte that is not valid UTF-8 is written as
// the replacement character's escape, so the form stays valid UTF-8 whatever the record holds.
void append_text(std::string& out, std::string_view s) {
  out.push_back('"');
  for (std::size_t at = 0; at < s.size();) {
    char32_t cp = 0;
    const std::size_t n = decode_utf8(s, at, cp);
    if (n == 0) {
      append_hex_escape(out, 0xfffd);
      ++at;
      continue;
    }
    switch (cp) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (is_unprintable(static_cast<utf8proc_int32_t>(cp))) {
          append_hex_escape(out, static_cast<std::uint32_t>(cp));
        } else {
          out.append(s.substr(at, n));
        }
    }
    at += n;
  }
  out.push_back('"');
}

// Shortest digits that read back to the same float: plain decimal with at least one digit
// after the point for 0 and magnitudes in [1e-4, 1e16), exponent form for the rest.
void append_f32(std::string& out, float v) {
  const float mag = std::fabs(v);
  if (std::isfinite(v) && (mag == 0.0f || (mag >= 1e-4f && mag < 1e16f))) {
    std::string t = format_f32(v);
    if (t.find('.') == std::string::npos) t += ".0";
    out += t;
  } else {
    out += format_f32_exponent(v);
  }
}

// Every field but the first (the name, written with the opening) follows a comma and a space.
void append_field(std::string& out, std::string_view name) {
  out += ", ";
  out += name;
  out += ": ";
}

// The variant names, indexed by the enumerators' values.
constexpr std::string_view kModeNames[] = {"Click", "Track", "React"};
constexpr std::string_view kCueNames[] = {"None", "Color", "Sound"};
constexpr std::string_view kMotionNames[] = {"None",   "Strafe", "Wander", "Orbit", "Zigzag",
                                             "Bounce", "Jump",   "Spiral", "Peek",  "Jiggle"};

template <class Enum, std::size_t N>
std::string_view variant_name(Enum e, const std::string_view (&names)[N]) {
  const auto i = static_cast<std::size_t>(e);
  return i < N ? names[i] : names[0];
}

std::string f32_text(float v) {
  std::string t;
  append_f32(t, v);
  return t;
}

// A unit variant by its name; the others with their fields in braces.
std::string spawn_text(const Spawn& s) {
  switch (s.kind) {
    case SpawnKind::Grid:
      return "Grid { cols: " + std::to_string(s.cols) + ", rows: " + std::to_string(s.rows) +
             ", gap: " + f32_text(s.gap) + " }";
    case SpawnKind::Box: return "Box { w: " + f32_text(s.w) + ", h: " + f32_text(s.h) + " }";
    case SpawnKind::Line: return "Line { w: " + f32_text(s.w) + " }";
    case SpawnKind::Center: return "Center";
    case SpawnKind::Spider: return "Spider { w: " + f32_text(s.w) + ", h: " + f32_text(s.h) + " }";
    case SpawnKind::Ring: return "Ring { r: " + f32_text(s.r) + " }";
  }
  return "Center";
}

// None alone; another motion with its speed in parentheses.
std::string motion_text(const Motion& m) {
  std::string t(variant_name(m.kind, kMotionNames));
  if (m.kind != MotionKind::None) {
    t.push_back('(');
    append_f32(t, m.speed);
    t.push_back(')');
  }
  return t;
}

// Both numbers in parentheses.
std::string delay_text(const Delay& d) {
  std::string t(1, '(');
  append_f32(t, d.min);
  t += ", ";
  append_f32(t, d.max);
  t.push_back(')');
  return t;
}

}  // namespace

float bound_spawn_half_extent(float half) {
  if (!(half > 0.0f)) return 0.0f;  // NaN, zero and negative
  return half < kSpawnHalfExtentLimit ? half : kSpawnHalfExtentLimit;
}

DrillDef drill_def_new(std::string name) {
  DrillDef def;
  def.name = std::move(name);
  return def;
}

std::string fmt_drill_def(const DrillDef& d) {
  std::string out;
  out.reserve(640 + d.name.size() + d.skill.size() + d.desc.size());
  out += "DrillDef { name: ";
  append_text(out, d.name);
  const auto f32 = [&out](std::string_view name, float v) {
    append_field(out, name);
    append_f32(out, v);
  };
  const auto word = [&out](std::string_view name, std::string_view v) {
    append_field(out, name);
    out += v;
  };
  const auto text = [&out](std::string_view name, std::string_view v) {
    append_field(out, name);
    append_text(out, v);
  };
  const auto flag = [&word](std::string_view name, bool v) { word(name, v ? "true" : "false"); };
  const auto integer = [&word](std::string_view name, auto v) { word(name, std::to_string(v)); };

  text("skill", d.skill);
  text("desc", d.desc);
  word("mode", variant_name(d.mode, kModeNames));
  f32("time", d.time);
  integer("targets", d.targets);
  f32("size", d.size);
  f32("distance", d.distance);
  f32("height", d.height);
  word("spawn", spawn_text(d.spawn));
  word("motion", motion_text(d.motion));
  f32("hp", d.hp);
  f32("life", d.life);
  word("delay", delay_text(d.delay));
  integer("decoys", d.decoys);
  integer("hit", d.hit);
  integer("miss", d.miss);
  integer("bonus", d.bonus);
  f32("rate", d.rate);
  integer("color", d.color);
  integer("preview", d.preview);
  integer("level", static_cast<unsigned>(d.level));
  f32("shrink", d.shrink);
  word("cue", variant_name(d.cue, kCueNames));
  flag("wave", d.wave);
  flag("cover", d.cover);
  f32("strafe", d.strafe);
  flag("jump", d.jump);
  flag("crouch", d.crouch);
  flag("still", d.still);
  out += " }";
  return out;
}

bool is_builtin_drill(const DrillDef& def) {
  const std::string form = fmt_drill_def(def);
  for (const std::string& fp : builtin_fingerprints()) {
    if (fp == form) return true;
  }
  return false;
}

}  // namespace kavix
