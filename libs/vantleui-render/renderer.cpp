// renderer - draw lists to pixels through the GPU layer.
//
// Sections:
//   [SECTION] pure frame steps (conversion, batching, scissors, growth, capture unpacking)
//   [SECTION] creation
//   [SECTION] frame
#include "vantleui-render/renderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstring>

#include "vantleui-render/renderer_shader.h"

namespace kavix {

// ---------------------------------------------------------------- [SECTION] pure frame steps

void commands_to_instances(const DrawCmd* cmds, std::size_t count, std::vector<GpuInstance>& out) {
  // Sized to count and then fully overwritten, so instances left from a longer earlier frame never
  // survive.
  out.resize(count);
  GpuInstance* g = out.data();
  // Every field of every instance is written once, straight from the command: no clearing
  // first, and only the fields that differ by kind behind a branch.
  for (std::size_t i = 0; i < count; ++i, ++g) {
    const DrawCmd& c = cmds[i];
    const float* p = c.payload;
    g->pos[0] = p[0];
    g->pos[1] = p[1];
    g->size[0] = p[2];
    g->size[1] = p[3];
    if (c.kind == DrawKind::Rect) {
      // Command radii are tl, tr, br, bl; the shader wants tr, br, tl, bl.
      g->radius[0] = p[5];
      g->radius[1] = p[6];
      g->radius[2] = p[4];
      g->radius[3] = p[7];
      std::memcpy(g->color, p + 8, sizeof g->color);
      g->blur = p[12];
      // mode is 0 for rectangles, 2 for images and 1 for every other kind.
      g->mode = 0.0f;
      g->uv_min[0] = g->uv_min[1] = g->uv_max[0] = g->uv_max[1] = 0.0f;
      g->rotation = p[13];
    } else {
      // Glyphs and images both carry colour then uv; an image also has one radius for all four
      // corners.
      const bool image = c.kind == DrawKind::Image;
      // For an image, payload 12 is its single corner radius; other kinds get square corners.
      const float r = image ? p[12] : 0.0f;
      g->radius[0] = g->radius[1] = g->radius[2] = g->radius[3] = r;
      std::memcpy(g->color, p + 4, sizeof g->color);
      g->blur = 0.0f;
      g->mode = image ? 2.0f : 1.0f;
      std::memcpy(g->uv_min, p + 8, sizeof g->uv_min);
      std::memcpy(g->uv_max, p + 10, sizeof g->uv_max);
      g->rotation = 0.0f;
    }
    // Square clips are left to the scissor; only rounded ones reach the shader.
    if (c.has_clip == 1 && c.clip_radius > 0) {
      std::memcpy(g->clip, c.clip, sizeof g->clip);
      g->clip_r = c.clip_radius;
    } else {
      g->clip[0] = g->clip[1] = g->clip[2] = g->clip[3] = 0.0f;
      // A negative clip radius marks the absence of a rounded clip.
      g->clip_r = -1.0f;
    }
    g->padding[0] = g->padding[1] = 0.0f;
  }
}

// Returns a fresh vector instead of reusing the caller's.
std::vector<GpuInstance> collect_instances(const std::vector<DrawCmd>& cmds) {
  std::vector<GpuInstance> out;
  commands_to_instances(cmds.data(), cmds.size(), out);
  return out;
}

// Counts the opening commands that are each an unclipped, opaque rectangle covering the whole view
// with no radii, blur or rotation, writing each one's colour into clear so the last of them wins;
// the caller skips that many. Example: in an 800 × 600 view, a first rect at (0, 0) sized 800 ×
// 600 in opaque white sets clear to white and returns 1, and a glyph after it stops the scan.
// clear is untouched when 0 is returned.
std::size_t leading_background(const DrawCmd* cmds, std::size_t count, float view_w, float view_h, float clear[4]) {
  std::size_t n = 0;
  for (; n < count; ++n) {
    const DrawCmd& c = cmds[n];
    const float* p = c.payload;  // rect x y w h | radii | colour | blur | rotation
    // A rectangle that overhangs the view's edges still counts as covering it.
    const bool covers = p[0] <= 0 && p[1] <= 0 && p[0] + p[2] >= view_w && p[1] + p[3] >= view_h;
    const bool plain = p[4] == 0 && p[5] == 0 && p[6] == 0 && p[7] == 0 && p[11] == 1.0f && p[12] == 0 && p[13] == 0;
    if (c.kind != DrawKind::Rect || c.has_clip != 0 || !covers || !plain) break;
    for (int i = 0; i < 4; ++i) clear[i] = p[8 + i];
  }
  return n;
}

namespace {

// Whether b is drawn with a's scissor: both unclipped, or both clipped to equal rectangles.
bool same_scissor(const DrawCmd& a, const DrawCmd& b) {
  // A command whose has_clip is neither 0 nor 1 never matches, so it always ends up in a batch of
  // its own.
  if (a.has_clip == 0) return b.has_clip == 0;
  return a.has_clip == 1 && b.has_clip == 1 && a.clip[0] == b.clip[0] && a.clip[1] == b.clip[1] &&
         a.clip[2] == b.clip[2] && a.clip[3] == b.clip[3];
}

}  // namespace

// Splits the commands into runs that each share one scissor; batch indices are positions in cmds,
// matching the instance indices commands_to_instances writes from the same array. Example: clips
// none, none, A, A, none give batches [0,2), [2,4) and [4,5). Empty input gives no batches.
void build_scissor_batches(const DrawCmd* cmds, std::size_t count, std::vector<ScissorBatch>& out) {
  out.clear();
  // One batch per run of commands that share the first one's scissor.
  for (std::size_t first = 0; first < count;) {
    const DrawCmd& c = cmds[first];
    std::size_t end = first + 1;
    while (end < count && same_scissor(c, cmds[end])) ++end;
    ScissorBatch b;
    b.has_clip = c.has_clip;
    std::memcpy(b.clip, c.clip, sizeof b.clip);
    b.first = static_cast<std::uint32_t>(first);
    b.end = static_cast<std::uint32_t>(end);
    out.push_back(b);
    first = end;
  }
}

namespace {

// Example: 3.7 gives 3; values at or above the uint32 maximum saturate instead of overflowing the
// cast.
std::uint32_t truncate_px(float v) {
  if (!(v > 0.0f)) return 0;  // negative and NaN
  if (v >= 4294967295.0f) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

// One axis of a scissor: origin and extent truncated to whole pixels, kept within the surface.
// A clip that starts before the surface keeps its far edge where it is, so nothing draws past it.
void scissor_axis(float origin, float extent, std::uint32_t limit, std::uint32_t* at, std::uint32_t* len) {
  std::uint32_t a = truncate_px(origin);
  // Example with limit 100: origin −10 and extent 50 give at 0 and length 40; origin 90 and extent
  // 50 give at 90 and length 10; origin 150 gives at 100 and length 0.
  std::uint32_t l = origin < 0.0f ? truncate_px(origin + extent) : truncate_px(extent);
  a = std::min(a, limit);
  *at = a;
  *len = std::min(l, limit - a);
}

}  // namespace

// clip is x, y, w, h in the commands' logical units; scale turns them into surface pixels before
// they are clamped to sw × sh.
Scissor clip_to_scissor(const float clip[4], float scale, std::uint32_t sw, std::uint32_t sh) {
  Scissor s;
  scissor_axis(clip[0] * scale, clip[2] * scale, sw, &s.x, &s.w);
  scissor_axis(clip[1] * scale, clip[3] * scale, sh, &s.y, &s.h);
  return s;
}

// Grows to the next power of two at or above count: capacity 1024 with 1500 instances gives 2048.
// A count that fits keeps the capacity unchanged.
std::uint32_t grown_instance_capacity(std::uint32_t capacity, std::size_t count) {
  if (count <= capacity) return capacity;
  return static_cast<std::uint32_t>(std::bit_ceil(static_cast<std::uint64_t>(count)));
}

// Returns the first non-sRGB format offered, so the shader's output is stored without sRGB
// encoding; nullopt when every format is sRGB.
std::optional<gpu::TextureFormat> pick_surface_format(const std::vector<gpu::TextureFormat>& formats) {
  for (gpu::TextureFormat f : formats)
    if (!gpu::is_srgb(f)) return f;
  return std::nullopt;
}

// Bytes per captured row: width rounded up to a multiple of 64 pixels at 4 bytes each, so every
// row is a multiple of 256 bytes. Example: width 100 gives 2 × 256 = 512 bytes, against the 400
// the pixels need.
std::uint32_t capture_row_pitch(std::uint32_t width) { return (width + 63) / 64 * 256; }

// Copies each row's first width pixels out of the padded rows into a tight RGBA buffer. When
// blue_first is set it swaps the first and third bytes, and it always forces alpha to 255 whatever
// the surface held.
void unpack_capture(const std::uint8_t* padded, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
                    bool blue_first, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* dst = out.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = padded + static_cast<std::size_t>(y) * pitch;
    for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
      const std::uint8_t* px = row + x * 4;
      dst[0] = blue_first ? px[2] : px[0];
      dst[1] = px[1];
      dst[2] = blue_first ? px[0] : px[2];
      dst[3] = 255;
    }
  }
}

