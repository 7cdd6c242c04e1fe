// The GL entry points on X11, fetched one by one through GLX.
#include "graphics/OpenGLDriver.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

// From GLX (libGL), declared here because its header and GLEW's do not mix.
extern "C" void (*glXGetProcAddressARB(const GLubyte* name))();

namespace gldriver {

namespace {

template <typename Pointer>
void fetch(Pointer& entry, const char* name) {
    entry = reinterpret_cast<Pointer>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// A whole name in the space-separated extension list.
bool listed(const char* extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace

unsigned loadEntryPoints() {
    // Not glewInit: it looks up every entry point of every extension the driver
    // names, some 11 ms of the start on Mesa, for the two dozen the drawer calls.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr)
        return GLEW_ERROR_NO_GL_VERSION;
    int major = 0;
    int minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2 || major < 1)
        return GLEW_ERROR_NO_GL_VERSION;
    if (major == 1 && minor == 0)
        return GLEW_ERROR_GL_VERSION_10_ONLY;
    __GLEW_VERSION_2_0 = major >= 2 ? GL_TRUE : GL_FALSE;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    __GLEW_ARB_texture_non_power_of_two = listed(extensions, "GL_ARB_texture_non_power_of_two") ? GL_TRUE : GL_FALSE;

    fetch(__glewActiveTexture, "glActiveTexture");
    fetch(__glewMultiTexCoord2f, "glMultiTexCoord2f");
    fetch(__glewBlendEquationEXT, "glBlendEquationEXT");

    fetch(__glewUniform1iARB, "glUniform1iARB");
    fetch(__glewUniform1fARB, "glUniform1fARB");
    fetch(__glewCreateShaderObjectARB, "glCreateShaderObjectARB");
    fetch(__glewShaderSourceARB, "glShaderSourceARB");
    fetch(__glewCompileShaderARB, "glCompileShaderARB");
    fetch(__glewCreateProgramObjectARB, "glCreateProgramObjectARB");
    fetch(__glewAttachObjectARB, "glAttachObjectARB");
    fetch(__glewLinkProgramARB, "glLinkProgramARB");
    fetch(__glewGetUniformLocationARB, "glGetUniformLocationARB");
    fetch(__glewUseProgramObjectARB, "glUseProgramObjectARB");
    fetch(__glewGetInfoLogARB, "glGetInfoLogARB");
    fetch(__glewGetObjectParameterivARB, "glGetObjectParameterivARB");

    fetch(__glewGenFramebuffersEXT, "glGenFramebuffersEXT");
    fetch(__glewBindFramebufferEXT, "glBindFramebufferEXT");
    fetch(__glewGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    fetch(__glewBindRenderbufferEXT, "glBindRenderbufferEXT");
    fetch(__glewRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    fetch(__glewFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    fetch(__glewFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    fetch(__glewCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    return GLEW_OK;
}

} // namespace gldriver
