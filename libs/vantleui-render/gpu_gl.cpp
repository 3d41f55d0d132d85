// gpu_gl - the OpenGL 3.3 core back end of the GPU layer; the one dispatch point for GL calls.
//
// Sections:
//   [SECTION] state and pools
//   [SECTION] instance, surface, adapter, device
//   [SECTION] resources
//   [SECTION] queue
//   [SECTION] render pass
//   [SECTION] read-back
//
// GL entry points come from libOpenGL (glvnd), which dispatches to whichever context is current,
// GLX from the window glue or EGL from the headless host. One device per process.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cassert>
#include <cstring>
#include <vector>

#include "vantleui-render/gpu.h"

namespace kavix::gpu {
namespace {

// ---------------------------------------------------------------- [SECTION] state and pools

#ifndef NDEBUG
void check_gl(const char* what) {
  // Reads and clears the oldest GL error flag; in debug builds any error stops at the assert, and
  // `what` only names the call site for whoever reads the stack in a debugger.
  const GLenum err = glGetError();
  assert(err == GL_NO_ERROR && "GL call failed");
  (void)what;
  (void)err;
}
// Debug builds check once after each group of GL calls, not after every call; release builds
// compile the check away to nothing.
#define KAVIX_GL_CHECK(what) check_gl(what)
#else
#define KAVIX_GL_CHECK(what) ((void)0)
#endif

// A buffer pool entry. GL does not hand size and usage back cheaply, so they are kept here: size
// bounds queue writes and the mapped range, and usage picks the bind target.
struct BufferSlot {
  GLuint name = 0;
  std::size_t size = 0;
  std::uint32_t usage = 0;
  GLsync fence = nullptr;  // set when a copy into a map-read buffer is in flight
};

// A texture pool entry. A name of 0 with a nonzero size is a surface texture whose storage has not
// yet been made on first use.
struct TextureSlot {
  GLuint name = 0;
  std::uint32_t width = 0, height = 0;
  TextureFormat format = TextureFormat::Undefined;
};

// Keeps its own copy of the attribute layout, because GL 3.3 has no base instance and pass_draw
// re-points every attribute at each draw.
struct PipelineSlot {
  GLuint program = 0;
  GLuint vao = 0;
  std::uint32_t stride = 0;
  VertexAttribute attributes[16];
  int attribute_count = 0;
  bool alpha_blend = true;
};

// Holds raw GL names rather than handles. A group built before a texture is made anew keeps the
// old name until update_bind_group rebuilds it.
struct BindGroupSlot {
  GLuint uniform_buffer = 0;
  GLuint textures[4] = {0, 0, 0, 0};
  GLuint sampler = 0;
};

// All back-end state lives in one process-wide object, one device per process. Pools only grow,
// and destroyed entries are reset in place, so a handle id keeps its index and no id is handed out
// twice until release_device empties the pools.
struct GlState {
  std::vector<BufferSlot> buffers;
  std::vector<TextureSlot> textures;
  std::vector<GLuint> samplers;
  std::vector<GLuint> programs;
  std::vector<PipelineSlot> pipelines;
  std::vector<BindGroupSlot> bind_groups;
  // pass state
  const PipelineSlot* pipeline = nullptr;
  // Recorded by pass_set_vertex_buffer and applied only in pass_draw, where the attribute pointers
  // are rebuilt to add first_instance.
  GLuint vertex_buffer = 0;
  std::size_t vertex_offset = 0;
  // Set by begin_render_pass so that pass_set_scissor can turn y-down boxes into GL's bottom-up
  // rows.
  std::uint32_t surface_height = 0;
  // scratch target for flipping the surface texture on read-back
  GLuint flip_fbo = 0, flip_texture = 0;
  // The scratch texture's size; copy_surface_to_buffer makes it again only when the surface size
  // changes.
  std::uint32_t flip_w = 0, flip_h = 0;
};

// A function-local static, made on first use and kept until exit; release_device resets it to
// empty pools.
GlState& gl() {
  static GlState state;
  return state;
}

template <class T>
T* slot(std::vector<T>& pool, std::uint32_t id) {
  // Handles are 1-based so that a zero-initialised handle means none. Id 0 or an id past the end
  // gives null, and id 3 gives pool[2]. A destroyed slot is still returned, holding GL name 0.
  return (id == 0 || id > pool.size()) ? nullptr : &pool[id - 1];
}

// Both sRGB formats store as GL_SRGB8_ALPHA8. Every other format except R8, Undefined included,
// stores as RGBA8; BGRA byte order only affects the upload layout chosen by pixel_format.
GLenum internal_format(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return GL_R8;
    case TextureFormat::Rgba8UnormSrgb:
    case TextureFormat::Bgra8UnormSrgb: return GL_SRGB8_ALPHA8;
    default: return GL_RGBA8;
  }
}

// The client-side channel order for uploads and reads: Bgra formats move GL_BGRA bytes into an
// RGBA store.
GLenum pixel_format(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8Unorm: return GL_RED;
    case TextureFormat::Bgra8Unorm:
    case TextureFormat::Bgra8UnormSrgb: return GL_BGRA;
    default: return GL_RGBA;
  }
}