// ---------------------------------------------------------------- [SECTION] creation

namespace {

void write_screen(Renderer& r) {
  // Writes the surface size in pixels and the scale into the uniform buffer; called again whenever
  // either of them changes.
  const Screen s{{static_cast<float>(r.config.width), static_cast<float>(r.config.height)}, r.scale, 0.0f};
  gpu::queue_write_buffer(r.device, r.screen_buffer, 0, &s, sizeof s);
}

gpu::Buffer make_instance_buffer(Renderer& r, std::uint32_t capacity) {
  return gpu::create_buffer(r.device, {.label = "instance-buffer",
                                       .size = static_cast<std::size_t>(capacity) * sizeof(GpuInstance),
                                       .usage = gpu::usage::kVertex | gpu::usage::kCopyDst});
}

gpu::Texture make_atlas(Renderer& r, const char* label, std::uint32_t side, gpu::TextureFormat format) {
  return gpu::create_texture(r.device, {.label = label,
                                        .width = side,
                                        .height = side,
                                        .format = format,
                                        .usage = gpu::usage::kTextureBinding | gpu::usage::kCopyDst});
}


gpu::BindGroupDesc bind_group_desc(const Renderer& r) {
  // Texture entries use the shader's sampler names. The description is rebuilt from r each time,
  // so it refers to the current atlas textures.
  gpu::BindGroupDesc bg{.label = "vantle-bind-group", .uniform_block = "Screen", .uniform = r.screen_buffer};
  bg.textures[0] = {"glyph_atlas", r.glyph_atlas};
  bg.textures[1] = {"image_atlas", r.image_atlas};
  bg.sampler = r.sampler;
  return bg;
}

// Replaces a 1 × 1 stand-in atlas with the full-size one and points the bind group at it.
void make_full_atlas(Renderer& r, gpu::Texture& atlas, const char* label, std::uint32_t side,
                     gpu::TextureFormat format) {
  // The bind group is updated after the new texture exists; without that step it would still refer
  // to the destroyed one.
  gpu::destroy_texture(r.device, atlas);
  atlas = make_atlas(r, label, side, format);
  gpu::update_bind_group(r.device, r.pipeline, r.bind_group, bind_group_desc(r));
}

}  // namespace

