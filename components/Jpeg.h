// Decoding of JPEG streams with libjpeg, into rows ready for a 24-bit device-independent bitmap.
#pragma once
#include <cstddef>
#include <vector>

struct TDecodedImage {
    int Width = 0;
    int Height = 0;
    // Top-down rows of blue, green, red bytes, each row padded to a multiple of 4 bytes.
    std::vector<unsigned char> Pixels;
    int Stride() const { return (Width * 3 + 3) & ~3; }
};

// Fails with an Exception naming libjpeg's reason for a stream it cannot decode.
TDecodedImage DecodeJpeg(const unsigned char* data, size_t size);
