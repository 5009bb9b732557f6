#include <gtest/gtest.h>

#include "engine/image/image.h"
#include "tests/support/png.h"

namespace {

bool Decode(const std::string& bytes, eng::Image& out, std::string& err, eng::ImageLimits lim = {}) {
    return eng::DecodeImage(bytes.data(), bytes.size(), out, err, lim);
}

TEST(ImageTest, DecodesPngToRgba) {
    const std::string png = test::SolidPng(3, 2, 0x10203040);
    eng::Image img;
    std::string err;
    ASSERT_TRUE(Decode(png, img, err)) << err;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    ASSERT_EQ(img.rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(img.Pixel(2, 1), 0x10203040u);
    EXPECT_EQ(img.Pixel(3, 0), 0u);
}

TEST(ImageTest, RejectsWhatIsNotAPicture) {
    std::string png = test::SolidPng(8, 8, 0xff0000ff);
    std::string truncated = png.substr(0, png.size() / 2);
    std::string corruptBody = png;
    for (std::size_t i = 40; i < corruptBody.size() - 12; ++i) corruptBody[i] = static_cast<char>(0xA5);
    const std::string cases[] = {
        "",
        "<html>not found</html>",
        std::string(1000, '\0'),
        std::string("\x89PNG\r\n\x1a\n", 8),
        truncated,
        corruptBody,
        "BM",  // a bitmap signature alone
    };
    for (const std::string& bytes : cases) {
        eng::Image img;
        std::string err;
        EXPECT_FALSE(Decode(bytes, img, err)) << bytes.size() << " bytes";
        EXPECT_FALSE(err.empty());
        EXPECT_TRUE(img.empty());
    }
}

TEST(ImageTest, RefusesPicturesBeyondTheLimitsBeforeDecoding) {
    eng::Image img;
    std::string err;
    EXPECT_FALSE(Decode(test::SolidPng(65, 1, 0), img, err, {64, 64}));
    EXPECT_NE(err.find("65x1"), std::string::npos) << err;
    EXPECT_TRUE(Decode(test::SolidPng(64, 64, 0), img, err, {64, 64})) << err;

    // A header claiming 100000 x 100000 pixels is refused from the header alone.
    std::string png = test::SolidPng(4, 4, 0);
    const unsigned char big[4] = {0x00, 0x01, 0x86, 0xA0};
    for (int i = 0; i < 4; ++i)
        png[16 + i] = static_cast<char>(big[i]), png[20 + i] = static_cast<char>(big[i]);
    EXPECT_FALSE(Decode(png, img, err));
    EXPECT_TRUE(img.empty());
}

}  // namespace
