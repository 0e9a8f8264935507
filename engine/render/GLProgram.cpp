/*
 * Turns a pair of GLSL sources into a linked program and sets its uniforms by name through a
 * location cache. build must succeed before use, and use must come before set, because glUniform
 * calls write to whichever program is current.
 */
#include "engine/render/GLProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace qf {

GLProgram::~GLProgram() {
    if (id_) glDeleteProgram(id_);
}

GLuint GLProgram::compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so an empty log still reads as a valid empty string.
        std::vector<char> buf(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool GLProgram::build(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) {
        error = "vertex shader: " + error;
        return false;
    }
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        error = "fragment shader: " + error;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The linked program no longer needs the shader objects; GL frees them once nothing has them
    // attached.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(size_t(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        error = std::string("link: ") + buf.data();
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only after the new one has linked, so a failed rebuild leaves
    // the previous one usable. Cached locations belong to the old program and go with it.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    locations_.clear();
    return true;
}

GLint GLProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A name the program does not have is cached too, as -1, which glUniform calls silently
    // ignore.
    locations_.emplace(name, loc);
    return loc;
}

void GLProgram::set(const char* name, const Mat4& m) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace qf