// R8 is one byte per pixel and every other format counts four; this turns a byte pitch into GL's
// row length in pixels.
std::uint32_t bytes_per_pixel(TextureFormat f) { return f == TextureFormat::R8Unorm ? 1 : 4; }

// The error check comes before the comparison, so a failed version query counts as no 3.3.
// Examples: a 4.6 context passes, and a 3.2 context fails.
bool context_is_33_core() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (glGetError() != GL_NO_ERROR) return false;
  return major > 3 || (major == 3 && minor >= 3);
}

}  // namespace

bool is_srgb(TextureFormat f) {
  return f == TextureFormat::Rgba8UnormSrgb || f == TextureFormat::Bgra8UnormSrgb;
}

// ---------------------------------------------------------------- [SECTION] instance, surface, adapter, device

Instance create_instance() { return Instance{true}; }

// Makes the host's context current and checks its version, but creates no GL object. The
// framebuffer and the texture slot come from surface_configure, so a surface needs configuring
// before its first frame.
bool create_surface(const Instance& instance, const SurfaceHost& host, Surface* out, std::string* error) {
  if (!instance.ok || host.make_current == nullptr || host.drawable_size == nullptr) {
    if (error) *error = "no surface host";
    return false;
  }
  // Runs before the version query so that the query reads the host's own context rather than
  // whichever one was current.
  if (!host.make_current(host.user)) {
    if (error) *error = "the GL context could not be made current";
    return false;
  }
  if (!context_is_33_core()) {
    if (error) *error = "OpenGL 3.3 is not available";
    return false;
  }
  *out = Surface{};
  out->host = host;
  return true;
}

// The adapter is simply the current context, named by its renderer string, or "unknown" when the
// driver gives null; `compatible` is not consulted.
bool request_adapter(const Instance& instance, const Surface& compatible, Adapter* out) {
  (void)compatible;
  if (!instance.ok) return false;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  *out = Adapter{true, renderer ? renderer : "unknown"};
  return true;
}

// Sets fixed state that no other call in this back end re-enables: colours are written without
// sRGB conversion, with no depth test and no face culling.
bool request_device(const Adapter& adapter, Device* out) {
  if (!adapter.ok) return false;
  *out = Device{true, Queue{true}};
  glDisable(GL_FRAMEBUFFER_SRGB);  // colours are written as given, no colour-space conversion
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  KAVIX_GL_CHECK("request_device");
  return true;
}

// Fixed lists that do not depend on the surface or the adapter.
SurfaceCapabilities surface_capabilities(const Surface& surface, const Adapter& adapter) {
  (void)surface;
  (void)adapter;
  SurfaceCapabilities caps;
  // Listed as a swapchain would: the sRGB variant first, so the pick has something to skip.
  caps.formats = {TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm, TextureFormat::Rgba8Unorm};
  // The surface texture can be drawn into, copied from and to, and sampled.
  caps.usages = usage::kRenderAttachment | usage::kCopySrc | usage::kCopyDst | usage::kTextureBinding;
  caps.alpha_modes = {AlphaMode::Opaque, AlphaMode::PreMultiplied};
  return caps;
}

