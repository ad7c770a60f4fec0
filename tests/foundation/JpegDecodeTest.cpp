// The cross-built libjpeg decodes the kind of picture the program shows: a 250 x 60 baseline
// JPEG with 4:2:0 chroma, made here by the same library's compressor; and the program's decoder
// refuses damaged data with the library's reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "Classes.h"
#include "Jpeg.h"
#include "TestJpeg.h"

namespace {

// Ints rather than bytes, so the comparison below can subtract them and get a negative difference.
struct Rgb {
    int r, g, b;
};

constexpr int kWidth = 250;
constexpr int kHeight = 60;
constexpr int kSplit = 128;  // a multiple of the 16-pixel MCU, so chroma does not bleed across

// Left of kSplit one colour, right of it another.
std::vector<unsigned char> EncodeTwoColours(Rgb left, Rgb right) {
    // Three bytes a pixel with no padding between rows: 250 x 60 x 3 = 45,000 bytes.
    std::vector<unsigned char> pixels(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& c = x < kSplit ? left : right;
            // Pixel (128, 1), the first of the right half in the second row, starts at byte (250 +
            // 128) x 3 = 1134.
            unsigned char* p = &pixels[(y * kWidth + x) * 3];
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
        }
    return testing_support::EncodeRgbJpeg(kWidth, kHeight, pixels);
}

// The defaults are values the test rejects: progressive starts true, so the check for a baseline
// picture passes only if the header was really read.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    int lumaH = 0, lumaV = 0, chromaH = 0, chromaV = 0;
    std::vector<unsigned char> rgb;
};

