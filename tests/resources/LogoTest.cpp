// The logo: its stream format read from the markers and from libjpeg, then its picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>

#include "Jpeg.h"
#include "ResourceBytes.h"

namespace {

// An absent resource gives an empty span, so callers check the size before they index it.
std::span<const std::uint8_t> LogoBytes() { return ResourceBytes(L"LOGO_JPEG", MAKEINTRESOURCEW(10)); }  // RT_RCDATA

// The frame markers (SOF0 ... SOF15, without DHT, JPG and DAC) met before the scan starts.
std::vector<std::uint8_t> FrameMarkers(std::span<const std::uint8_t> jpeg) {
    std::vector<std::uint8_t> frames;
    // Starts after the two SOI bytes. Each pass needs four bytes in reach: 0xFF, the marker and
    // its two length bytes.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        // Compressed data follows the scan header without a length to step over, so the walk has
        // to end here.
        if (marker == 0xDA) break;  // start of scan
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frames.push_back(marker);
        // The length is big-endian and counts its own two bytes but not the marker's two. A
        // segment at 2 with length bytes 00 10 moves the walk by 2 + 16, to 20.
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return frames;
}

// base must stay the first member: libjpeg hands back only a pointer to it, and JumpOut casts that
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg expects error_exit not to return, and its default ends the process. The jump goes back
// to the setjmp in ReadFormat and skips destructors, so the locals there must stay plain data.
[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1); }

// What libjpeg reads from the stream's headers.
struct StreamFormat {
    jpeg_decompress_struct header;  // copied after jpeg_read_header; its pointers are not used
    int sampling[3][2];             // horizontal, vertical factor of Y, Cb, Cr
};

// Gives nullopt when libjpeg raises an error or the picture does not have three components.
std::optional<StreamFormat> ReadFormat(std::span<const std::uint8_t> jpeg) {
    StreamFormat format{};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    // jpeg_std_error fills in every handler, so error_exit is replaced after it. Both come before
    // jpeg_create_decompress, which can already report an error.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOut;
    // Returns 0 when first passed and 1 after JumpOut. info starts zeroed, so destroying it also
    // works if creation itself failed.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.num_components == 3;
    if (ok) {
        format.header = info;
        // The factors are copied out now because comp_info points into memory that
        // jpeg_destroy_decompress frees. The component check in ok keeps index 2 in range.
        for (int c = 0; c < 3; ++c) {
            format.sampling[c][0] = info.comp_info[c].h_samp_factor;
            format.sampling[c][1] = info.comp_info[c].v_samp_factor;
        }
    }
    jpeg_destroy_decompress(&info);
    if (!ok) return std::nullopt;
    return format;
}

TEST(Logo, IsABaselineJfifStreamOf250x60In420At96Dpi) {
    auto jpeg = LogoBytes();
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(FrameMarkers(jpeg), std::vector<std::uint8_t>{0xC0}) << "one baseline frame";

    auto format = ReadFormat(jpeg);
    ASSERT_TRUE(format.has_value()) << "libjpeg could not read it";
    const jpeg_decompress_struct& h = format->header;
    EXPECT_EQ(h.image_width, 250u);
    EXPECT_EQ(h.image_height, 60u);
    EXPECT_EQ(h.data_precision, 8);
    EXPECT_EQ(h.jpeg_color_space, JCS_YCbCr);
    EXPECT_FALSE(h.progressive_mode);
    EXPECT_FALSE(h.arith_code);
    ASSERT_TRUE(h.saw_JFIF_marker);
    EXPECT_EQ(h.JFIF_major_version, 1);
    EXPECT_EQ(h.JFIF_minor_version, 1);
    EXPECT_EQ(h.density_unit, 1) << "dots per inch";
    EXPECT_EQ(h.X_density, 96);
    EXPECT_EQ(h.Y_density, 96);
    // 4:2:0 means one Cb and one Cr sample for each 2 by 2 block of Y samples.
    const int expected[3][2] = {{2, 2}, {1, 1}, {1, 1}};
    for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(format->sampling[c][d], expected[c][d]) << "component " << c << (d ? " vertical" : " horizontal");
}

// White letters and a white emblem on a blue ground that lightens to the right, as the
// program's own decoder delivers it.
TEST(Logo, ShowsWhiteOnABlueGradient) {
    auto jpeg = LogoBytes();
    TDecodedImage logo = DecodeJpeg(jpeg.data(), jpeg.size());
    const int width = 250, height = 60;
    ASSERT_EQ(logo.Width, width);
    ASSERT_EQ(logo.Height, height);
    ASSERT_GE(logo.Pixels.size(), static_cast<std::size_t>(logo.Stride()) * height);
    // Bytes in blue, green, red order.
    auto pixel = [&](int x, int y) { return &logo.Pixels[static_cast<std::size_t>(y) * logo.Stride() + x * 3]; };
    // Blue must lead red by more than 60 and green by more than 20: bytes 200, 150, 100 pass,
    // while white fails because its channels are equal.
    auto isBlue = [](const std::uint8_t* p) { return p[0] > p[2] + 60 && p[0] > p[1] + 20; };
    auto isWhite = [](const std::uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };

    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {width / 2, 2}})
        EXPECT_TRUE(isBlue(pixel(x, y))) << "ground at " << x << "," << y;
    // Sums a whole column, at most 60 * 3 * 255 = 45900. The columns compared are 1 and 248, one
    // in from each edge.
    auto brightness = [&](int x) {
        int sum = 0;
        for (int y = 0; y < height; ++y) sum += pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2];
        return sum;
    };
    EXPECT_LT(brightness(1), brightness(width - 2)) << "the gradient lightens to the right";

    // Column 60 divides the picture: white pixels in 0 to 59 count for the emblem, those in 60 to
    // 249 for the name.
    int emblemWhite = 0, nameWhite = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isWhite(pixel(x, y))) ++(x < 60 ? emblemWhite : nameWhite);
    EXPECT_GT(emblemWhite, 200) << "the emblem at the left";
    EXPECT_GT(nameWhite, 1000) << "the maker's name";
}

}  // namespace