void surface_configure(Surface& surface, Device& device, const SurfaceConfig& config) {
  (void)device;
  surface.host.make_current(surface.host.user);
  surface.config = config;
  auto& g = gl();
  if (surface.framebuffer == 0) glGenFramebuffers(1, &surface.framebuffer);
  // The surface texture gets its storage when a frame first draws into it (a window draws
  // straight into its own buffer and may never need it); a new size drops the old storage.
  TextureSlot* t = slot(g.textures, surface.texture.id);
  if (t == nullptr) {
    g.textures.push_back(TextureSlot{0, config.width, config.height, config.format});
    surface.texture = Texture{static_cast<std::uint32_t>(g.textures.size())};
  } else if (t->width != config.width || t->height != config.height || t->format != config.format) {
    // Example: going from 800×600 to 1024×768 deletes the old storage, and the next frame drawn
    // off-window makes a 1024×768 one.
    if (t->name != 0) glDeleteTextures(1, &t->name);
    *t = TextureSlot{0, config.width, config.height, config.format};
  }
  // When the host offers no set_vsync, surface.vsync keeps its previous value, false on a fresh
  // surface.
  if (surface.host.set_vsync)
    surface.vsync = surface.host.set_vsync(surface.host.user, config.present_mode == PresentMode::AutoVsync);
  surface.configured = true;
  KAVIX_GL_CHECK("surface_configure");
}

// Deletes every GL object held in the pools, plus the scratch flip target, then resets the state
// so new handles start again from 1. Surface framebuffers are not kept in a pool.
void release_device(Device& device) {
  auto& g = gl();
  for (auto& b : g.buffers)
    if (b.name) glDeleteBuffers(1, &b.name);
  for (auto& t : g.textures)
    if (t.name) glDeleteTextures(1, &t.name);
  for (GLuint s : g.samplers)
    if (s) glDeleteSamplers(1, &s);
  for (auto& p : g.pipelines)
    if (p.vao) glDeleteVertexArrays(1, &p.vao);
  for (GLuint p : g.programs)
    if (p) glDeleteProgram(p);
  if (g.flip_fbo) glDeleteFramebuffers(1, &g.flip_fbo);
  if (g.flip_texture) glDeleteTextures(1, &g.flip_texture);
  // Handles kept from before the reset now index empty pools, so they resolve to null until new
  // objects are created.
  g = GlState{};
  device.ok = false;
}

// ---------------------------------------------------------------- [SECTION] resources

Buffer create_buffer(Device& device, const BufferDesc& desc) {
  // Usage decides the storage. A map-read buffer becomes a pixel-pack buffer with a stream-read
  // hint, ready for read-back; any other buffer becomes an array buffer with a dynamic-draw hint.
  // In both cases desc.size bytes are allocated with undefined contents.
  assert(device.ok && "create_buffer needs a device");
  (void)device;
  BufferSlot s;
  s.size = desc.size;
  s.usage = desc.usage;
  glGenBuffers(1, &s.name);
  const GLenum target = (desc.usage & usage::kMapRead) ? GL_PIXEL_PACK_BUFFER : GL_ARRAY_BUFFER;
  const GLenum hint = (desc.usage & usage::kMapRead) ? GL_STREAM_READ : GL_DYNAMIC_DRAW;
  glBindBuffer(target, s.name);
  glBufferData(target, static_cast<GLsizeiptr>(desc.size), nullptr, hint);
  glBindBuffer(target, 0);
  KAVIX_GL_CHECK("create_buffer");
  gl().buffers.push_back(s);
  return Buffer{static_cast<std::uint32_t>(gl().buffers.size())};
}

void destroy_buffer(Device& device, Buffer buffer) {
  (void)device;
  // Only a known slot is touched. A pending fence is deleted first, then the slot is emptied in
  // place so later handles keep their indices.
  if (BufferSlot* s = slot(gl().buffers, buffer.id)) {
    if (s->fence) glDeleteSync(s->fence);
    glDeleteBuffers(1, &s->name);
    *s = BufferSlot{};
  }
}

void destroy_texture(Device& device, Texture texture) {
  (void)device;
  if (TextureSlot* t = slot(gl().textures, texture.id)) {
    if (t->name != 0) glDeleteTextures(1, &t->name);
    *t = TextureSlot{};
  }
}

