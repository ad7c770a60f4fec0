// What the editor makes of a text file's bytes: every line break (CR, LF or CR LF) becomes
// CR LF, the bytes are taken as they are (decoded after a byte-order mark), and the text ends
// at the first zero. One table
// for every test that loads files.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct TLineBreakCase {
    const char* Name;
    std::string Bytes;
    std::string Text;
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

// What the system's conversion makes of the text in `codePage`.
inline std::string InCodePage(UINT codePage, const std::wstring& text) {
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

inline std::vector<TLineBreakCase> LineBreakCases() {
    using namespace std::string_literals;
    // Text with a byte-order mark is decoded into the editor's code page first.
    const std::wstring mixed = L"Gr\u00fc\u00dfe\nzwei\rdrei\r\n";
    const std::wstring mixedText = L"Gr\u00fc\u00dfe\r\nzwei\r\ndrei\r\n";
    const std::wstring lacking = L"arrow \u2192 and \u4e2d";
    return {
        {"empty", "", ""},
        {"LF only", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"CR only", "one\rtwo\r", "one\r\ntwo\r\n"},
        {"CR LF stays", "a\r\nb", "a\r\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"CR CR LF", "\r\r\n", "\r\n\r\n"},
        {"mixed", "a\r\nb\rc\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"zero byte ends the text", "before\0after\n"s, "before"},
        {"UTF-8 without a mark, byte for byte", "caf\xC3\xA9\n", "caf\xC3\xA9\r\n"},
        {"a byte that only begins a mark", "\xFFno mark", "\xFFno mark"},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + Utf16(mixed, false), InCodePage(CP_ACP, mixedText)},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16(mixed, true), InCodePage(CP_ACP, mixedText)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + InCodePage(CP_UTF8, mixed), InCodePage(CP_ACP, mixedText)},
        {"characters the code page lacks", "\xEF\xBB\xBF" + InCodePage(CP_UTF8, lacking), InCodePage(CP_ACP, lacking)},
        {"a mark alone", "\xFF\xFE", ""},
        {"a zero character ends the text", "\xFF\xFE" + Utf16(L"before\0after"s, false), "before"},
    };
}

}  // namespace testing_support
