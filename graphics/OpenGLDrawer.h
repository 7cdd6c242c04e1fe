#pragma once

#include "graphics/Drawer.h"

/// Stand-in OpenGL drawer: opens the SDL window; drawing operations do nothing yet.
class OpenGLDrawer : public Drawer {
public:
    OpenGLDrawer(std::int16_t virtualWidth, std::int16_t virtualHeight);
    ~OpenGLDrawer() override;

    bool initialise(std::uint16_t width, std::uint16_t height, bool fullscreen, int samples) override;
    void reinitialise(std::uint16_t, std::uint16_t) override {}
    std::uint32_t createTexture(unsigned char* pixels, unsigned, unsigned) override {
        delete[] pixels;
        return 0;
    }
    void deleteTexture(std::uint32_t) override {}
    int createPolygon(const float*, int) override { return 0; }
    int loadFont(const std::string&, float) override { return 0; }
    void beginFrame() override;
    void endFrame() override;
    unsigned char* grabFrame() override { return nullptr; }
    void drawImage(std::uint32_t, float, float, float, float, float, float, float, float) override {}
    void drawImageRotated(std::uint32_t, float, float, float, float, float, float, float, float, float, float,
                          float) override {}
    void drawImagePart(std::uint32_t, float, float, float, float, float, float, float, float, float, float, float,
                       float) override {}
    void drawPolygon(int, std::uint32_t, float, float, float, float, float, float, float, float) override {}
    void drawText(const std::string&, int, float, float, float, float, float, float, float, float) override {}
    void drawBuiltinText(const std::string&, float, float, float, float, float, float, float) override {}
    void drawLine(float, float, float, float, float, float, float, float) override {}
    void drawRect(float, float, float, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void drawGradientRect(float, float, float, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                          std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void translate(float, float) override {}
    void setViewport(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
    void resetViewport() override {}
    int viewportWidth() override { return 0; }
    int viewportHeight() override { return 0; }
    int viewportX() override { return 0; }
    int viewportY() override { return 0; }
    void setBuiltinGlyph(int, unsigned char* pixels, unsigned) override { delete[] pixels; }

    void setLinearFiltering(bool linear) { linearFiltering = linear; }

private:
    bool linearFiltering = true;
};
