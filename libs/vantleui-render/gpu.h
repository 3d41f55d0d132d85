#pragma once
// gpu - a thin, typed GPU layer in the shape of WebGPU, over OpenGL 3.3 core.
//
// The renderer talks to the GPU only through this header: an instance, a surface for a window
// (or for no window at all), an adapter, a device with its queue, buffers, textures, one sampler
// kind, shader modules, bind groups, render pipelines, one render pass at a time, and the copy
// of a surface texture into a buffer that the screenshot mode reads back.
//
// Resources are small typed handles (an index into the device's pools, 0 = none); every
// description record is zero-defaulted and resolved in one place; every back-end call goes
// through gpu_gl.cpp, which checks glGetError in debug builds only.
//
// What it DOES NOT do: create windows or GL contexts (the surface host does), record commands
// for later (encoder calls run at once, in order, like a WebGPU queue that never lags), manage
// more than one device, or offer index buffers, depth, stencil, multisampling or compute.
//
// A window's surface draws straight into the window's back buffer and presenting swaps: a
// full-screen copy per frame is the costliest thing a software rasterizer does, and its first
// use compiles a shader of its own. A frame that is to be read back (`Surface::read_back`), a
// surface whose window has not caught up with a resize, and a surface without a window draw into
// a colour texture of their own (the "surface texture"), which presenting then copies to the
// window. So a frame can always be read back, hidden window or not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kavix::gpu {

// ---------------------------------------------------------------- [SECTION] handles
struct Buffer { std::uint32_t id = 0; };
struct Texture { std::uint32_t id = 0; };
struct Sampler { std::uint32_t id = 0; };
struct ShaderModule { std::uint32_t id = 0; };
struct BindGroup { std::uint32_t id = 0; };
struct Pipeline { std::uint32_t id = 0; };

// ---------------------------------------------------------------- [SECTION] enums
enum class TextureFormat : std::uint8_t { Undefined, R8Unorm, Rgba8Unorm, Rgba8UnormSrgb, Bgra8Unorm, Bgra8UnormSrgb };
enum class VertexFormat : std::uint8_t { Float32, Float32x2, Float32x4 };
enum class PresentMode : std::uint8_t { AutoVsync, Immediate };
enum class AlphaMode : std::uint8_t { Opaque, PreMultiplied, PostMultiplied };

namespace usage {  // buffer and texture usage bits
inline constexpr std::uint32_t kCopySrc = 1u << 0;
inline constexpr std::uint32_t kCopyDst = 1u << 1;
inline constexpr std::uint32_t kVertex = 1u << 2;
inline constexpr std::uint32_t kUniform = 1u << 3;
inline constexpr std::uint32_t kMapRead = 1u << 4;
inline constexpr std::uint32_t kTextureBinding = 1u << 5;
inline constexpr std::uint32_t kRenderAttachment = 1u << 6;
}  // namespace usage

bool is_srgb(TextureFormat f);

// ---------------------------------------------------------------- [SECTION] surface host
// What a surface needs from whoever owns the GL context: the window glue for a real window,
// or the headless EGL context for tests and tools. All callbacks are called on the thread
// that owns the context.
struct SurfaceHost {
  void* user = nullptr;
  bool (*make_current)(void* user) = nullptr;
  void (*present)(void* user) = nullptr;                        // swap; null for headless
  void (*drawable_size)(void* user, int* w, int* h) = nullptr;  // physical pixels
  bool (*set_vsync)(void* user, bool on) = nullptr;             // true when the driver took it
  int default_framebuffer = 0;                                  // the window's own framebuffer
};

// ---------------------------------------------------------------- [SECTION] descriptions
struct BufferDesc {
  const char* label = "";
  std::size_t size = 0;     // bytes
  std::uint32_t usage = 0;  // usage bits
};

struct TextureDesc {
  const char* label = "";
  std::uint32_t width = 0, height = 0;
  TextureFormat format = TextureFormat::Undefined;
  std::uint32_t usage = 0;
};

struct SamplerDesc {
  const char* label = "";
  bool linear = true;  // linear magnification and minification; clamp to edge always
};

struct ShaderModuleDesc {
  const char* label = "";
  const char* vertex_source = nullptr;    // GLSL 3.30, entry main()
  const char* fragment_source = nullptr;  // GLSL 3.30, entry main()
};

struct BindGroupDesc {
  const char* label = "";
  const char* uniform_block = nullptr;  // binding 0: name of the shader's uniform block
  Buffer uniform;
  struct TextureBinding {
    const char* sampler_name = nullptr;  // the shader's sampler2D uniform
    Texture texture;
  } textures[4];
  Sampler sampler;
};

struct VertexAttribute {
  std::uint32_t location = 0;
  VertexFormat format = VertexFormat::Float32;
  std::uint32_t offset = 0;
};