namespace {

// A texture's storage, zeroed as a fresh WebGPU texture is: cleared by the GPU through a scratch
// framebuffer rather than uploaded from a buffer of zeros the size of the texture.
GLuint make_texture_storage(std::uint32_t width, std::uint32_t height, TextureFormat format) {
  // Allocates level 0 only, with max level 0 and linear filters, so the texture is complete
  // without mipmaps. An unpack alignment of 1 keeps rows of any width tightly packed.
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format(format)), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, pixel_format(format), GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  KAVIX_GL_CHECK("create_texture");
  // A 0×0 texture has nothing to clear, so no scratch framebuffer is made for it.
  if (width > 0 && height > 0) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // glClearBufferfv is limited by the scissor test and the colour mask. The scissor state is
    // saved and restored around the clear, while the mask is left fully on.
    GLboolean scissor = GL_FALSE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat zero[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, zero);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scratch framebuffer is deleted at once; only the zeroed texture remains.
    glDeleteFramebuffers(1, &fbo);
  }
  KAVIX_GL_CHECK("create_texture clear");
  return name;
}

// The surface texture's storage, made on first use and attached to the surface's framebuffer.
void ensure_surface_storage(Surface& surface) {
  // Returns at once when storage already exists, so only the first off-window frame after a
  // configure or resize pays for allocating and clearing it.
  TextureSlot* t = slot(gl().textures, surface.texture.id);
  assert(t && "a configured surface has a texture slot");
  if (t->name != 0) return;
  t->name = make_texture_storage(t->width, t->height, t->format);
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// Unlike the surface texture, a texture made here gets zeroed storage immediately.
Texture create_texture(Device& device, const TextureDesc& desc) {
  assert(device.ok && "create_texture needs a device");
  (void)device;
  gl().textures.push_back(TextureSlot{make_texture_storage(desc.width, desc.height, desc.format), desc.width,
                                      desc.height, desc.format});
  return Texture{static_cast<std::uint32_t>(gl().textures.size())};
}

// Each sampler clamps to the edge on all three axes. The LOD range is wide, but textures made here
// have only level 0.
Sampler create_sampler(Device& device, const SamplerDesc& desc) {
  (void)device;
  GLuint s = 0;
  glGenSamplers(1, &s);
  const GLint filter = desc.linear ? GL_LINEAR : GL_NEAREST;
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, 0.0f);
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, 32.0f);
  KAVIX_GL_CHECK("create_sampler");
  gl().samplers.push_back(s);
  return Sampler{static_cast<std::uint32_t>(gl().samplers.size())};
}

ShaderModule create_shader_module(Device& device, const ShaderModuleDesc& desc, std::string* error) {
  (void)device;
  // Returns 0 on failure after writing "label: log" to error; the log is cut to the 2048-byte
  // buffer.
  auto compile = [&](GLenum kind, const char* src) -> GLuint {
    GLuint sh = glCreateShader(kind);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(sh, sizeof log, nullptr, log);
      if (error) *error = std::string(desc.label) + ": " + log;
      glDeleteShader(sh);
      return 0;
    }
    return sh;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, desc.vertex_source);
  // An empty ShaderModule (id 0) is the invalid handle that callers test.
  if (!vs) return {};
  GLuint fs = compile(GL_FRAGMENT_SHADER, desc.fragment_source);
  if (!fs) {
    glDeleteShader(vs);
    return {};
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Shaders can be deleted once linked; the program holds on to them until the program itself is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    if (error) *error = std::string(desc.label) + ": " + log;
    glDeleteProgram(prog);
    return {};
  }
  KAVIX_GL_CHECK("create_shader_module");
  // The module's handle is its 1-based index in the program pool, and create_pipeline looks it up
  // there.
  gl().programs.push_back(prog);
  return ShaderModule{static_cast<std::uint32_t>(gl().programs.size())};
}

