#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "graphics/OpenGLDriver.h"

/// The corners of the drawer's quads and polygons (OpenGLDrawer, OpenGLFont). Every quad gives the
/// same things for each corner: texture coordinates for both units, then the position;
/// untextured quads sample a white texel. Where the driver keeps per-vertex colours
/// exactly (gldriver::exactVertexColours: the desktop), each corner carries its colour
/// too. Then every quad has one vertex layout, and Mesa's llvmpipe compiles the code
/// for a layout (not kept in its shader cache) once instead of once for each kind of
/// quad: the title's first frame built three. Elsewhere the colour is set once before
/// the quad, as the GL would store a per-vertex one less exactly; only a gradient's
/// corners, whose colours are bytes already, carry theirs. Either way the colour set
/// last stays current after the quad. Main thread, with a current GL context.
class QuadCorners {
public:
    /// Before glBegin: the quad's colour (set now unless each corner carries it).
    QuadCorners(float r, float g, float b, float a)
        : eachCorner(gldriver::exactVertexColours()), red(r), green(g), blue(b), alpha(a) {
        if (!eachCorner)
            glColor4f(r, g, b, a);
    }

    /// One corner, between glBegin and glEnd: position (x, y), texture coordinates (s, t).
    void operator()(float x, float y, float s, float t) const { (*this)(x, y, s, t, s, t); }

    /// The same with coordinates of its own on the second unit (s1, t1).
    void operator()(float x, float y, float s, float t, float s1, float t1) const {
        if (eachCorner)
            glColor4f(red, green, blue, alpha);
        glMultiTexCoord2f(GL_TEXTURE0, s, t);
        glMultiTexCoord2f(GL_TEXTURE1, s1, t1);
        glVertex2f(x, y);
    }

    /// A corner with a colour of its own, as four bytes (a gradient's), on every driver.
    static void coloured(float x, float y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        glColor4ub(r, g, b, a);
        glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
        glVertex2f(x, y);
    }

private:
    bool eachCorner;
    float red, green, blue, alpha;
};