struct PipelineDesc {
  const char* label = "";
  ShaderModule shader;
  std::uint32_t stride = 0;             // bytes per instance
  VertexAttribute attributes[16];
  int attribute_count = 0;
  bool alpha_blend = true;              // colour: src*a + dst*(1-a); alpha: src + dst*(1-a)
};

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats;
  std::uint32_t usages = 0;
  std::vector<AlphaMode> alpha_modes;
};

struct SurfaceConfig {
  std::uint32_t usage = 0;
  TextureFormat format = TextureFormat::Undefined;
  std::uint32_t width = 0, height = 0;  // physical pixels
  PresentMode present_mode = PresentMode::AutoVsync;
  std::uint32_t frame_latency = 2;
  AlphaMode alpha_mode = AlphaMode::Opaque;
};

struct Color { double r = 0, g = 0, b = 0, a = 1; };

// ---------------------------------------------------------------- [SECTION] objects
struct Instance { bool ok = false; };
struct Surface {
  SurfaceHost host;
  SurfaceConfig config;
  bool configured = false;
  bool vsync = false;           // the driver paces presentation
  Texture texture;              // the surface texture (colour target)
  std::uint32_t framebuffer = 0;
  bool read_back = false;       // set by the caller: the next frame is copied out, so draw it into the texture
  bool drew_to_window = false;  // the current frame went straight into the window's back buffer
};
struct Adapter { bool ok = false; std::string name; };
struct Queue { bool ok = false; };
struct Device { bool ok = false; Queue queue; };

// ---------------------------------------------------------------- [SECTION] creation
Instance create_instance();
// A surface for a host whose context is current on this thread. Fails without GL 3.3 core.
bool create_surface(const Instance& instance, const SurfaceHost& host, Surface* out, std::string* error);
bool request_adapter(const Instance& instance, const Surface& compatible, Adapter* out);
bool request_device(const Adapter& adapter, Device* out);
SurfaceCapabilities surface_capabilities(const Surface& surface, const Adapter& adapter);
void surface_configure(Surface& surface, Device& device, const SurfaceConfig& config);

Buffer create_buffer(Device& device, const BufferDesc& desc);
Texture create_texture(Device& device, const TextureDesc& desc);
Sampler create_sampler(Device& device, const SamplerDesc& desc);
// Returns an invalid handle and fills error when compiling or linking fails.
ShaderModule create_shader_module(Device& device, const ShaderModuleDesc& desc, std::string* error);
Pipeline create_pipeline(Device& device, const PipelineDesc& desc);
BindGroup create_bind_group(Device& device, Pipeline pipeline, const BindGroupDesc& desc);
void destroy_buffer(Device& device, Buffer buffer);
void destroy_texture(Device& device, Texture texture);
// Points an existing bind group at the resources the description names (a texture made anew).
void update_bind_group(Device& device, Pipeline pipeline, BindGroup group, const BindGroupDesc& desc);
void release_device(Device& device);

// ---------------------------------------------------------------- [SECTION] queue
void queue_write_buffer(Device& device, Buffer buffer, std::size_t offset, const void* data, std::size_t size);
// Writes a w×h region at (x, y); bytes_per_row is the source's row pitch.
void queue_write_texture(Device& device, Texture texture, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h, const void* data, std::uint32_t bytes_per_row);
void queue_submit(Device& device);

// ---------------------------------------------------------------- [SECTION] frame
// The surface texture to draw this frame into, or an invalid handle when unavailable.
Texture surface_current_texture(Surface& surface);
void surface_present(Surface& surface);
// Presents the window cleared to one colour without drawing: no render pass, no copy of the
// surface texture (which keeps its contents); nothing when there is no window to present to.
void surface_present_clear(Surface& surface, const Color& clear);

struct RenderPass { bool open = false; };
RenderPass begin_render_pass(Device& device, Surface& surface, const Color& clear);
void pass_set_pipeline(RenderPass& pass, Pipeline pipeline);
void pass_set_bind_group(RenderPass& pass, BindGroup group);
void pass_set_vertex_buffer(RenderPass& pass, Buffer buffer, std::size_t offset);
// Scissor in physical pixels, origin top left, already within the surface.
void pass_set_scissor(RenderPass& pass, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);
void pass_draw(RenderPass& pass, std::uint32_t vertex_count, std::uint32_t instance_count,
               std::uint32_t first_vertex, std::uint32_t first_instance);
void end_render_pass(RenderPass& pass);

// Copies the current frame into a map-read buffer, rows top to bottom with the given pitch.
void copy_surface_to_buffer(Device& device, Surface& surface, Buffer buffer, std::uint32_t bytes_per_row);

enum class MapStatus : std::uint8_t { Ok, Timeout, Failed };
// Maps a buffer for reading, waiting at most timeout_ms for the GPU. The pointer is valid
// until buffer_unmap.
MapStatus buffer_map_read(Device& device, Buffer buffer, std::uint32_t timeout_ms, const std::uint8_t** data);
void buffer_unmap(Device& device, Buffer buffer);

}  // namespace kavix::gpu
