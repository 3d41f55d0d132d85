#include "kit/widget_behaviour.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kavix {
namespace {

// Edges count.
bool pointer_in_rect(const DrawList& dl, const Rect& r) {
  return r.x <= dl.mouse[0] && dl.mouse[0] <= r.x + r.w && r.y <= dl.mouse[1] && dl.mouse[1] <= r.y + r.h;
}

// The far edges do not: a clip of no width or height holds no point.
bool pointer_in_clip(const DrawList& dl, const Rect& c) {
  return c.x <= dl.mouse[0] && dl.mouse[0] < c.x + c.w && c.y <= dl.mouse[1] && dl.mouse[1] < c.y + c.h;
}

bool pointer_on(const DrawList& dl, const RanControl& c) {
  return pointer_in_rect(dl, c.rect) && (!c.has_clip || pointer_in_clip(dl, c.clip.rect));
}

// Bit for bit, so a position that is not a number still matches itself and is looked up once.
bool same_point(const float a[2], const float b[2]) {
  return std::bit_cast<std::uint32_t>(a[0]) == std::bit_cast<std::uint32_t>(b[0]) &&
         std::bit_cast<std::uint32_t>(a[1]) == std::bit_cast<std::uint32_t>(b[1]);
}

void record(RanControls& ran, std::string_view id, const Rect& rect, const ClipRect* clip, ControlKind kind) {
  RanControl& c = ran.controls.emplace_back();
  c.id_at = ran.ids.size();
  c.id_len = id.size();
  c.rect = rect;
  c.extent = rect;
  c.has_clip = clip != nullptr;
  c.clip = clip != nullptr ? *clip : ClipRect{};
  c.kind = kind;
  ran.ids.append(id);
}

// The last control of the last frame that holds the pointer where it is now; null for none. The
// answer is kept until the pointer moves, so a frame looks it up once, or once per position when a
// page parks the pointer away and brings it back.
const RanControl* covering_control(const DrawList& dl, AnimStore& store) {
  if (!store.cover_known || !same_point(dl.mouse, store.cover_at)) {
    store.cover = -1;
    for (std::size_t i = store.ran.controls.size(); i-- > 0;) {
      if (pointer_on(dl, store.ran.controls[i])) {
        store.cover = static_cast<std::ptrdiff_t>(i);
        break;
      }
    }
    store.cover_at[0] = dl.mouse[0];
    store.cover_at[1] = dl.mouse[1];
    store.cover_known = true;
  }
  return store.cover < 0 ? nullptr : &store.ran.controls[static_cast<std::size_t>(store.cover)];
}

}  // namespace

void begin_widget_frame(AnimStore& store) {
  std::swap(store.ran, store.ran_next);  // swapping keeps both frames' buffers for reuse
  store.ran_next.ids.clear();
  store.ran_next.controls.clear();
  store.cover_known = false;
  if (store.active && !store.active_seen) store.active.reset();
  store.active_seen = false;
  ++store.frame;
}

void label_control(AnimStore& store, std::string_view id, const Rect& label) {
  RanControls& ran = store.ran_next;
  for (std::size_t i = ran.controls.size(); i-- > 0;) {
    RanControl& c = ran.controls[i];
    if (std::string_view(ran.ids).substr(c.id_at, c.id_len) != id) continue;
    const float x0 = std::fmin(c.extent.x, label.x), y0 = std::fmin(c.extent.y, label.y);
    const float x1 = std::fmax(c.extent.x + c.extent.w, label.x + label.w);
    const float y1 = std::fmax(c.extent.y + c.extent.h, label.y + label.h);
    c.extent = Rect{x0, y0, x1 - x0, y1 - y0};
    return;
  }
}

Interaction interact(const DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect,
                     ControlKind kind) {
  Interaction out;
  const ClipRect* clip = current_clip(dl);
  const bool inside = pointer_in_rect(dl, rect) && (clip == nullptr || pointer_in_clip(dl, clip->rect));
  // An owner that never begins a frame keeps no list: it would only grow.
  if (store.frame != 0) record(store.ran_next, id, rect, clip, kind);
  bool covered = false;
  if (inside) {
    const RanControl* top = covering_control(dl, store);
    covered = top != nullptr && std::string_view(store.ran.ids).substr(top->id_at, top->id_len) != id;
  }
  out.hovered = inside && !covered;

  const bool press_free = store.frame == 0 || store.press_frame != store.frame;
  if (out.hovered && dl.clicked && press_free) {
    out.pressed = true;
    if (store.active) {
      store.active->assign(id);
    } else {
      store.active.emplace(id);
    }
    store.active_edited = false;
    store.press_frame = store.frame;
  }

  if (store.active && *store.active == id) {
    store.active_seen = true;
    if (dl.held) {
      out.held = true;
    } else {
      out.released = true;
      store.active.reset();
    }
  }
  return out;
}

}  // namespace kavix
