// Optional GLSL programs through the ARB shader-object entry points, and feature queries.
#include "graphics/OpenGLDrawer.h"

#include <GL/glew.h>

#include <cstdio>
#include <type_traits>

#include "graphics/OpenGLDriver.h"
#include "util/FilePath.h"
#include "util/TextIO.h"

namespace {

// The header spells the entry points in plain C types; they must be the driver's.
using Entry = OpenGLDrawer::ShaderEntryPoints;
// detectShaders stores the driver's pointers straight into the table, so a differing signature or
// calling convention has to stop the build here.
static_assert(std::is_same_v<decltype(Entry::uniform1i), PFNGLUNIFORM1IARBPROC>);
static_assert(std::is_same_v<decltype(Entry::uniform1f), PFNGLUNIFORM1FARBPROC>);
static_assert(std::is_same_v<decltype(Entry::createShaderObject), PFNGLCREATESHADEROBJECTARBPROC>);
static_assert(std::is_same_v<decltype(Entry::shaderSource), PFNGLSHADERSOURCEARBPROC>);
static_assert(std::is_same_v<decltype(Entry::compileShader), PFNGLCOMPILESHADERARBPROC>);
static_assert(std::is_same_v<decltype(Entry::createProgramObject), PFNGLCREATEPROGRAMOBJECTARBPROC>);
static_assert(std::is_same_v<decltype(Entry::attachObject), PFNGLATTACHOBJECTARBPROC>);
static_assert(std::is_same_v<decltype(Entry::linkProgram), PFNGLLINKPROGRAMARBPROC>);
static_assert(std::is_same_v<decltype(Entry::getUniformLocation), PFNGLGETUNIFORMLOCATIONARBPROC>);
static_assert(std::is_same_v<decltype(Entry::useProgramObject), PFNGLUSEPROGRAMOBJECTARBPROC>);

// Stand-ins for a driver without shader objects: drawing goes on with the fixed pipeline.
void GLAPIENTRY noUniform1i(GLint, GLint) {}
// Called in earnest: useShader goes through the table whether or not shaders are supported.
void GLAPIENTRY noUniform1f(GLint, GLfloat) {}
GLhandleARB GLAPIENTRY noCreateShaderObject(GLenum) { return 0; }
void GLAPIENTRY noShaderSource(GLhandleARB, GLsizei, const GLcharARB**, const GLint*) {}
void GLAPIENTRY noCompileShader(GLhandleARB) {}
GLhandleARB GLAPIENTRY noCreateProgramObject() { return 0; }
void GLAPIENTRY noAttachObject(GLhandleARB, GLhandleARB) {}
void GLAPIENTRY noLinkProgram(GLhandleARB) {}
GLint GLAPIENTRY noGetUniformLocation(GLhandleARB, const GLcharARB*) { return 0; }
void GLAPIENTRY noUseProgramObject(GLhandleARB) {}

// The initialiser goes by position and must follow the member order of ShaderEntryPoints. The type
// check does not catch every mix-up: compileShader, linkProgram and useProgramObject share one
// signature.
constexpr Entry fallbackEntries = {noUniform1i,         noUniform1f,   noCreateShaderObject,
                                   noShaderSource,      noCompileShader, noCreateProgramObject,
                                   noAttachObject,      noLinkProgram, noGetUniformLocation,
                                   noUseProgramObject};

// Prints a shader's or program's info log, when the driver has one to give.
void printInfoLog(GLhandleARB object) {
    // Handle 0 stands for no object, and the log may only be fetched where the driver offers the
    // calls.
    if (object == 0 || !gldriver::hasShaderInfoLog())
        return;
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length counts the closing NUL, so 1 means an empty log.
    if (length <= 1)
        return;
    std::string log(std::size_t(length), '\0');
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, log.data());
    // The written count leaves out the NUL. A log of "ok" and a newline has length 4 and written
    // 3, and the loop below then leaves "ok".
    log.resize(std::size_t(written));
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r'))
        log.pop_back();
    textio::printLine(log);
}

} // namespace

// Every failure gives an empty string, so a caller cannot tell a missing file from an empty one.
std::string OpenGLDrawer::readTextFile(const std::string& path) {
    if (path.empty())
        return std::string();
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return std::string();
    // A folder opens too, and its "length" is no size to allocate.
    if (FilePath::isDirectory(path)) {
        std::fclose(file);
        return std::string();
    }
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        // ftell gives -1 on failure, which must not reach resize as a huge unsigned size.
        if (length > 0) {
            text.resize(std::size_t(length));
            // Text mode may turn two-byte line ends into one, so fewer bytes can arrive than ftell
            // counted; the second resize cuts the text to what was read.
            text.resize(std::fread(text.data(), 1, text.size(), file));
        }
    }
    std::fclose(file);
    // Stop at a NUL byte, as the GL would.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

