/*
 * Keeps an interleaved vertex buffer and an index buffer on the GPU for each mesh that gets drawn.
 * bind() finds or creates the entry for a mesh id, leaves its vertex array bound, and calls
 * upload() only when the entry is new or its stored version differs from the mesh's. It also
 * stamps the entry with the caller's frame number, which sweep() uses to delete stale entries.
 * Deleting entries issues GL calls, so the context must still be current when a non-empty cache is
 * destroyed.
 */
#include "engine/render/GLMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qf {
namespace {

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes leave no padding between array elements.
static_assert(sizeof(GpuVertex) == 36);

// Clamping first stops out-of-range values from wrapping in the byte: 1.7 gives 255, and 0.5 gives
// 127.5, rounded to 128.
uint8_t byteOf(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GLMeshCache::~GLMeshCache() { clear(); }

void GLMeshCache::clear() {
    for (auto& [id, e] : entries_) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        glDeleteBuffers(1, &e.ibo);
    }
    entries_.clear();
}

// Expects e's vertex array to be bound, since the index buffer binding is stored in it. An empty
// normal, uv or colour array falls back to a default, but a non-empty one must have an entry for
// every vertex.
void GLMeshCache::upload(Entry& e, const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    scratch_.resize(v.size() * sizeof(GpuVertex));
    auto* out = reinterpret_cast<GpuVertex*>(scratch_.data());
    for (size_t i = 0; i < v.size(); ++i) {
        GpuVertex g;
        Vec3 nn = n.empty() ? Vec3(0, 1, 0) : n[i];
        Vec2 t = uv.empty() ? Vec2(0) : uv[i];
        Color col = c.empty() ? Color::white() : c[i];
        g.position[0] = v[i].x, g.position[1] = v[i].y, g.position[2] = v[i].z;
        g.normal[0] = nn.x, g.normal[1] = nn.y, g.normal[2] = nn.z;
        g.uv[0] = t.x, g.uv[1] = t.y;
        g.color[0] = byteOf(col.r), g.color[1] = byteOf(col.g), g.color[2] = byteOf(col.b), g.color[3] = byteOf(col.a);
        std::memcpy(&out[i], &g, sizeof g);
    }
    GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size()), scratch_.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.triangles().size() * sizeof(uint32_t)),
                 mesh.triangles().data(), usage);
    e.indexCount = GLsizei(mesh.triangles().size());
    e.version = mesh.version();
}

const GLMeshCache::Entry& GLMeshCache::bind(const Mesh& mesh, long frame) {
    auto [it, fresh] = entries_.try_emplace(mesh.id());
    Entry& e = it->second;
    if (fresh) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        // The vertex array records this binding, so binding it again later brings the index buffer
        // back too.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        // GL_TRUE maps bytes 0 to 255 onto 0 to 1 in the shader.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        // Per-instance model matrix, colour and emission; pointed at the frame's
        // instance buffer by each draw.
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(e.vao);
    }
    if (fresh || e.version != mesh.version()) upload(e, mesh);
    e.lastUsed = frame;
    return e;
}

void GLMeshCache::sweep(long frame, long maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With maxAge 60, an entry last bound in frame 100 survives frame 160 and goes in 161.
        if (frame - it->second.lastUsed > maxAge) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qf
