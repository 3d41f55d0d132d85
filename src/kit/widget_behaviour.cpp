#include "kit/widget_behaviour.h"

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

bool pointer_on(const DrawList& dl, const HotControl& h) {
  return pointer_in_rect(dl, h.rect) && (!h.has_clip || pointer_in_clip(dl, h.clip.rect));
}

}  // namespace

void begin_widget_frame(AnimStore& store) {
  std::swap(store.hot, store.hot_next);  // swapping keeps both ids' buffers for reuse
  store.hot_next.id.clear();
  if (store.active && !store.active_seen) store.active.reset();
  store.active_seen = false;
  ++store.frame;
}

Interaction interact(const DrawList& dl, AnimStore& store, std::string_view id, const Rect& rect) {
  Interaction out;
  const ClipRect* clip = current_clip(dl);
  const bool inside = pointer_in_rect(dl, rect) && (clip == nullptr || pointer_in_clip(dl, clip->rect));
  if (inside) {
    HotControl& next = store.hot_next;
    next.id.assign(id);
    next.rect = rect;
    next.has_clip = clip != nullptr;
    next.clip = clip != nullptr ? *clip : ClipRect{};
  }
  const bool covered = !store.hot.id.empty() && store.hot.id != id && pointer_on(dl, store.hot);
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
