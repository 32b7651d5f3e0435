#pragma once
// A linked shader program from one vertex and one fragment source. The sources are
// written once for both GL 3.3 core and GLES 3.0: the version line is put in front.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with a log line naming `what`) when compiling or linking fails.
    bool Build(const char* what, const std::string& vertex, const std::string& fragment, bool gles);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace engine::gl
