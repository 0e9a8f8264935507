/*
 * Holds the renderer's GLSL bodies and assembles them into complete source strings for a shader
 * kind and dialect. vertex and fragment each put the dialect's prefix in front of a body; the lit
 * fragment shader also gets #define lines taken from a LitVariant, and the lit and flat ones get
 * the shared fog function. LitVariant::index and of convert between such a variant and a dense
 * number, so programs can be kept in an array. Nothing is compiled here and no state is kept. Both
 * halves of a program must be asked for with the same kind and dialect, because their in and out
 * variables are matched by name.
 */
#include "engine/render/ShaderLibrary.h"

#include <algorithm>

namespace qf {
namespace {

// GLSL wants #version ahead of everything else, so this text has to come first in each source. ES
// has no default precision for floats in fragment shaders nor for sampler2DShadow, hence the extra
// lines; desktop GLSL does without them.
std::string prefix(ShaderDialect d) {
    if (d == ShaderDialect::Es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// Fog and lighting shared by the lit and flat fragment shaders.
const char* kFogFunction = R"(
uniform vec4 uFog;       // start, end, density, on
uniform vec3 uFogColor;
uniform vec3 uEye;
vec3 applyFog(vec3 color, vec3 world) {
    if (uFog.w < 0.5) return color;
    float d = length(world - uEye);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    return mix(color, uFogColor, f);
}
)";

// Attributes 4 to 9 carry one instance's values, the model matrix column by column. Dividing the
// normal by the squared column lengths and then multiplying by the matrix leaves it divided by the
// scale: with scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0). That
// holds for rotation times scale, not for shear, and the 1e-8 floor keeps a zero scale from
// dividing by zero. vNormal is not unit length, so the fragment shader normalises it.
// uVertexColors = 0 ignores aColor, 1 multiplies by it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;   // scale xy, offset zw
uniform float uVertexColors;
uniform mat4 uShadowMatrix;  // world to the sun's depth map's [0, 1] cube
uniform vec4 uShadow;        // on, texel in uv, normal offset in metres, unused
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec3 vShadowCoord;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Inverse-transpose of rotation times scale without a matrix inverse.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);  // images keep their top row first
    vColor = iColor * mix(vec4(1.0), aColor, uVertexColors);
    vEmission = iEmission.rgb;
    // The map's projection is orthographic, so its coordinates interpolate exactly.
    // Pushed off the surface along the normal against acne on slopes.
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadow.z, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// Software rasterisers run every branch of a shader for every pixel, so what a draw
// needs (lighting, the sun's shadow, highlights, how many lamps) is chosen when the
// program is built: see ShaderLibrary::LitVariant.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec3 vShadowCoord;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;
#if LIGHTS > 0
uniform vec4 uLightPosition[LIGHTS];   // xyz, w = 0 directional, 1 point, 2 spot
uniform vec4 uLightColor[LIGHTS];      // rgb, w = range
uniform vec4 uLightDirection[LIGHTS];  // xyz, w = cos of the outer half angle
uniform vec2 uLightCone[LIGHTS];       // cos of the inner half angle, share hidden by daylight
#endif
uniform float uDaylight;          // 0 night .. 1 full day
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;             // on, texel in uv, normal offset in metres, unused
uniform vec2 uSpecular;           // strength, exponent

#if SHADOW
// 1 where the sun reaches the point, 0 in its shadow; fades out at the map's edge.
// Four filtered lookups a texel and a half round, at offsets that fall on different
// spots within a texel, turned from pixel to pixel in a 2 by 2 pattern: the map's
// texel steps average out along an edge into a fine grain instead of stairs.
float shadowTap(vec3 q, vec2 offset) { return texture(uShadowMap, vec3(q.xy + offset, q.z)); }
float sunVisibility() {
    vec3 q = vShadowCoord;
    vec2 edge = abs(q.xy * 2.0 - 1.0);
    float border = smoothstep(0.85, 1.0, max(edge.x, edge.y));
    vec2 cell = mod(floor(gl_FragCoord.xy), 2.0);
    // Four turns a quarter apart (cos, sin of 0.4, 2.0, 3.5 and 5.1 radians).
    vec2 cs = mix(mix(vec2(0.921, 0.389), vec2(-0.416, 0.909), cell.x),
                  mix(vec2(-0.936, -0.351), vec2(0.378, -0.926), cell.x), cell.y);
    mat2 r = mat2(cs.x, cs.y, -cs.y, cs.x) * (uShadow.y * 1.5);
    float lit = 0.25 * (shadowTap(q, r * vec2(-0.375, -1.125)) + shadowTap(q, r * vec2(1.125, -0.375)) +
                        shadowTap(q, r * vec2(0.375, 1.125)) + shadowTap(q, r * vec2(-1.125, 0.375)));
    return q.z >= 1.0 ? 1.0 : mix(lit, 1.0, border);
}
#endif

void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    vec3 color = albedo.rgb;
    float alpha = albedo.a;
#if !UNLIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float sunFacing = max(dot(n, -uSunDirection), 0.0);
#if SHADOW
    // A face turned from the sun is in its own shadow whatever the map says.
    float sun = sunFacing > 0.0 ? sunVisibility() : 0.0;
#else
    float sun = 1.0;
#endif
    vec3 light = uAmbient + uSunColor * (sunFacing * sun);
#if SPECULAR
    // Highlights: the sun's and each lamp's, and at grazing angles a sheen of the sky.
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uSunDirection);
    vec3 shine = uSunColor * (pow(max(dot(n, h), 0.0), uSpecular.y) * min(sunFacing * 4.0, 1.0) * sun);
    shine += uAmbient * (0.5 * pow(1.0 - max(dot(n, v), 0.0), 4.0));
#endif
#if LIGHTS > 0
    // Lights that daylight drowns (headlights) show where the sun does not reach.
    float day = uDaylight * sun;
    for (int i = 0; i < LIGHTS; ++i) {
        vec4 lp = uLightPosition[i];
        float shown = 1.0 - uLightCone[i].y * day;
        vec3 l;
        float k;
        if (lp.w < 0.5) {
            l = -uLightDirection[i].xyz;
            k = shown;
        } else {
            vec3 toLight = lp.xyz - vWorld;
            float d = length(toLight);
            l = toLight / max(d, 1e-4);
            float fall = max(1.0 - d / uLightColor[i].w, 0.0);
            k = fall * fall * shown;
            if (lp.w > 1.5) {
                float c = dot(-l, uLightDirection[i].xyz);
                float outer = uLightDirection[i].w;
                k *= clamp((c - outer) / max(uLightCone[i].x - outer, 1e-4), 0.0, 1.0);
            }
        }
        float facing = max(dot(n, l), 0.0);
        light += uLightColor[i].rgb * (facing * k);
#if SPECULAR
        shine += uLightColor[i].rgb * (pow(max(dot(n, normalize(v + l)), 0.0), uSpecular.y) *
                                       min(facing * 4.0, 1.0) * k);
#endif
    }
#endif
    color *= light;
#if SPECULAR
    color += shine * uSpecular.x;
    // Glass shows its highlights however clear it is.
    alpha = clamp(alpha + dot(shine, vec3(0.333)) * uSpecular.x, 0.0, 1.0);
#endif
#endif
    color += vEmission;
    fragColor = vec4(applyFog(color, vWorld), alpha);
}
)";

