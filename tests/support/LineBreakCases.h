// What the editor makes of a text file's bytes: every line break (CR, LF or CR LF) becomes
// CR LF, the bytes are taken as they are, and the text ends at the first zero byte. One table
// for every test that loads files.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct TLineBreakCase {
    const char* Name;
    std::string Bytes;
    std::string Text;
};

inline std::vector<TLineBreakCase> LineBreakCases() {
    using namespace std::string_literals;
    return {
        {"empty", "", ""},
        {"LF only", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"CR only", "one\rtwo\r", "one\r\ntwo\r\n"},
        {"CR LF stays", "a\r\nb", "a\r\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"CR CR LF", "\r\r\n", "\r\n\r\n"},
        {"mixed", "a\r\nb\rc\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"zero byte ends the text", "before\0after\n"s, "before"},
        {"UTF-16 shows its mark and first character", "\xFF\xFEH\0i\0\n\0"s, "\xFF\xFEH"},
        {"UTF-8 bytes stay as they are", "\xEF\xBB\xBF" "caf\xC3\xA9\n", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n"},
    };
}

}  // namespace testing_support
