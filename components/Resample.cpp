/*
 * Resizes a BGR picture by bilinear interpolation in integer arithmetic. SourceAt finds where each
 * target row and column falls in the source, and Resized blends the four pixels around that point
 * by its fractions. A size that is not positive, in source or target, gives an empty image.
 */
#include "Resample.h"

#include <algorithm>

namespace {
// The source position of a target pixel's centre, in 1/256 of a pixel.
int SourceAt(int target, int targetSize, int sourceSize) {
    // Shrinking 4 pixels to 2 puts target 0 at 128, halfway between source pixels 0 and 1.
    // Enlarging 2 to 4 puts it at -64, which the clamp raises to 0.
    const long long scaled = (2LL * target + 1) * sourceSize * 256 / (2LL * targetSize) - 128;
    return static_cast<int>(std::clamp<long long>(scaled, 0, (sourceSize - 1) * 256LL));
}
}  // namespace

TDecodedImage Resized(const TDecodedImage& picture, int width, int height) {
    TDecodedImage result;
    if (picture.Width <= 0 || picture.Height <= 0 || width <= 0 || height <= 0) return result;
    result.Width = width;
    result.Height = height;
    result.Pixels.assign(static_cast<size_t>(result.Stride()) * height, 0);
    const int stride = picture.Stride();
    for (int y = 0; y < height; ++y) {
        const int sy = SourceAt(y, height, picture.Height);
        // The high bits pick the row and the low 8 bits its weight; the last row serves as its own
        // neighbour.
        const int y0 = sy >> 8, y1 = std::min(y0 + 1, picture.Height - 1), fy = sy & 255;
        unsigned char* out = &result.Pixels[static_cast<size_t>(y) * result.Stride()];
        for (int x = 0; x < width; ++x) {
            const int sx = SourceAt(x, width, picture.Width);
            const int x0 = sx >> 8, x1 = std::min(x0 + 1, picture.Width - 1), fx = sx & 255;
            const unsigned char* row0 = &picture.Pixels[static_cast<size_t>(y0) * stride];
            const unsigned char* row1 = &picture.Pixels[static_cast<size_t>(y1) * stride];
            for (int c = 0; c < 3; ++c) {
                const int top = row0[x0 * 3 + c] * (256 - fx) + row0[x1 * 3 + c] * fx;
                const int bottom = row1[x0 * 3 + c] * (256 - fx) + row1[x1 * 3 + c] * fx;
                // The weights multiply to 65536 in total, so the shift by 16 restores the byte
                // range and 32768 rounds to nearest.
                out[x * 3 + c] = static_cast<unsigned char>((top * (256 - fy) + bottom * fy + 32768) >> 16);
            }
        }
    }
    return result;
}
