#pragma once
// The renderer: draws one frame's draw list in one render pass with one pipeline.
//
// Every draw command becomes one 104-byte instance of a four-vertex quad; the fragment shader
// draws it as a signed-distance rounded rectangle (circular or continuous corners, blur, outline,
// rotation, rounded clip), as a glyph from the 2048² one-channel glyph atlas, or as a picture
// from the 1024² RGBA image atlas. Commands are drawn in list order and split into draw calls
// only where the scissor (a square clip) changes. On request the next frame is read back as RGBA
// for screenshots.
//
// The renderer does not own the window or the GL context (the surface host does), lay out text
// (the font store does), or sort, cull or cache anything between frames except the atlases and
// the instance buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantleui-render/draw_list.h"
#include "vantleui-render/gpu.h"

namespace kavix {

// The glyph atlas the renderer mirrors: the font store's 2048 × 2048 coverage bytes and its
// dirty flag, which the renderer clears when it uploads.
// With `rows` the upload is only the band of rows [rows[0], rows[1]) changed since the last one
// (the renderer empties the band when it uploads), and `rows_used` bounds a fresh renderer's first
// upload: the rows below it were never written. Without them the whole atlas is uploaded.
struct GlyphAtlasRef {
  const std::uint8_t* pixels = nullptr;
  bool* dirty = nullptr;
  std::uint32_t* rows = nullptr;
  std::uint32_t rows_used = 2048;
};

// One instance as the vertex stage reads it; 104 bytes, stepped per instance.
struct GpuInstance {
  float pos[2];       // top-left, logical pixels
  float size[2];      // width, height, logical pixels
  float radius[4];    // top-right, bottom-right, top-left, bottom-left (negative: continuous)
  float color[4];     // straight RGBA
  float blur;         // edge softness; negative = outline width
  float mode;         // 0 rectangle, 1 glyph, 2 image
  float uv_min[2];    // atlas area top-left
  float uv_max[2];    // atlas area bottom-right
  float rotation;     // radians about the centre
  float clip[4];      // rounded clip x, y, w, h, logical pixels
  float clip_r;       // rounded clip radius; -1 = none
  float padding[2];   // zeros
};
static_assert(sizeof(GpuInstance) == 104, "the instance layout is 104 bytes");

// The uniform block: surface size in physical pixels and the UI scale.
struct Screen {
  float size[2];
  float scale;
  float padding;
};
static_assert(sizeof(Screen) == 16, "the screen uniform is 16 bytes");

// A run of instances drawn with one scissor.
struct ScissorBatch {
  std::uint32_t has_clip = 0;
  float clip[4] = {0, 0, 0, 0};  // logical pixels
  std::uint32_t first = 0;        // first instance
  std::uint32_t end = 0;          // one past the last instance
};

struct Scissor {
  std::uint32_t x = 0, y = 0, w = 0, h = 0;  // physical pixels, top-left origin
};

// Where the last frame's main-thread time went inside renderer_render, milliseconds.
struct RenderTimings {
  double convert_ms = 0;  // the draw list turned into GPU instances and scissor batches
  double submit_ms = 0;   // the uploads, the render pass and the submit
  double present_ms = 0;  // the present, which waits for the display's turn
};

struct Renderer {
  gpu::Instance instance;
  gpu::Surface surface;
  gpu::Adapter adapter;
  gpu::Device device;
  gpu::SurfaceConfig config;
  gpu::Pipeline pipeline;
  gpu::BindGroup bind_group;
  gpu::Buffer screen_buffer;
  gpu::Texture glyph_atlas;   // 2048 × 2048, R8; 1 × 1 until the first upload
  gpu::Texture image_atlas;   // 1024 × 1024, RGBA8, no sRGB decoding; 1 × 1 until the first image
  bool image_atlas_made = false;  // the full image atlas exists (made by the first image written)
  gpu::Sampler sampler;
  gpu::Buffer instance_buffer;
  std::uint32_t instance_capacity = 0;  // instances the buffer holds; starts at 256
  float scale = 1.0f;                   // UI scale
  bool capture_requested = false;       // read the next rendered frame back
  std::uint32_t capture_width = 0, capture_height = 0;
  std::optional<std::vector<std::uint8_t>> capture_pixels;  // RGBA, top row first
  std::string capture_error;            // set when a requested read-back failed
  RenderTimings timings;                // the last rendered frame's split
  bool glyph_atlas_loaded = false;      // the glyph atlas was made full size and uploaded once
  // Reused every frame so a warm frame allocates nothing; storage the instances grew into is
  // written through once, so a frame with more instances than any before faults nothing in.
  std::vector<GpuInstance> instances;
  std::size_t instances_touched = 0;
  std::vector<ScissorBatch> batches;
};

inline constexpr std::uint32_t kGlyphAtlasSize = 2048;
inline constexpr std::uint32_t kImageAtlasSize = 1024;
inline constexpr std::uint32_t kInitialInstanceCapacity = 256;
inline constexpr float kClearBackground[4] = {0.039f, 0.043f, 0.051f, 1.0f};

// Creates the renderer on a surface host whose context is current. On failure returns none and
// sets error to the short message for the player ("request adapter", "request device", or that
// the GPU surface could not be created).
std::optional<Renderer> renderer_create(const gpu::SurfaceHost& host, std::string* error);
void renderer_destroy(Renderer& r);

// Draws and presents one frame, first uploading the glyph atlas when it is dirty. Returns false
// when the surface texture was unavailable (the frame is skipped; callers go on).
bool renderer_render(Renderer& r, const std::vector<DrawCmd>& cmds, const float clear[4], GlyphAtlasRef atlas = {});
// The CPU side of a frame: the commands into the renderer's kept instances and scissor batches.
// Touches no GPU object, so a renderer that was never created may convert too (benchmarks).
void renderer_convert(Renderer& r, const DrawCmd* cmds, std::size_t count);
// Presents an empty frame of the clear colour as cheaply as a frame can be: the window's own
// buffer cleared and swapped, the pipeline and the surface texture untouched.
void renderer_present_clear(Renderer& r, const float clear[4]);
void renderer_resize(Renderer& r, std::uint32_t width, std::uint32_t height);
void renderer_set_scale(Renderer& r, float scale);
// Writes RGBA pixels into the image atlas at (x, y); bytes_per_row is the source pitch.
void renderer_write_image(Renderer& r, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                          const std::uint8_t* rgba, std::uint32_t bytes_per_row);

// ---------------------------------------------------------------- [SECTION] pure steps of a frame, exposed for tests and benchmarks
void commands_to_instances(const DrawCmd* cmds, std::size_t count, std::vector<GpuInstance>& out);
std::vector<GpuInstance> collect_instances(const std::vector<DrawCmd>& cmds);
void build_scissor_batches(const DrawCmd* cmds, std::size_t count, std::vector<ScissorBatch>& out);
// How many of the first commands are page backgrounds: opaque rects, square, unblurred,
// unrotated and unclipped, that cover the whole view (view_w × view_h logical pixels). The last
// one's colour is written to clear; clearing to it draws the same frame as shading them.
std::size_t leading_background(const DrawCmd* cmds, std::size_t count, float view_w, float view_h, float clear[4]);
// The scissor of a clip at the given scale, within a surface of sw × sh physical pixels.
Scissor clip_to_scissor(const float clip[4], float scale, std::uint32_t sw, std::uint32_t sh);
// Capacity after growing to hold count instances: the next power of two at or above it.
std::uint32_t grown_instance_capacity(std::uint32_t capacity, std::size_t count);
std::optional<gpu::TextureFormat> pick_surface_format(const std::vector<gpu::TextureFormat>& formats);
// Row pitch of the capture buffer: width × 4 rounded up to a multiple of 256.
std::uint32_t capture_row_pitch(std::uint32_t width);
// Unpads captured rows into width × height × 4 RGBA bytes with alpha 255.
void unpack_capture(const std::uint8_t* padded, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
                    bool blue_first, std::vector<std::uint8_t>& out);

}  // namespace kavix