// The VAO enables each attribute location with divisor 1, so every attribute advances once per
// instance. Pointers are not set here, because the vertex buffer and first instance are known only
// at draw time.
Pipeline create_pipeline(Device& device, const PipelineDesc& desc) {
  (void)device;
  const GLuint* prog = slot(gl().programs, desc.shader.id);
  assert(prog && "create_pipeline needs a shader module");
  PipelineSlot p;
  p.program = *prog;
  p.stride = desc.stride;
  p.attribute_count = desc.attribute_count;
  for (int i = 0; i < desc.attribute_count; ++i) p.attributes[i] = desc.attributes[i];
  p.alpha_blend = desc.alpha_blend;
  glGenVertexArrays(1, &p.vao);
  glBindVertexArray(p.vao);
  for (int i = 0; i < desc.attribute_count; ++i) {
    glEnableVertexAttribArray(desc.attributes[i].location);
    glVertexAttribDivisor(desc.attributes[i].location, 1);  // stepped per instance
  }
  glBindVertexArray(0);
  KAVIX_GL_CHECK("create_pipeline");
  gl().pipelines.push_back(p);
  return Pipeline{static_cast<std::uint32_t>(gl().pipelines.size())};
}

namespace {

// Binds the named uniform block to binding point 0, and assigns each sampler uniform to texture
// unit i by its position in desc.textures. These assignments live in the program, not in the
// group, so they hold for every group used with that pipeline.
BindGroupSlot make_bind_group_slot(Pipeline pipeline, const BindGroupDesc& desc) {
  auto& g = gl();
  const PipelineSlot* p = slot(g.pipelines, pipeline.id);
  assert(p && "create_bind_group needs a pipeline");
  BindGroupSlot b;
  if (const BufferSlot* u = slot(g.buffers, desc.uniform.id)) {
    b.uniform_buffer = u->name;
    const GLuint block = glGetUniformBlockIndex(p->program, desc.uniform_block);
    // GL_INVALID_INDEX means the program has no active block of that name, and the binding is
    // skipped.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p->program, block, 0);
  }
  glUseProgram(p->program);
  for (int i = 0; i < 4; ++i) {
    const TextureSlot* t = slot(g.textures, desc.textures[i].texture.id);
    // An entry with no texture or no sampler name leaves unit i at 0, which pass_set_bind_group
    // binds as empty.
    if (t == nullptr || desc.textures[i].sampler_name == nullptr) continue;
    b.textures[i] = t->name;
    glUniform1i(glGetUniformLocation(p->program, desc.textures[i].sampler_name), i);
  }
  glUseProgram(0);
  // One sampler serves all four units; a handle that resolves to nothing leaves it at 0.
  if (const GLuint* s = slot(g.samplers, desc.sampler.id)) b.sampler = *s;
  KAVIX_GL_CHECK("create_bind_group");
  return b;
}

}  // namespace

BindGroup create_bind_group(Device& device, Pipeline pipeline, const BindGroupDesc& desc) {
  (void)device;
  gl().bind_groups.push_back(make_bind_group_slot(pipeline, desc));
  return BindGroup{static_cast<std::uint32_t>(gl().bind_groups.size())};
}

// Rebuilds the slot in place so the handle the caller holds keeps working after a texture is made
// anew.
void update_bind_group(Device& device, Pipeline pipeline, BindGroup group, const BindGroupDesc& desc) {
  (void)device;
  BindGroupSlot* b = slot(gl().bind_groups, group.id);
  assert(b && "unknown bind group");
  *b = make_bind_group_slot(pipeline, desc);
}

// ---------------------------------------------------------------- [SECTION] queue

void queue_write_buffer(Device& device, Buffer buffer, std::size_t offset, const void* data, std::size_t size) {
  (void)device;
  // Uniform-usage buffers are bound as GL_UNIFORM_BUFFER and all others as GL_ARRAY_BUFFER. The
  // write happens immediately, not at submit.
  const BufferSlot* b = slot(gl().buffers, buffer.id);
  // The range check exists only in debug builds.
  assert(b && offset + size <= b->size && "buffer write out of range");
  const GLenum target = (b->usage & usage::kUniform) ? GL_UNIFORM_BUFFER : GL_ARRAY_BUFFER;
  glBindBuffer(target, b->name);
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
  glBindBuffer(target, 0);
  KAVIX_GL_CHECK("queue_write_buffer");
}