std::optional<Renderer> renderer_create(const gpu::SurfaceHost& host, std::string* error) {
  Renderer r;
  r.instance = gpu::create_instance();
  std::string why;
  if (!gpu::create_surface(r.instance, host, &r.surface, &why)) {
    if (error) *error = "could not create the GPU surface: " + why;
    return std::nullopt;
  }
  int cw = 0, ch = 0;
  // Read now so the surface is configured at the host's drawable size; a side of zero or less
  // becomes 1 below.
  host.drawable_size(host.user, &cw, &ch);
  if (!gpu::request_adapter(r.instance, r.surface, &r.adapter)) {
    if (error) *error = "request adapter";
    return std::nullopt;
  }
  if (!gpu::request_device(r.adapter, &r.device)) {
    if (error) *error = "request device";
    return std::nullopt;
  }
  const gpu::SurfaceCapabilities caps = gpu::surface_capabilities(r.surface, r.adapter);
  r.config.format = pick_surface_format(caps.formats).value_or(caps.formats.front());
  // Copy-source usage is requested only when the surface allows it; frame capture in
  // renderer_render depends on it.
  r.config.usage = gpu::usage::kRenderAttachment | (caps.usages & gpu::usage::kCopySrc);
  r.config.width = cw > 0 ? static_cast<std::uint32_t>(cw) : 1;
  r.config.height = ch > 0 ? static_cast<std::uint32_t>(ch) : 1;
  r.config.present_mode = gpu::PresentMode::AutoVsync;
  r.config.frame_latency = 2;
  r.config.alpha_mode = gpu::AlphaMode::Opaque;
  // Prefers post-multiplied alpha, then pre-multiplied, then the first mode the surface offers,
  // and keeps Opaque only when it offers none.
  for (gpu::AlphaMode want : {gpu::AlphaMode::PostMultiplied, gpu::AlphaMode::PreMultiplied}) {
    bool found = false;
    for (gpu::AlphaMode m : caps.alpha_modes) found = found || m == want;
    if (found) {
      r.config.alpha_mode = want;
      break;
    }
    if (want == gpu::AlphaMode::PreMultiplied && !caps.alpha_modes.empty()) r.config.alpha_mode = caps.alpha_modes.front();
  }
  gpu::surface_configure(r.surface, r.device, r.config);

  gpu::ShaderModule shader = gpu::create_shader_module(
      r.device, {.label = "vantle-shader", .vertex_source = kVantleVertexShader, .fragment_source = kVantleFragmentShader},
      &why);
  if (shader.id == 0) {
    if (error) *error = "could not create the GPU surface: " + why;
    return std::nullopt;
  }
  r.screen_buffer = gpu::create_buffer(
      r.device, {.label = "screen-uniform", .size = sizeof(Screen), .usage = gpu::usage::kUniform | gpu::usage::kCopyDst});
  write_screen(r);
  // Both atlases are made full size by their first upload; until then a single zero texel stands
  // in, which samples as an empty atlas does, and start-up skips making and clearing 8 MB.
  r.glyph_atlas = make_atlas(r, "glyph-atlas", 1, gpu::TextureFormat::R8Unorm);
  r.image_atlas = make_atlas(r, "image-atlas", 1, gpu::TextureFormat::Rgba8Unorm);
  r.sampler = gpu::create_sampler(r.device, {.label = "glyph-sampler", .linear = true});

  gpu::PipelineDesc pd{.label = "vantle-pipeline", .shader = shader, .stride = sizeof(GpuInstance)};
  // Locations 1 to 11 at byte offsets for pos, size, radius, color, blur, mode, uv_min, uv_max,
  // rotation, clip and clip_r in that order. These offsets and locations must stay in step with
  // both GpuInstance and the vertex shader.
  const gpu::VertexAttribute attrs[] = {
      {1, gpu::VertexFormat::Float32x2, 0},   {2, gpu::VertexFormat::Float32x2, 8},
      {3, gpu::VertexFormat::Float32x4, 16},  {4, gpu::VertexFormat::Float32x4, 32},
      {5, gpu::VertexFormat::Float32, 48},    {6, gpu::VertexFormat::Float32, 52},
      {7, gpu::VertexFormat::Float32x2, 56},  {8, gpu::VertexFormat::Float32x2, 64},
      {9, gpu::VertexFormat::Float32, 72},    {10, gpu::VertexFormat::Float32x4, 76},
      {11, gpu::VertexFormat::Float32, 92},
  };
  for (const auto& a : attrs) pd.attributes[pd.attribute_count++] = a;
  r.pipeline = gpu::create_pipeline(r.device, pd);

  r.bind_group = gpu::create_bind_group(r.device, r.pipeline, bind_group_desc(r));

  // renderer_render replaces this buffer with a larger one when a frame needs more instances.
  r.instance_capacity = kInitialInstanceCapacity;
  r.instance_buffer = make_instance_buffer(r, r.instance_capacity);
  r.scale = 1.0f;
  return r;
}

