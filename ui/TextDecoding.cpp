#include "TextDecoding.h"

#include <algorithm>

#include "Utf8.h"

namespace {

using TChar = TEditorText::value_type;

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// A trailing odd byte is no character and is dropped.
TEditorText FromUtf16(std::string_view bytes, bool bigEndian) {
    TEditorText text(bytes.size() / 2, TChar{});
    for (size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<TChar>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

bool AllAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A file without a mark: UTF-8 only when nothing else can be meant. Plain ASCII reads the same
// either way and goes the way it always went.
TEditorText Unmarked(std::string_view bytes, const TAnsiDecoder& fromAnsi) {
    bytes = bytes.substr(0, bytes.find('\0'));
    if (!AllAscii(bytes)) {
        TEditorText text;
        if (AppendUtf16FromUtf8(bytes, text, TUtf8Mode::Strict)) return text;
    }
    return fromAnsi(bytes);
}

TEditorText Decoded(std::string_view file, const TAnsiDecoder& fromAnsi) {
    constexpr std::string_view utf8 = "\xEF\xBB\xBF", utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    if (StartsWith(file, utf8)) {
        TEditorText text;
        AppendUtf16FromUtf8(file.substr(utf8.size()), text, TUtf8Mode::Lenient);
        return text;
    }
    if (StartsWith(file, utf16le)) return FromUtf16(file.substr(utf16le.size()), false);
    if (StartsWith(file, utf16be)) return FromUtf16(file.substr(utf16be.size()), true);
    return Unmarked(file, fromAnsi);
}

}  // namespace

TEditorText EditorTextOf(std::string_view file, const TAnsiDecoder& fromAnsi) {
    const TEditorText decoded = Decoded(file, fromAnsi);
    const size_t end = std::min(decoded.find(TChar{}), decoded.size());
    TEditorText text;
    text.reserve(end + end / 8);
    for (size_t i = 0; i < end; ++i) {
        const TChar c = decoded[i];
        if (c == TChar{'\r'}) {
            text += TChar{'\r'};
            text += TChar{'\n'};
            if (i + 1 < end && decoded[i + 1] == TChar{'\n'}) ++i;
        } else if (c == TChar{'\n'}) {
            text += TChar{'\r'};
            text += TChar{'\n'};
        } else {
            text += c;
        }
    }
    return text;
}