void queue_write_texture(Device& device, Texture texture, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                         std::uint32_t h, const void* data, std::uint32_t bytes_per_row) {
  (void)device;
  // GL_UNPACK_ROW_LENGTH counts pixels, so the byte pitch is divided by the bytes per pixel.
  // Example: an R8 glyph region from a 2048-wide atlas gives pitch 2048 and row length 2048, while
  // RGBA rows of 4096 bytes give 1024. The row length is reset afterwards so other uploads assume
  // tight rows.
  const TextureSlot* t = slot(gl().textures, texture.id);
  assert(t && x + w <= t->width && y + h <= t->height && "texture write out of range");
  const std::uint32_t bpp = bytes_per_pixel(t->format);
  glBindTexture(GL_TEXTURE_2D, t->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bytes_per_row / bpp));
  glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
                  static_cast<GLsizei>(h), pixel_format(t->format), GL_UNSIGNED_BYTE, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  KAVIX_GL_CHECK("queue_write_texture");
}

// Commands have already run as they were issued; the flush only pushes them to the GPU.
void queue_submit(Device& device) {
  (void)device;
  glFlush();
}

// ---------------------------------------------------------------- [SECTION] render pass

Texture surface_current_texture(Surface& surface) {
  // Also makes the host's context current for the frame. Returns the invalid handle when the
  // surface is unconfigured or the context cannot be made current.
  if (!surface.configured || !surface.host.make_current(surface.host.user)) return {};
  return surface.texture;
}

void surface_present(Surface& surface) {
  if (!surface.configured) return;
  if (surface.host.present == nullptr) return;  // headless: nothing to show
  // The frame is already in the window's back buffer, so only a swap is needed.
  if (surface.drew_to_window) {
    surface.host.present(surface.host.user);
    return;
  }
  // Otherwise the surface texture is blitted over the whole drawable, and nearest filtering
  // stretches it when the sizes differ. Example: an 800×600 surface in a 1000×750 window is scaled
  // by 1.25.
  int dw = 0, dh = 0;
  surface.host.drawable_size(surface.host.user, &dw, &dh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(surface.host.default_framebuffer));
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, static_cast<GLint>(surface.config.width), static_cast<GLint>(surface.config.height), 0, 0,
                    dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  KAVIX_GL_CHECK("surface_present");
  surface.host.present(surface.host.user);
}

// Clears the whole drawable of the window's own framebuffer and swaps. The surface texture is not
// touched, so it still holds the last frame drawn into it.
void surface_present_clear(Surface& surface, const Color& clear) {
  if (!surface.configured || surface.host.present == nullptr) return;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(surface.host.default_framebuffer));
  int dw = 0, dh = 0;
  surface.host.drawable_size(surface.host.user, &dw, &dh);
  glViewport(0, 0, dw, dh);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(static_cast<float>(clear.r), static_cast<float>(clear.g), static_cast<float>(clear.b),
               static_cast<float>(clear.a));
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  KAVIX_GL_CHECK("surface_present_clear");
  surface.host.present(surface.host.user);
}

// The drawable size is asked for only when there is a window and no read-back is requested;
// otherwise dw stays 0 and the pass draws into the surface texture. Example: with an 800×600
// config, an 800×600 drawable goes straight to the window, while a 1024×768 drawable from an
// unfollowed resize goes to the texture and is stretched at present.
RenderPass begin_render_pass(Device& device, Surface& surface, const Color& clear) {
  (void)device;
  // Straight into the window when nothing needs the frame afterwards and the window is the
  // surface's size (a resize the window has made but the surface not yet followed is stretched).
  int dw = 0, dh = 0;
  if (surface.host.present != nullptr && !surface.read_back) surface.host.drawable_size(surface.host.user, &dw, &dh);
  surface.drew_to_window = dw > 0 && static_cast<std::uint32_t>(dw) == surface.config.width &&
                           static_cast<std::uint32_t>(dh) == surface.config.height;
  if (!surface.drew_to_window) ensure_surface_storage(surface);
  glBindFramebuffer(GL_FRAMEBUFFER, surface.drew_to_window ? static_cast<GLuint>(surface.host.default_framebuffer)
                                                           : surface.framebuffer);
  // The viewport is the configured size whichever target was chosen.
  glViewport(0, 0, static_cast<GLsizei>(surface.config.width), static_cast<GLsizei>(surface.config.height));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(static_cast<float>(clear.r), static_cast<float>(clear.g), static_cast<float>(clear.b),
               static_cast<float>(clear.a));
  // The clear runs with the scissor off so it covers the whole target. From here on the scissor is
  // on, and draws are clipped to whatever box pass_set_scissor last set.
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  gl().surface_height = surface.config.height;
  // Clearing the pipeline makes a draw before pass_set_pipeline hit the assert instead of reusing
  // the last pass's pipeline.
  gl().pipeline = nullptr;
  KAVIX_GL_CHECK("begin_render_pass");
  return RenderPass{true};
}