// Positions arrive in world space already, so there is no model matrix. vShapeUv keeps the raw
// coordinates beside the transformed ones, so uUvTransform can scroll or scale the texture without
// moving the discs that the fragment shader draws from vShapeUv.
const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec2 vUv;
out vec2 vShapeUv;
out vec4 vColor;
void main() {
    vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vShapeUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// r is 0 at the quad's centre, 1 at the middle of a side and about 1.41 in the corners, so both
// round shapes have faded out before they reach the quad's border. The soft disc is solid up to
// 0.35 and has half its alpha at r = 0.675; the blob starts fading at 0.15. Any uShape other than
// 0 and 1 draws the blob. Nearly clear pixels are discarded, so they write neither colour nor
// depth.
const char* kFlatFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec2 vShapeUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uShape;   // 0 texture, 1 soft disc, 2 shadow blob
void main() {
    vec4 c = vColor * uTint;
    float r = length(vShapeUv * 2.0 - 1.0);
    if (uShape == 0) {
        c *= texture(uTexture, vUv);
    } else if (uShape == 1) {
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
    } else {
        c.a *= 1.0 - smoothstep(0.15, 1.0, r);
    }
    if (c.a <= 0.002) discard;
    fragColor = vec4(applyFog(c.rgb, vWorld), c.a);
}
)";

