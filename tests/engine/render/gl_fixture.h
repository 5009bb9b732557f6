#pragma once
// A hidden window with a GL 3.3 context on SDL's offscreen driver and Mesa's software renderer,
// for tests that draw. Tests skip (saying why) where no such context can be had.
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/hidden_renderer.h"

namespace eng::test {

// The committed model of one of the people ("player", "thief_male_a", ...), by file path.
inline std::string PersonModel(const std::string& name) {
    return std::string(PH_SOURCE_DIR) + "/assets/models/people/" + name + ".glb";
}

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string err;
        HiddenRenderer gl = OpenHiddenRenderer(64, 64, err);
        window = std::move(gl.window);
        renderer = std::move(gl.renderer);
        if (!window) GTEST_SKIP() << "no GL context here: " << err;
        ASSERT_TRUE(renderer) << err;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

}  // namespace eng::test
