// The layer's own strings (captions, names, messages) are UTF-8; Windows takes UTF-16. Plain
// C++ over any 16-bit character type, so code built natively (the fuzzing build) can use it.
#pragma once
#include <string>
#include <string_view>

enum class TUtf8Mode {
    // UTF-8 as the standard has it: no overlong form, no encoded surrogate, nothing above
    // U+10FFFF, no sequence cut short. The first fault stops the decoding.
    Strict,
    // Encoded surrogates are taken, so that every UTF-16 text, unpaired surrogates too, comes
    // back unchanged from Utf8FromUtf16; any other fault becomes U+FFFD.
    Lenient,
};

// Appends the UTF-16 of `bytes` to `out`. False at the first fault in Strict mode (`out` then
// holds what came before it); always true in Lenient mode.
template <class String>
bool AppendUtf16FromUtf8(std::string_view bytes, String& out, TUtf8Mode mode) {
    using TChar = typename String::value_type;
    static_assert(sizeof(TChar) == 2, "UTF-16 code units");
    out.reserve(out.size() + bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned lead = *p;
        if (lead < 0x80) {
            out.push_back(static_cast<TChar>(lead));
            ++p;
            continue;
        }
        unsigned length = 0, least = 0, code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, least = 0x800, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000, code = lead & 0x07;
        unsigned taken = 1;
        if (length)
            for (; taken < length && p + taken < end && (p[taken] & 0xC0) == 0x80; ++taken)
                code = code << 6 | (p[taken] & 0x3F);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (!length || taken < length || code < least || code > 0x10FFFF || (surrogate && mode == TUtf8Mode::Strict)) {
            if (mode == TUtf8Mode::Strict) return false;
            out.push_back(static_cast<TChar>(0xFFFD));
            p += taken;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<TChar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<TChar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<TChar>(code));
        }
        p += length;
    }
    return true;
}

// The UTF-8 of any UTF-16 code units: a pair as one four-byte sequence, an unpaired surrogate
// as three bytes of its own.
template <class TChar>
std::string Utf8FromUtf16(std::basic_string_view<TChar> text) {
    static_assert(sizeof(TChar) == 2, "UTF-16 code units");
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned code = static_cast<char16_t>(text[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            const unsigned next = static_cast<char16_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

#ifdef _WIN32
// What a W function takes, from the layer's UTF-8.
inline std::wstring Wide(std::string_view utf8) {
    std::wstring out;
    AppendUtf16FromUtf8(utf8, out, TUtf8Mode::Lenient);
    return out;
}
// The layer's UTF-8, from what a W function gave.
inline std::string Utf8(std::wstring_view utf16) { return Utf8FromUtf16(utf16); }
#endif