// Maps (0, 0) to the bottom left corner and uScreen to the top right: on an 800 by 600 screen,
// (400, 300) lands at the centre. uScreen must not be zero. Unlike in the lit and flat shaders v
// is not flipped, so for an image stored top row first v = 0 is its top.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// No fog is applied here, so fragment() adds no fog function to this body.
const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// One triangle covering the viewport, from the vertex index alone.
const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Keeps the part of the brightest channel above the threshold and scales all three channels alike,
// so the hue survives: with threshold 0.8, (1.0, 0.5, 0) has k = 0.2 and becomes (0.2, 0.1, 0). A
// colour at or below the threshold turns black, and the 1e-4 floor avoids 0 / 0 on black pixels.
const char* kBrightFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform float uThreshold;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    float b = max(c.r, max(c.g, c.b));
    float k = max(b - uThreshold, 0.0) / max(b, 1e-4);
    fragColor = vec4(c * k, 1.0);
}
)";

// Nine Gaussian taps in five lookups: an offset such as 1.384615 falls between texels 1 and 2, and
// linear filtering blends the two in the right ratio. uSource therefore needs linear filtering.
// The weights add up to 1 (0.227027 + 2 * 0.316216 + 2 * 0.070270), so brightness is kept; change
// them only together. A full blur takes two passes, with uStep along x and then along y.
const char* kBlurFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;   // one texel along the blur direction
void main() {
    vec3 sum = texture(uSource, vUv).rgb * 0.227027;
    sum += texture(uSource, vUv + uStep * 1.384615).rgb * 0.316216;
    sum += texture(uSource, vUv - uStep * 1.384615).rgb * 0.316216;
    sum += texture(uSource, vUv + uStep * 3.230769).rgb * 0.070270;
    sum += texture(uSource, vUv - uStep * 3.230769).rgb * 0.070270;
    fragColor = vec4(sum, 1.0);
}
)";

// The order matters: bloom is added before exposure, so exposure scales both, and contrast then
// turns about 0.5 (at 1.2, 0.75 becomes 0.8). Values may leave 0 to 1 until the clamp at the end.
// The factor 1.41421 makes edge 1 in the corners, where the vignette darkens by the full
// uVignette; at the middle of a side it is about 0.71.
const char* kCompositeFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uTint;
uniform float uVignette;
void main() {
    vec4 scene = texture(uScene, vUv);
    vec3 c = scene.rgb + texture(uBloom, vUv).rgb * uBloomIntensity;
    c *= uExposure;
    c = (c - 0.5) * uContrast + 0.5;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation) * uTint;
    float edge = length((vUv - 0.5) * 1.41421);
    c *= 1.0 - uVignette * smoothstep(0.45, 1.0, edge);
    fragColor = vec4(clamp(c, 0.0, 1.0), scene.a);
}
)";