void renderer_destroy(Renderer& r) {
  // Releases the device only if it was created and the host's context can be made current, so its
  // objects are freed with that context current.
  if (r.device.ok && r.surface.host.make_current(r.surface.host.user)) gpu::release_device(r.device);
}

// ---------------------------------------------------------------- [SECTION] frame

void renderer_convert(Renderer& r, const DrawCmd* cmds, std::size_t count) {
  // Both are built from the same commands, so each batch's first and end index the instances
  // directly.
  commands_to_instances(cmds, count, r.instances);
  build_scissor_batches(cmds, count, r.batches);
  // Growing the vector to its full capacity and back constructs every spare element once.
  // instances_touched records how far that has gone, so the step repeats only after the capacity
  // grows.
  if (r.instances.capacity() > r.instances_touched) {
    const std::size_t n = r.instances.size();
    r.instances.resize(r.instances.capacity());
    r.instances.resize(n);
    r.instances_touched = r.instances.capacity();
  }
}

void renderer_present_clear(Renderer& r, const float clear[4]) {
  // Without a current surface texture there is nothing to clear or present.
  if (gpu::surface_current_texture(r.surface).id == 0) return;
  gpu::surface_present_clear(r.surface, {clear[0], clear[1], clear[2], clear[3]});
}

void renderer_resize(Renderer& r, std::uint32_t width, std::uint32_t height) {
  // A zero side is ignored, so the surface is never configured empty.
  if (width == 0 || height == 0) return;
  r.config.width = width;
  r.config.height = height;
  gpu::surface_configure(r.surface, r.device, r.config);
  write_screen(r);
}

