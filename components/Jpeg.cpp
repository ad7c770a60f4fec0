/*
 * Decodes a JPEG stream held in memory into top-down BGR rows. DecodeJpeg owns the libjpeg state
 * and the error manager, while Decode makes the library calls under setjmp. On a fatal error
 * ErrorExit stores the library's message and jumps back into Decode, which returns false;
 * DecodeJpeg then destroys the decompressor and throws the message as an Exception.
 */
#include "Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "Classes.h"

namespace {
// libjpeg reports fatal errors through error_exit, which must not return; it jumps back here.
struct TErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to it, which ErrorExit casts back to the
    // whole structure.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<TErrorManager*>(info->err);
    info->err->format_message(info, manager->Message);
    std::longjmp(manager->Jump, 1);
}

// Everything that must survive a jump lives in plain storage declared before setjmp.
bool Decode(jpeg_decompress_struct& info, TErrorManager& errors, const unsigned char* data, size_t size,
            TDecodedImage& image) {
    // Returns 0 when first called and 1 after a longjmp, so any later fatal error ends up in this
    // return.
    if (setjmp(errors.Jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.Width = static_cast<int>(info.output_width);
    image.Height = static_cast<int>(info.output_height);
    // Stride includes the padding: a width of 5 gives 15 colour bytes and a stride of 16.
    image.Pixels.assign(static_cast<size_t>(image.Stride()) * static_cast<size_t>(image.Height), 0);
    while (info.output_scanline < info.output_height) {
        // The row is located before the read, because jpeg_read_scanlines advances
        // output_scanline.
        unsigned char* row = image.Pixels.data() + static_cast<size_t>(info.output_scanline) * image.Stride();
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.Width; ++x) std::swap(row[x * 3], row[x * 3 + 2]);  // RGB to BGR
    }
    jpeg_finish_decompress(&info);
    return true;
}
}  // namespace

TDecodedImage DecodeJpeg(const unsigned char* data, size_t size) {
    if (!data || size == 0) throw Exception("JPEG error: no data");
    jpeg_decompress_struct info{};
    TErrorManager errors{};
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ErrorExit;
    TDecodedImage image;
    const bool decoded = Decode(info, errors, data, size, image);
    // Runs on success and failure alike, and before the throw, which would otherwise leak
    // libjpeg's memory.
    jpeg_destroy_decompress(&info);
    if (!decoded) throw Exception(std::string("JPEG error: ") + errors.Message);
    return image;
}
