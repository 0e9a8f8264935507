#pragma once
#include <GL/glew.h>

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace qf {

// A linked GLSL program with its uniform locations looked up once.
class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links; on failure returns false with the driver's log in `error`.
    bool build(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    GLint location(const char* name);
    void set(const char* name, int v) { glUniform1i(location(name), v); }
    void set(const char* name, float v) { glUniform1f(location(name), v); }
    void set(const char* name, const Vec2& v) { glUniform2f(location(name), v.x, v.y); }
    void set(const char* name, const Vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, const Vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);

    // Compiles one stage; 0 and the log on failure. Exposed for the shader tests.
    static GLuint compile(GLenum stage, const std::string& source, std::string& log);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace qf