// libjpeg knows only the address of pub. It must stay the first member, because ExitByJump casts
// that address back to the whole structure to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps back to the setjmp in DecodeInto,
// which then sees 1.
void ExitByJump(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Drops warnings and trace messages; fatal errors take the other route, through error_exit.
void Silent(j_common_ptr, int) {}

// Only trivially destructible locals live between setjmp and a possible longjmp.
bool DecodeInto(const std::vector<unsigned char>& jpeg, Decoded& d, unsigned char* rows, size_t capacity) {
    // Zeroed, so that the cleanup after a jump finds a null memory manager if creating the
    // decompressor is what failed. The pixel buffer belongs to the caller, where a jump cannot
    // skip its destructor.
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    // Fills in the library's default handlers, so the two replacements must be set after it.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitByJump;
    err.pub.emit_message = Silent;
    // Returns 0 when first called and 1 after a jump. It has to come before the first libjpeg call
    // that can fail, or ExitByJump would have nowhere valid to land.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    d.width = static_cast<int>(cinfo.image_width);
    d.height = static_cast<int>(cinfo.image_height);
    d.components = cinfo.num_components;
    d.progressive = cinfo.progressive_mode;
    d.lumaH = cinfo.comp_info[0].h_samp_factor;
    d.lumaV = cinfo.comp_info[0].v_samp_factor;
    // Component 0 is luma and 1 the first chroma component; a grey picture has no second one, so
    // its chroma factors are reported as 0.
    d.chromaH = cinfo.num_components > 1 ? cinfo.comp_info[1].h_samp_factor : 0;
    d.chromaV = cinfo.num_components > 1 ? cinfo.comp_info[1].v_samp_factor : 0;
    // The output colour space has to be chosen after the header is read, which sets a default, and
    // before decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = cinfo.output_width * 3;
    // The size comes from the data, so it is checked before any row is written. The expected
    // picture needs 750 x 60 = 45,000 bytes, exactly the capacity; a larger one takes the same way
    // out as a libjpeg error.
    if (stride * cinfo.output_height > capacity) longjmp(err.jump, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so each pass finds the address of the next
        // row and the loop ends after the last.
        JSAMPROW row = rows + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

Decoded Decode(const std::vector<unsigned char>& jpeg) {
    Decoded d;
    std::vector<unsigned char> rows(kWidth * kHeight * 3);
    d.ok = DecodeInto(jpeg, d, rows.data(), rows.size());
    // After a failure rgb stays empty, so callers must check ok before indexing into it.
    if (d.ok) d.rgb = std::move(rows);
    return d;
}

struct ColourCase {
    const char* name;
    Rgb left, right;
};

class JpegDecode : public ::testing::TestWithParam<ColourCase> {};

TEST_P(JpegDecode, BaselineFourTwoZeroDecodesToSizeAndColours) {
    const ColourCase& c = GetParam();
    const Decoded d = Decode(EncodeTwoColours(c.left, c.right));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, kWidth);
    EXPECT_EQ(d.height, kHeight);
    EXPECT_EQ(d.components, 3);
    EXPECT_FALSE(d.progressive);
    // Luma at 2 x 2 against chroma at 1 x 1 is what 4:2:0 means: one chroma sample covers a block
    // of two by two pixels.
    EXPECT_EQ(d.lumaH, 2);
    EXPECT_EQ(d.lumaV, 2);
    EXPECT_EQ(d.chromaH, 1);
    EXPECT_EQ(d.chromaV, 1);

    // Away from the edge between the halves every pixel keeps its colour, within JPEG's loss.
    constexpr int kTolerance = 6;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Leaves out columns 120 to 135, where the two colours meet, and so checks 234 of the
            // 250 pixels in each row.
            if (x >= kSplit - 8 && x < kSplit + 8) continue;
            const Rgb& want = x < kSplit ? c.left : c.right;
            const unsigned char* p = &d.rgb[(y * kWidth + x) * 3];
            if (std::abs(p[0] - want.r) > kTolerance || std::abs(p[1] - want.g) > kTolerance ||
                std::abs(p[2] - want.b) > kTolerance) {
                // Only the first five bad pixels are printed, but all are counted, so a wholly
                // wrong picture does not flood the log.
                if (wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1])
                                  << "," << int(p[2]) << ", wanted " << want.r << "," << want.g << "," << want.b;
            }
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, JpegDecode,
                         ::testing::Values(ColourCase{"white_black", {255, 255, 255}, {0, 0, 0}},
                                           ColourCase{"red_blue", {220, 30, 30}, {30, 60, 200}},
                                           ColourCase{"grey_green", {128, 128, 128}, {40, 180, 70}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own decoder: a good picture, and damaged ones refused with libjpeg's reason
// through its error handler (which must not return into libjpeg).
TEST(ProgramJpegDecoder, DecodesTheGoodAndRefusesTheDamagedWithTheReason) {
    const std::vector<unsigned char> jpeg = EncodeTwoColours({10, 20, 30}, {200, 100, 0});
    const TDecodedImage good = DecodeJpeg(jpeg.data(), jpeg.size());
    EXPECT_EQ(good.Width, kWidth);
    EXPECT_EQ(good.Height, kHeight);
    EXPECT_EQ(good.Pixels.size(), static_cast<size_t>(good.Stride()) * kHeight);

    // Builds a picture that is intact except for its height. The search stops at the bytes FF C0,
    // the marker of a baseline frame header.
    std::vector<unsigned char> noHeight = jpeg;
    size_t sof = 0;
    while (sof + 1 < noHeight.size() && !(noHeight[sof] == 0xFF && noHeight[sof + 1] == 0xC0)) ++sof;
    // If there is no marker, the search stops at the last byte and this fails; it also guarantees
    // that both height bytes exist before they are overwritten.
    ASSERT_LT(sof + 6, noHeight.size()) << "no baseline frame header";
    // After the two marker bytes come a two-byte length and one byte of precision, so the height
    // is in bytes 5 and 6.
    noHeight[sof + 5] = noHeight[sof + 6] = 0;
    // Reason is only a part of the expected message, looked for anywhere in it.
    const struct {
        const char* Name;
        std::vector<unsigned char> Data;
        const char* Reason;
    } cases[] = {
        {"not a JPEG", std::vector<unsigned char>(512, 0x41), "Not a JPEG file"},
        {"start marker only", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 2), "no image"},
        {"height 0", noHeight, "Empty JPEG image"},
        {"empty", {}, "no data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DecodeJpeg(c.Data.data(), c.Data.size());
            // Reached only if DecodeJpeg returns without throwing.
            ADD_FAILURE() << "decoded";
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the prefix.
            EXPECT_EQ(e.Message().rfind("JPEG error: ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.Reason), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