void renderer_set_scale(Renderer& r, float scale) {
  // Rejects zero, negative and NaN scales, and skips the uniform write when the change is below
  // single-precision epsilon.
  if (!(scale > 0.0f) || std::fabs(scale - r.scale) < 1.1920929e-7f) return;
  r.scale = scale;
  write_screen(r);
}

void renderer_write_image(Renderer& r, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                          const std::uint8_t* rgba, std::uint32_t bytes_per_row) {
  // A write reaching past the atlas edge is dropped whole rather than clipped.
  if (x + w > kImageAtlasSize || y + h > kImageAtlasSize) return;
  // The first accepted write replaces the 1 × 1 atlas with the full-size one before uploading.
  if (!r.image_atlas_made) {
    make_full_atlas(r, r.image_atlas, "image-atlas", kImageAtlasSize, gpu::TextureFormat::Rgba8Unorm);
    r.image_atlas_made = true;
  }
  gpu::queue_write_texture(r.device, r.image_atlas, x, y, w, h, rgba, bytes_per_row);
}

bool renderer_render(Renderer& r, const std::vector<DrawCmd>& cmds, const float clear[4], GlyphAtlasRef atlas) {
  using Clock = std::chrono::steady_clock;
  const auto ms_between = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  const Clock::time_point t0 = Clock::now();
  // A page's background, drawn first as a rect over the whole target, is the clear colour: the
  // frame clears to it and leaves it out, instead of shading every pixel a second time.
  float frame_clear[4] = {clear[0], clear[1], clear[2], clear[3]};
  // The view is passed in logical units, surface pixels divided by scale, to match the command
  // coordinates.
  const std::size_t first =
      leading_background(cmds.data(), cmds.size(), static_cast<float>(r.config.width) / r.scale,
                         static_cast<float>(r.config.height) / r.scale, frame_clear);
  // Instances and batches index from the first command after the background, so the draw loop
  // stays in step with the uploaded buffer.
  renderer_convert(r, cmds.data() + first, cmds.size() - first);
  const Clock::time_point t1 = Clock::now();
  // The atlas is made full size by the first frame that draws a glyph: a frame before it may
  // have measured text (which rasterises glyphs) without drawing any, and the atlas stays dirty
  // until then.
  const bool atlas_wanted =
      r.glyph_atlas_loaded ||
      std::any_of(cmds.begin(), cmds.end(), [](const DrawCmd& c) { return c.kind == DrawKind::Glyph; });
  // Uploads only when the atlas has pixels, is marked dirty, and a glyph is drawn now or was
  // loaded before. The dirty flag is cleared as soon as these hold.
  if (atlas.pixels != nullptr && atlas.dirty != nullptr && *atlas.dirty && atlas_wanted) {
    *atlas.dirty = false;
    // Only the rows that changed: a new glyph's shelf is a few dozen rows of the 2048.
    std::uint32_t top = 0, bottom = kGlyphAtlasSize;
    // Without a row range the whole atlas is sent. Once loaded, rows[0] to rows[1] bound the
    // changed rows; the first upload sends rows 0 to rows_used instead. The range is then reset to
    // empty. Example: rows 120 to 156 send 36 rows, starting 120 × 2048 bytes into the pixels.
    if (atlas.rows != nullptr) {
      if (r.glyph_atlas_loaded) {
        top = atlas.rows[0];
        bottom = atlas.rows[1];
      } else {
        bottom = atlas.rows_used;
      }
      atlas.rows[0] = atlas.rows[1] = 0;
    }
    bottom = std::min(bottom, kGlyphAtlasSize);
    // An empty range uploads nothing and, before the first upload, leaves the atlas at 1 × 1.
    if (top < bottom) {
      if (!r.glyph_atlas_loaded)
        make_full_atlas(r, r.glyph_atlas, "glyph-atlas", kGlyphAtlasSize, gpu::TextureFormat::R8Unorm);
      gpu::queue_write_texture(r.device, r.glyph_atlas, 0, top, kGlyphAtlasSize, bottom - top,
                               atlas.pixels + static_cast<std::size_t>(top) * kGlyphAtlasSize, kGlyphAtlasSize);
      r.glyph_atlas_loaded = true;
    }
  }
  // Grown before the write so the buffer holds every instance of the frame. The old contents are
  // not kept, because the whole list is rewritten.
  if (r.instances.size() > r.instance_capacity) {
    gpu::destroy_buffer(r.device, r.instance_buffer);
    r.instance_capacity = grown_instance_capacity(r.instance_capacity, r.instances.size());
    r.instance_buffer = make_instance_buffer(r, r.instance_capacity);
  }
  if (!r.instances.empty())
    gpu::queue_write_buffer(r.device, r.instance_buffer, 0, r.instances.data(), r.instances.size() * sizeof(GpuInstance));

  // Without a surface texture the frame ends after the uploads above, and nothing is drawn or
  // presented.
  const gpu::Texture target = gpu::surface_current_texture(r.surface);
  if (target.id == 0) return false;

  // A capture is taken only if the surface was configured with copy-source usage; read_back on the
  // surface is set for this frame accordingly.
  const bool capture_frame = r.capture_requested && (r.config.usage & gpu::usage::kCopySrc);
  r.surface.read_back = capture_frame;
  gpu::RenderPass pass =
      gpu::begin_render_pass(r.device, r.surface, {frame_clear[0], frame_clear[1], frame_clear[2], frame_clear[3]});
  gpu::pass_set_pipeline(pass, r.pipeline);
  gpu::pass_set_bind_group(pass, r.bind_group);
  gpu::pass_set_vertex_buffer(pass, r.instance_buffer, 0);
  // Each batch draws 4 vertices per instance over its instance range. An unclipped batch uses the
  // full surface, and one whose scissor clamps to zero width or height is skipped.
  for (const ScissorBatch& b : r.batches) {
    Scissor s{0, 0, r.config.width, r.config.height};
    if (b.has_clip) s = clip_to_scissor(b.clip, r.scale, r.config.width, r.config.height);
    if (s.w == 0 || s.h == 0) continue;
    gpu::pass_set_scissor(pass, s.x, s.y, s.w, s.h);
    gpu::pass_draw(pass, 4, b.end - b.first, 0, b.first);
  }
  gpu::end_render_pass(pass);

  gpu::Buffer capture;
  // Rows are padded to capture_row_pitch bytes; unpack_capture strips the padding after mapping.
  const std::uint32_t pitch = capture_row_pitch(r.config.width);
  if (capture_frame) {
    // The request is consumed by this frame.
    r.capture_requested = false;
    capture = gpu::create_buffer(r.device, {.label = "capture",
                                            .size = static_cast<std::size_t>(pitch) * r.config.height,
                                            .usage = gpu::usage::kMapRead | gpu::usage::kCopyDst});
    gpu::copy_surface_to_buffer(r.device, r.surface, capture, pitch);
  }
  // The copy is recorded before the submit, so the mapped buffer holds this frame.
  gpu::queue_submit(r.device);

  if (capture.id != 0) {
    const std::uint8_t* data = nullptr;
    // Waits up to 5000 ms for the copy. On success the pixels replace any earlier capture;
    // otherwise capture_error says whether it timed out. The buffer is destroyed either way.
    const gpu::MapStatus st = gpu::buffer_map_read(r.device, capture, 5000, &data);
    if (st == gpu::MapStatus::Ok) {
      const bool blue_first =
          r.config.format == gpu::TextureFormat::Bgra8Unorm || r.config.format == gpu::TextureFormat::Bgra8UnormSrgb;
      std::vector<std::uint8_t> pixels;
      unpack_capture(data, pitch, r.config.width, r.config.height, blue_first, pixels);
      gpu::buffer_unmap(r.device, capture);
      r.capture_pixels = std::move(pixels);
      r.capture_width = r.config.width;
      r.capture_height = r.config.height;
    } else {
      r.capture_error = st == gpu::MapStatus::Timeout ? "the frame could not be read back in time"
                                                      : "the frame could not be read back";
    }
    gpu::destroy_buffer(r.device, capture);
  }
  // submit_ms covers uploads, drawing, submission and any capture wait; present_ms covers only
  // surface_present.
  const Clock::time_point t2 = Clock::now();
  gpu::surface_present(r.surface);
  r.timings = {.convert_ms = ms_between(t0, t1), .submit_ms = ms_between(t1, t2), .present_ms = ms_between(t2, Clock::now())};
  return true;
}

}  // namespace kavix
