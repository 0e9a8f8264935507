/*
 * Draws a 2D command list as textured triangles, streaming its vertices and indices into one pair
 * of buffers. init() has to succeed before draw() is called, because it builds the program and
 * creates the vertex array, buffers and sampler. draw() sets the blend and depth state, uploads
 * the whole list once, then issues one indexed draw per valid command, with textures coming from
 * the cache passed in at construction.
 */
#include "engine/render/GLOverlayDrawer.h"

#include <cstddef>

#include "engine/render/ShaderLibrary.h"

namespace qf {

static_assert(sizeof(Vertex2D) == 32, "overlay vertex layout");

// Handles stay zero until init() gets past the shader build, so these deletes are skipped if it
// failed or never ran.
GLOverlayDrawer::~GLOverlayDrawer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
}

bool GLOverlayDrawer::init(std::string& error) {
    if (!program_.build(ShaderLibrary::vertex(ShaderKind::Overlay, ShaderDialect::Desktop),
                        ShaderLibrary::fragment(ShaderKind::Overlay, ShaderDialect::Desktop), error)) {
        error = "overlay " + error;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Stored in the vertex array, which is why draw() fills the index buffer without binding it
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    // While bound, the sampler overrides each texture's own wrap and filter settings. GL_LINEAR
    // reads no mipmaps.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void GLOverlayDrawer::draw(const DrawList2D& list, int width, int height, long frame) {
    if (list.commands.empty() || list.indices.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.25 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uScreen", Vec2(float(width), float(height)));
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    for (const DrawCommand2D& c : list.commands) {
        // Skips a command whose range runs past the index list, while the others still draw.
        // Starting at 6 with 6 indices needs at least 12.
        if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > list.indices.size()) continue;
        glBindTexture(GL_TEXTURE_2D, textures_.get(c.texture, frame));
        // The offset is in bytes, so firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    // A sampler left on unit 0 would keep overriding the settings of textures drawn there later.
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
}

}  // namespace qf