// Edges found by the luma contrast of the four diagonal neighbours, then the
// picture sampled along the edge: two taps close in, two farther out, and the
// wider blend kept unless it strays outside the local luma range.
const char* kFxaaFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec4 centre = texture(uSource, vUv);
    float lM = luma(centre.rgb);
    float lNW = luma(texture(uSource, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lNE = luma(texture(uSource, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float lSW = luma(texture(uSource, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lSE = luma(texture(uSource, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.05, lMax * 0.125)) {
        fragColor = centre;
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uSource, vUv - dir / 6.0).rgb + texture(uSource, vUv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uSource, vUv - dir * 0.5).rgb + texture(uSource, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, centre.a);
}
)";

// A plain copy, alpha included; when the source and the viewport differ in size, the texture's
// filter decides how the picture is scaled.
const char* kPresentFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
void main() { fragColor = texture(uSource, vUv); }
)";

// Position and matrix sit at the same locations as in kLitVertex, so the same mesh and instance
// buffers can feed both. The uViewProjection given here must be the projection behind
// uShadowMatrix, which differs only by the move to the [0, 1] cube; otherwise lit surfaces look up
// the wrong spot in the map.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written from gl_Position without help from this stage; the constant colour carries no
// information.
const char* kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

}  // namespace

std::string ShaderLibrary::vertex(ShaderKind kind, ShaderDialect d) {
    switch (kind) {
        case ShaderKind::Lit: return prefix(d) + kLitVertex;
        case ShaderKind::Flat: return prefix(d) + kFlatVertex;
        case ShaderKind::Overlay: return prefix(d) + kOverlayVertex;
        case ShaderKind::ShadowDepth: return prefix(d) + kShadowVertex;
        // The post-processing kinds all share the full-screen triangle. A new kind that draws
        // geometry needs a case above, or it silently ends up here.
        default: return prefix(d) + kFullScreenVertex;
    }
}

// Slot 0 is the unlit program; the lit ones follow as 1 + lights * 4 + specular * 2 + shadow. Two
// lights with specular and no shadow give 1 + (2 * 2 + 1) * 2 + 0 = 11, and the largest, four
// lights with both flags, gives 20, which is kLitVariants - 1.
int LitVariant::index() const {
    // The other fields have no effect on an unlit program, so they must not lead to separate
    // slots.
    if (unlit) return 0;
    return 1 + (std::clamp(lights, 0, ShaderLibrary::kMaxLights) * 2 + (specular ? 1 : 0)) * 2 + (shadow ? 1 : 0);
}

// Undoes index(): 11 becomes 10 after the decrement, which is even (no shadow), 10 / 2 = 5 is odd
// (specular) and 10 / 4 = 2 lights. The caller keeps the index below kLitVariants, as there is no
// upper check. Changing the packing in one of the two functions means changing it in the other.
LitVariant LitVariant::of(int index) {
    LitVariant v;
    if (index <= 0) {
        v.unlit = true;
        return v;
    }
    // Takes off the 1 that index() adds to step over the unlit slot.
    --index;
    v.shadow = index % 2 == 1;
    v.specular = (index / 2) % 2 == 1;
    v.lights = index / 4;
    return v;
}

// `lit` matters for ShaderKind::Lit alone; other kinds ignore it.
std::string ShaderLibrary::fragment(ShaderKind kind, ShaderDialect d, LitVariant lit) {
    switch (kind) {
        case ShaderKind::Lit:
            // Each switch is written out as 0 or 1 because an undefined name in a GLSL #if is an
            // error, not 0. Unlit forces the rest to 0 and the lamp count is clamped just as in
            // index(), so variants with the same index give the same text. The fog function goes
            // before the body, which calls applyFog and reads the uEye declared there.
            return prefix(d) + "#define UNLIT " + (lit.unlit ? "1" : "0") + "\n#define SHADOW " +
                   (lit.shadow && !lit.unlit ? "1" : "0") + "\n#define SPECULAR " +
                   (lit.specular && !lit.unlit ? "1" : "0") + "\n#define LIGHTS " +
                   std::to_string(lit.unlit ? 0 : std::clamp(lit.lights, 0, ShaderLibrary::kMaxLights)) + "\n" + kFogFunction +
                   kLitFragment;
        case ShaderKind::Flat: return prefix(d) + kFogFunction + kFlatFragment;
        case ShaderKind::Overlay: return prefix(d) + kOverlayFragment;
        case ShaderKind::BrightPass: return prefix(d) + kBrightFragment;
        case ShaderKind::Blur: return prefix(d) + kBlurFragment;
        case ShaderKind::Composite: return prefix(d) + kCompositeFragment;
        case ShaderKind::Fxaa: return prefix(d) + kFxaaFragment;
        case ShaderKind::ShadowDepth: return prefix(d) + kShadowFragment;
        case ShaderKind::Present: return prefix(d) + kPresentFragment;
    }
    // Reached only by a value outside the enum; the caller then gets an empty source.
    return {};
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* ShaderLibrary::name(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return "lit";
        case ShaderKind::Flat: return "flat";
        case ShaderKind::Overlay: return "overlay";
        case ShaderKind::BrightPass: return "bright pass";
        case ShaderKind::Blur: return "blur";
        case ShaderKind::Composite: return "composite";
        case ShaderKind::Fxaa: return "fxaa";
        case ShaderKind::ShadowDepth: return "shadow depth";
        case ShaderKind::Present: return "present";
    }
    return "?";
}

}  // namespace qf