// Sets the entry table and shadersSupported together, so the two agree. The pointers are copied by
// value, so the driver's entry points must be loaded before this runs, and this must run before
// useShader calls through the table.
void OpenGLDrawer::detectShaders() {
    if (gldriver::hasShaderObjects()) {
        textio::printLine("Shader support: OpenGL shaders available.");
        shader = Entry{glUniform1iARB,         glUniform1fARB,    glCreateShaderObjectARB, glShaderSourceARB,
                       glCompileShaderARB,     glCreateProgramObjectARB, glAttachObjectARB, glLinkProgramARB,
                       glGetUniformLocationARB, glUseProgramObjectARB};
        shadersSupported = true;
    } else {
        textio::printLine("Shader support: OpenGL shaders *NOT* available.");
        shader = fallbackEntries;
        shadersSupported = false;
    }
}

// Answers from the present state and prints each answer for the two known features; an unknown
// feature is simply not supported.
bool OpenGLDrawer::canSupport(int feature) {
    switch (feature) {
    case Shaders: {
        // The context is tested first, so the driver is not asked when there is none.
        const bool present = hasContext && gldriver::hasShaderObjects();
        textio::printLine(present ? "canSupport(Shaders) => 1" : "canSupport(Shaders) => 0");
        return present;
    }
    case FrameBuffer:
        textio::printLine(renderTargetMissing ? "canSupport(FrameBuffer) => 0" : "canSupport(FrameBuffer) => 1");
        return !renderTargetMissing;
    default:
        return false;
    }
}

// Builds a program from two source files and returns its handle, or 0 without shader support or a
// context. Compiler and linker messages are not returned; they go to the printed log.
std::uint32_t OpenGLDrawer::loadShader(const std::string& vertexPath, const std::string& fragmentPath) {
    if (!shadersSupported || !hasContext)
        return 0;
    const GLhandleARB vertexShader = shader.createShaderObject(GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragmentShader = shader.createShaderObject(GL_FRAGMENT_SHADER_ARB);
    // These strings must stay alive until shaderSource has run, because the pointers below refer
    // to their buffers. GL copies the text during that call.
    const std::string vertexSource = readTextFile(vertexPath);
    const std::string fragmentSource = readTextFile(fragmentPath);
    const char* vertexText = vertexSource.c_str();
    const char* fragmentText = fragmentSource.c_str();
    // A null length array tells GL that the text ends at its NUL, which c_str supplies.
    shader.shaderSource(vertexShader, 1, &vertexText, nullptr);
    shader.shaderSource(fragmentShader, 1, &fragmentText, nullptr);
    shader.compileShader(vertexShader);
    shader.compileShader(fragmentShader);
    const GLhandleARB program = shader.createProgramObject();
    // Both shaders have to be attached before linking, which joins the attached stages into one
    // program.
    shader.attachObject(program, vertexShader);
    shader.attachObject(program, fragmentShader);
    shader.linkProgram(program);

    textio::printLine("OpenGLDrawer Shader InfoLog:");
    textio::printLine("----------------------------");
    textio::printLine(vertexPath + ":");
    printInfoLog(vertexShader);
    textio::printLine(fragmentPath + ":");
    printInfoLog(fragmentShader);
    printInfoLog(program);

    // Linking assigns the locations, so they are asked for only now. A name the program does not
    // use gives -1, and GL ignores a value written to location -1.
    baseLocation = shader.getUniformLocation(program, "base");
    secondLocation = shader.getUniformLocation(program, "second");
    shaderParamLocation = shader.getUniformLocation(program, "shaderParam");
    return program;
}

// Makes a program current and hands it its parameter; program 0 returns to the fixed pipeline.
void OpenGLDrawer::useShader(std::uint32_t program, float parameter) {
    if (!hasContext)
        return;
    // This comes before uniform1f, which writes to whichever program is current.
    shader.useProgramObject(program);
    shader.uniform1f(shaderParamLocation, parameter);
    // Without shader support nothing was really bound, so 0 is recorded whatever the caller
    // passed.
    programInUse = shadersSupported ? program : 0;
}
