#include "PicoText.h"

namespace textprep {
namespace {

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

TConverted ToPicoTextMapped(std::u16string_view text) {
    TConverted r;
    r.Text.reserve(text.size() + 1);
    r.Source.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t first = i;
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = ' ';
        }
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || (c >= 0x80 && c < 0xA0)) c = ' ';
        AppendUtf8(c, r.Text);
        r.Source.resize(r.Text.size(), static_cast<std::uint32_t>(first));
    }
    return r;
}

std::string ToPicoText(std::u16string_view text) { return ToPicoTextMapped(text).Text; }

}  // namespace textprep
