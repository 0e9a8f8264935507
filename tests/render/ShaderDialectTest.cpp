// Every shader body also builds for OpenGL ES 3.0, the phone path, in a real ES context.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengles2.h>

#include <string>

#include "engine/render/ShaderLibrary.h"

namespace qf {
namespace {

TEST(ShaderLibrary, EveryShaderCompilesAndLinksAsGlslEs300) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Drops attributes an earlier test in this process may have set; the ES ones must then be in
    // place before the window is created, as SDL reads them there.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(w) << SDL_GetError();
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    ASSERT_TRUE(ctx) << SDL_GetError();
    SDL_GL_MakeCurrent(w, ctx);

    // Loaded from the ES context itself, not through the desktop loader.
    auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(SDL_GL_GetProcAddress("glCreateShader"));
    auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(SDL_GL_GetProcAddress("glShaderSource"));
    auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(SDL_GL_GetProcAddress("glCompileShader"));
    auto getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(SDL_GL_GetProcAddress("glGetShaderiv"));
    auto getShaderInfoLog = reinterpret_cast<PFNGLGETSHADERINFOLOGPROC>(SDL_GL_GetProcAddress("glGetShaderInfoLog"));
    auto createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(SDL_GL_GetProcAddress("glCreateProgram"));
    auto attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(SDL_GL_GetProcAddress("glAttachShader"));
    auto linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(SDL_GL_GetProcAddress("glLinkProgram"));
    auto getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(SDL_GL_GetProcAddress("glGetProgramiv"));
    auto getProgramInfoLog = reinterpret_cast<PFNGLGETPROGRAMINFOLOGPROC>(SDL_GL_GetProcAddress("glGetProgramInfoLog"));
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_TRUE(createShader && linkProgram && getString);
    std::string version = reinterpret_cast<const char*>(getString(GL_VERSION));
    // Drivers may answer with a later 3.x version, which passes; a desktop context's string lacks
    // this text and stops the test before any shader is built.
    ASSERT_NE(version.find("OpenGL ES 3"), std::string::npos) << version;

    // Returns the shader name even when compilation failed, so linking still runs and one pass
    // reports every broken stage with its log.
    auto compile = [&](GLenum stage, const std::string& src) {
        GLuint s = createShader(stage);
        const char* text = src.c_str();
        // The null length array means the text is read up to its terminating zero; GL copies it
        // during the call, so src need not outlive it.
        shaderSource(s, 1, &text, nullptr);
        compileShader(s);
        GLint ok = 0;
        getShaderiv(s, GL_COMPILE_STATUS, &ok);
        // Zero-filled so that it prints as an empty string if the driver writes nothing; longer
        // logs are cut to fit.
        char log[2048] = {};
        getShaderInfoLog(s, sizeof log, nullptr, log);
        EXPECT_TRUE(ok) << log;
        return s;
    };
    auto link = [&](const std::string& vertex, const std::string& fragment) {
        GLuint p = createProgram();
        attachShader(p, compile(GL_VERTEX_SHADER, vertex));
        attachShader(p, compile(GL_FRAGMENT_SHADER, fragment));
        linkProgram(p);
        GLint ok = 0;
        // Linking catches what compiling each stage alone cannot, such as a fragment input that
        // the vertex stage does not write or declares with another type.
        getProgramiv(p, GL_LINK_STATUS, &ok);
        char log[2048] = {};
        getProgramInfoLog(p, sizeof log, nullptr, log);
        EXPECT_TRUE(ok) << log;
    };
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Flat, ShaderKind::Overlay, ShaderKind::BrightPass,
                            ShaderKind::Blur, ShaderKind::Composite, ShaderKind::Fxaa, ShaderKind::ShadowDepth,
                            ShaderKind::Present}) {
        // Adds the shader's name to any failure inside link, whose own message holds only the
        // driver's log.
        SCOPED_TRACE(ShaderLibrary::name(kind));
        link(ShaderLibrary::vertex(kind, ShaderDialect::Es), ShaderLibrary::fragment(kind, ShaderDialect::Es));
    }
    // The vertex source is the same for each variant; only the fragment source changes with v.
    for (int i = 0; i < ShaderLibrary::kLitVariants; ++i) {
        SCOPED_TRACE("lit variant " + std::to_string(i));
        const ShaderLibrary::LitVariant v = ShaderLibrary::LitVariant::of(i);
        // Getting i back shows that no two indices give the same variant, so the loop really
        // builds kLitVariants different ones.
        EXPECT_EQ(v.index(), i);
        link(ShaderLibrary::vertex(ShaderKind::Lit, ShaderDialect::Es),
             ShaderLibrary::fragment(ShaderKind::Lit, ShaderDialect::Es, v));
    }
    // Deleting the context also frees the shaders and programs built above, which is why link
    // keeps no names; it goes before the window it was created for.
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
}

}  // namespace
}  // namespace qf