void pass_set_pipeline(RenderPass& pass, Pipeline pipeline) {
  assert(pass.open && "no open render pass");
  (void)pass;
  const PipelineSlot* p = slot(gl().pipelines, pipeline.id);
  assert(p && "unknown pipeline");
  // pass_draw reads the stride and attributes through this pointer, which points into the pipeline
  // pool.
  gl().pipeline = p;
  glUseProgram(p->program);
  glBindVertexArray(p->vao);
  if (p->alpha_blend) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void pass_set_bind_group(RenderPass& pass, BindGroup group) {
  assert(pass.open && "no open render pass");
  (void)pass;
  const BindGroupSlot* b = slot(gl().bind_groups, group.id);
  assert(b && "unknown bind group");
  // Binding point 0 matches the block binding set in make_bind_group_slot. Empty units get texture
  // 0 and sampler 0, so nothing from a previous group stays bound.
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, b->uniform_buffer);
  for (GLuint i = 0; i < 4; ++i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, b->textures[i]);
    glBindSampler(i, b->textures[i] ? b->sampler : 0);
  }
  // Leaves unit 0 as the active unit again.
  glActiveTexture(GL_TEXTURE0);
}

// Only records the buffer and offset; no GL call happens until pass_draw.
void pass_set_vertex_buffer(RenderPass& pass, Buffer buffer, std::size_t offset) {
  assert(pass.open && "no open render pass");
  (void)pass;
  const BufferSlot* b = slot(gl().buffers, buffer.id);
  assert(b && "unknown vertex buffer");
  gl().vertex_buffer = b->name;
  gl().vertex_offset = offset;
}

