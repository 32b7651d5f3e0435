/*
 * Compiles a vertex and a fragment shader, links them into a program and looks up its uniforms.
 * Build has to succeed before Use or Uniform is of use; when it fails, it deletes what it had
 * made. Uniform asks the driver once for each name and answers later calls from a map.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

GLuint Compile(GLenum type, const std::string& body, bool gles, const char* what) {
    // GLSL wants the version line first, so the body must not carry its own. ES fragment shaders
    // have no default float precision, hence the extra lines.
    const std::string source = std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                                : "#version 330 core\n") +
                               body;
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that an empty log still prints as a string.
        std::vector<char> log(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("drawing: the ", what, type == GL_VERTEX_SHADER ? " vertex" : " fragment",
                   " shader does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* what, const std::string& vertex, const std::string& fragment, bool gles) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, gles, what);
    // Skipped when the vertex shader failed, so the test of fs below covers both.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, gles, what) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error("drawing: the ", what, " program does not link: ", log);
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A name the program lacks is remembered as -1, which GL's uniform calls ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

} // namespace engine::gl
