/*
 * Recognises a leading byte-order mark and converts the rest to the ANSI code page in two steps,
 * through UTF-16. AnsiFromMarkedText picks the decoder by the mark, and ToAnsi then serves all
 * three encodings. The functions share no state, and input without a mark is left to the caller.
 */
#include "MarkedText.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace {

std::wstring FromUtf8(std::string_view bytes) {
    // The API treats a length of zero as an error, so empty text returns before the measuring
    // call. The first call sizes the buffer and the second fills it.
    if (bytes.empty()) return {};
    if (bytes.size() > INT_MAX) throw std::length_error("text");
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) throw std::length_error("text");
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

// A trailing odd byte is no character and is dropped.
std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        // Going through unsigned char keeps bytes from 0x80 up from sign-extending over the other
        // half; little-endian 41 00 gives 0x0041.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return wide;
}

std::string ToAnsi(const std::wstring& wide) {
    if (wide.empty()) return {};
    if (wide.size() > INT_MAX) throw std::length_error("text");
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) throw std::length_error("text");
    std::string ansi(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

}  // namespace

std::optional<std::string> AnsiFromMarkedText(std::string_view bytes) {
    constexpr std::string_view utf8 = "\xEF\xBB\xBF", utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    // A mark with nothing after it gives an empty string, not nullopt.
    if (StartsWith(bytes, utf8)) return ToAnsi(FromUtf8(bytes.substr(utf8.size())));
    if (StartsWith(bytes, utf16le)) return ToAnsi(FromUtf16(bytes.substr(utf16le.size()), false));
    if (StartsWith(bytes, utf16be)) return ToAnsi(FromUtf16(bytes.substr(utf16be.size()), true));
    return std::nullopt;
}