void pass_set_scissor(RenderPass& pass, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  assert(pass.open && "no open render pass");
  (void)pass;
  // GL counts rows from the bottom; the surface texture is drawn upright with y down.
  const std::uint32_t sh = gl().surface_height;
  // Example: with a surface height of 600, a box at y 100 with h 50 gives GL y = 600 − 100 − 50 =
  // 450, its bottom edge counted from the bottom. This relies on y + h ≤ height, since the
  // subtraction is unsigned.
  glScissor(static_cast<GLint>(x), static_cast<GLint>(sh - y - h), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

void pass_draw(RenderPass& pass, std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
               std::uint32_t first_instance) {
  assert(pass.open && "no open render pass");
  (void)pass;
  auto& g = gl();
  const PipelineSlot* p = g.pipeline;
  assert(p && "draw without a pipeline");
  // GL 3.3 has no base instance: point the per-instance attributes at the first instance.
  glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
  // Example: with stride 48, first_instance 10 and offset 0, attributes start at byte 480, so the
  // draw's instance 0 reads instance 10's data. The pointers are stored in the bound VAO.
  const std::size_t base = g.vertex_offset + static_cast<std::size_t>(first_instance) * p->stride;
  for (int i = 0; i < p->attribute_count; ++i) {
    const VertexAttribute& a = p->attributes[i];
    const GLint comps = a.format == VertexFormat::Float32x4 ? 4 : a.format == VertexFormat::Float32x2 ? 2 : 1;
    glVertexAttribPointer(a.location, comps, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(p->stride),
                          reinterpret_cast<const void*>(base + a.offset));
  }
  // Every draw is an instanced triangle strip; vertex_count is the number of strip corners for
  // each instance.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, static_cast<GLint>(first_vertex), static_cast<GLsizei>(vertex_count),
                        static_cast<GLsizei>(instance_count));
  KAVIX_GL_CHECK("pass_draw");
}

// Returns GL to default bindings with the scissor off, so resource calls made between passes are
// not clipped or drawn into the surface.
void end_render_pass(RenderPass& pass) {
  pass.open = false;
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------- [SECTION] read-back

void copy_surface_to_buffer(Device& device, Surface& surface, Buffer buffer, std::uint32_t bytes_per_row) {
  (void)device;
  auto& g = gl();
  BufferSlot* b = slot(g.buffers, buffer.id);
  const TextureSlot* t = slot(g.textures, surface.texture.id);
  assert(b && t && "copy needs a buffer and a configured surface");
  // Width and height come from the surface texture's slot, that is the configured size, even when
  // the frame went to the window.
  const std::uint32_t w = t->width, h = t->height;
  assert(static_cast<std::size_t>(bytes_per_row) * h <= b->size && "capture buffer too small");
  // Flip into a scratch target so the buffer holds rows top to bottom.
  if (g.flip_fbo == 0) glGenFramebuffers(1, &g.flip_fbo);
  // The scratch target is RGBA8 and is made again only when the surface size changes.
  if (g.flip_texture == 0 || g.flip_w != w || g.flip_h != h) {
    if (g.flip_texture) glDeleteTextures(1, &g.flip_texture);
    glGenTextures(1, &g.flip_texture);
    glBindTexture(GL_TEXTURE_2D, g.flip_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g.flip_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.flip_texture, 0);
    g.flip_w = w;
    g.flip_h = h;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.drew_to_window ? static_cast<GLuint>(surface.host.default_framebuffer)
                                                                : surface.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.flip_fbo);
  // A destination y running from h down to 0 flips the image vertically. GL reads rows bottom
  // first, so after the flip the buffer holds rows top to bottom. Example with h 600: source row 0
  // lands in flip row 599.
  glBlitFramebuffer(0, 0, static_cast<GLint>(w), static_cast<GLint>(h), 0, static_cast<GLint>(h),
                    static_cast<GLint>(w), 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.flip_fbo);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, b->name);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // The pack row length counts pixels, so the byte pitch is divided by 4. Example: a pitch of 3328
  // bytes gives 832. With a pack buffer bound, the null pointer means offset 0 in that buffer, and
  // the read may finish later on the GPU.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(bytes_per_row / 4));
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), pixel_format(t->format), GL_UNSIGNED_BYTE,
               nullptr);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (b->fence) glDeleteSync(b->fence);
  // The fence marks the end of this copy, and buffer_map_read waits on it. An earlier fence that
  // was never waited on is deleted, so only the latest copy is tracked.
  b->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  KAVIX_GL_CHECK("copy_surface_to_buffer");
}

// The timeout is converted to nanoseconds, so 16 ms becomes 16,000,000. The flush bit makes sure
// the fence reaches the GPU so the wait can end. A timeout keeps the fence so a later call can
// wait again; any other success deletes it. Without a fence the buffer is mapped at once.
MapStatus buffer_map_read(Device& device, Buffer buffer, std::uint32_t timeout_ms, const std::uint8_t** data) {
  (void)device;
  *data = nullptr;
  BufferSlot* b = slot(gl().buffers, buffer.id);
  if (b == nullptr) return MapStatus::Failed;
  if (b->fence) {
    const GLenum r = glClientWaitSync(b->fence, GL_SYNC_FLUSH_COMMANDS_BIT,
                                      static_cast<GLuint64>(timeout_ms) * 1000000ull);
    if (r == GL_TIMEOUT_EXPIRED) return MapStatus::Timeout;
    if (r == GL_WAIT_FAILED) return MapStatus::Failed;
    glDeleteSync(b->fence);
    b->fence = nullptr;
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, b->name);
  // The whole buffer is mapped read-only. The binding is released right away because the mapping
  // belongs to the buffer, not to the binding point.
  void* p = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(b->size), GL_MAP_READ_BIT);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (p == nullptr) return MapStatus::Failed;
  *data = static_cast<const std::uint8_t*>(p);
  return MapStatus::Ok;
}

void buffer_unmap(Device& device, Buffer buffer) {
  (void)device;
  // Unknown handles are ignored; a known buffer is unmapped through a temporary pixel-pack
  // binding.
  if (const BufferSlot* b = slot(gl().buffers, buffer.id)) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, b->name);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
}

}  // namespace kavix::gpu
