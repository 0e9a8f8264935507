#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace qf {

// GPU copies of meshes, keyed by mesh id and refreshed when the mesh's version
// moves. Copies not drawn for a while are dropped.
class GLMeshCache {
public:
    struct Entry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
        long lastUsed = 0;
    };

    ~GLMeshCache();
    // The mesh's copy, uploaded if new or changed; bound as the current vertex array.
    const Entry& bind(const Mesh& mesh, long frame);
    // Drops copies unused since `frame - maxAge`.
    void sweep(long frame, long maxAge);
    void clear();
    size_t size() const { return entries_.size(); }
    // On the GPU as the mesh is now.
    bool has(const Mesh& mesh) const {
        auto it = entries_.find(mesh.id());
        return it != entries_.end() && it->second.version == mesh.version();
    }

private:
    void upload(Entry& e, const Mesh& mesh);
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint8_t> scratch_;
};

}  // namespace qf
