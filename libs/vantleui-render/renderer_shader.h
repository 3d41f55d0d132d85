#pragma once
// The renderer's one shader, GLSL 3.30 core.
//
// The rounded-box distance, the continuous-corner exponent, the blur inflation, the outline and
// clip masks are the same arithmetic, step for step, as the renderer's original WGSL shader, so
// pictures match across back ends: only the syntax differs (fwidth is WGSL's fwidth, smoothstep
// and pow are the same built-ins, flat varyings stand in for WGSL's per-instance values).
// Texture samples and derivatives are taken before any branch on the mode.

namespace kavix {

inline constexpr const char* kVantleVertexShader = R"GLSL(#version 330 core
layout(std140) uniform Screen {
  vec2 size;
  float scale;
  float padding;
} screen;

layout(location = 1) in vec2 pos;
layout(location = 2) in vec2 size;
layout(location = 3) in vec4 radius;
layout(location = 4) in vec4 color;
layout(location = 5) in float blur;
layout(location = 6) in float mode;
layout(location = 7) in vec2 uv_min;
layout(location = 8) in vec2 uv_max;
layout(location = 9) in float rotation;
layout(location = 10) in vec4 clip;
layout(location = 11) in float clip_r;

out vec2 v_local;
out vec2 v_uv;
out vec2 v_world;
flat out vec2 v_size;
flat out vec4 v_radius;
flat out vec4 v_color;
flat out float v_blur;
flat out float v_mode;
flat out vec4 v_clip;
flat out float v_clip_r;

void main() {
  // Unit corners of the strip: (0,0), (1,0), (0,1), (1,1).
  vec2 u = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  // Room for a soft edge; outlines and glyphs need none.
  float inflate = max(blur, 0.0) * 2.5;
  vec2 e = size + vec2(2.0 * inflate);
  vec2 o = pos - vec2(inflate);
  vec2 corner = o + u * e;
  vec2 centre = o + e * 0.5;
  vec2 d = corner - centre;
  float c = cos(rotation);
  float s = sin(rotation);
  vec2 rotated = centre + vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  vec2 phys = rotated * screen.scale;
  gl_Position = vec4(phys.x / screen.size.x * 2.0 - 1.0, 1.0 - phys.y / screen.size.y * 2.0, 0.0, 1.0);

  v_local = u * e - vec2(inflate);
  v_size = size;
  v_radius = radius;
  v_color = color;
  v_blur = blur;
  v_mode = mode;
  v_uv = uv_min + (uv_max - uv_min) * u;
  v_world = rotated;
  v_clip = clip;
  v_clip_r = clip_r;
}
)GLSL";

inline constexpr const char* kVantleFragmentShader = R"GLSL(#version 330 core
uniform sampler2D glyph_atlas;
uniform sampler2D image_atlas;

in vec2 v_local;
in vec2 v_uv;
in vec2 v_world;
flat in vec2 v_size;
flat in vec4 v_radius;
flat in vec4 v_color;
flat in float v_blur;
flat in float v_mode;
flat in vec4 v_clip;
flat in float v_clip_r;

out vec4 frag_color;

// Signed distance to a rounded box centred at the origin, y down. r holds the corner radii
// top-right, bottom-right, top-left, bottom-left; a negative radius is a continuous corner.
float sd_round_box(vec2 p, vec2 b, vec4 r) {
  vec2 pair = (p.x > 0.0) ? r.xy : r.zw;
  float raw = (p.y > 0.0) ? pair.y : pair.x;
  bool continuous = raw < 0.0;
  float rad = continuous ? min(-raw * 1.45, min(b.x, b.y)) : raw;
  vec2 q = abs(p) - b + vec2(rad, rad);
  vec2 m = max(q, vec2(0.0));
  float corner_term;
  if (continuous) {
    corner_term = pow(max(pow(m.x, 3.2) + pow(m.y, 3.2), 1e-20), 1.0 / 3.2);
  } else {
    corner_term = length(m);
  }
  return min(max(q.x, q.y), 0.0) + corner_term - rad;
}

void main() {
  float coverage = texture(glyph_atlas, v_uv).r;
  vec4 pic = texture(image_atlas, v_uv);

  vec2 half_clip = v_clip.zw * 0.5;
  float dc = sd_round_box(v_world - (v_clip.xy + half_clip), half_clip, vec4(max(v_clip_r, 0.0)));
  float wc = max(fwidth(dc), 0.0001);
  float mask = 1.0 - smoothstep(-wc, wc, dc);
  mask = (v_clip_r < 0.0) ? 1.0 : mask;

  float dist = sd_round_box(v_local - v_size * 0.5, v_size * 0.5, v_radius);
  float aa = max(max(fwidth(dist), 0.0001), v_blur);
  float sw = max(-v_blur, 0.0);
  float d = (v_blur < 0.0) ? abs(dist + sw * 0.5) - sw * 0.5 : dist;
  float alpha = 1.0 - smoothstep(-aa, aa, d);

  if (v_mode > 1.5) {
    frag_color = vec4(pic.rgb * v_color.rgb, pic.a * v_color.a * alpha * mask);
  } else if (v_mode > 0.5) {
    frag_color = vec4(v_color.rgb, v_color.a * coverage * mask);
  } else {
    frag_color = vec4(v_color.rgb, v_color.a * alpha * mask);
  }
}
)GLSL";

}  // namespace kavix
