// What the editor makes of a text file's bytes: a byte-order mark decides how they are read;
// without one, valid UTF-8 with a multi-byte sequence is read as UTF-8 and anything else in the
// ANSI code page, whole; every line break (CR, LF or CR LF) becomes CR LF, and the text ends at
// the first zero. One table for every test that loads files.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "UnicodeTexts.h"
#include "Utf8.h"

namespace testing_support {

struct TTextFileCase {
    const char* Name;
    std::string Bytes;
    std::wstring Text;
};

inline std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes;
    for (const wchar_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// What the system's conversion makes of bytes in the ANSI code page.
inline std::wstring FromCodePage(const std::string& bytes) {
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

inline std::vector<TTextFileCase> TextFileCases() {
    using namespace std::string_literals;
    const std::wstring mixed = L"Gr\u00fc\u00dfe\nzwei\rdrei\r\n";
    const std::wstring mixedText = L"Gr\u00fc\u00dfe\r\nzwei\r\ndrei\r\n";
    const std::wstring lacking = L"arrow \u2192 and \u4e2d \U0001F600";
    // Every script of the table, one line each (the unpaired surrogate has no UTF-8).
    std::wstring scripts, scriptsText;
    for (const auto& t : UnicodeTexts()) {
        if (std::string(t.Name) == "LoneSurrogate") continue;
        scripts += t.Text + L"\n";
        scriptsText += t.Text + L"\r\n";
    }
    // Each of these is no UTF-8, so the whole file is read in the code page, to its last byte.
    const std::string invalid = "caf\xC3\xA9 \xFF", overlong = "caf\xC3\xA9 \xC0\xAF", surrogate = "\xED\xA0\x80 caf\xC3\xA9",
                      cut = "Gr\xC3\xBC\xC3", ansi = "d\xE9j\xE0 vu, Gr\xFC\xDF" "e \x80";
    return {
        {"empty", "", L""},
        {"LF only", "one\ntwo\n", L"one\r\ntwo\r\n"},
        {"CR only", "one\rtwo\r", L"one\r\ntwo\r\n"},
        {"CR LF stays", "a\r\nb", L"a\r\nb"},
        {"LF CR is two breaks", "a\n\rb", L"a\r\n\r\nb"},
        {"CR CR LF", "\r\r\n", L"\r\n\r\n"},
        {"mixed", "a\r\nb\rc\nd\n\re", L"a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"zero byte ends the text", "before\0after\n"s, L"before"},
        {"ASCII without a mark", "plain text\n", L"plain text\r\n"},
        {"UTF-8 without a mark", "caf\xC3\xA9\n", L"caf\u00e9\r\n"},
        {"UTF-8 without a mark, every script", Utf8FromUtf16(std::wstring_view(scripts)), scriptsText},
        {"UTF-8 up to a zero byte, whatever follows it", "caf\xC3\xA9\0\xFF"s, L"caf\u00e9"},
        {"invalid UTF-8 is read in the code page", invalid, FromCodePage(invalid)},
        {"an overlong form is no UTF-8", overlong, FromCodePage(overlong)},
        {"an encoded surrogate is no UTF-8", surrogate, FromCodePage(surrogate)},
        {"a file ending inside a sequence keeps its tail", cut, FromCodePage(cut)},
        {"8-bit text with bytes that begin UTF-8 sequences", ansi, L"d\u00e9j\u00e0 vu, Gr\u00fc\u00dfe \u20ac"},
        {"a byte that only begins a mark", "\xFFno mark", FromCodePage("\xFFno mark")},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + Utf16(mixed, false), mixedText},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16(mixed, true), mixedText},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8FromUtf16(std::wstring_view(mixed)), mixedText},
        {"characters the code page lacks, with a mark", "\xEF\xBB\xBF" + Utf8FromUtf16(std::wstring_view(lacking)), lacking},
        {"an unpaired surrogate in UTF-16", "\xFF\xFE" + Utf16(L"a\xD800" L"b", false), L"a\xD800" L"b"},
        {"a mark alone", "\xFF\xFE", L""},
        {"a zero character ends the text", "\xFF\xFE" + Utf16(L"before\0after"s, false), L"before"},
    };
}

}  // namespace testing_support
