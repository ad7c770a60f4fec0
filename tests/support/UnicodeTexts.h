// Texts in many scripts, as users copy, type and open them: each must reach the editor and the
// engine exactly as written. One table for the clipboard, typing, Speak and files.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct TUnicodeText {
    const char* Name;
    std::wstring Text;
};

inline std::vector<TUnicodeText> UnicodeTexts() {
    return {
        {"Polish", L"Zażółć gęślą jaźń. Łódź"},
        {"Czech", L"Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {"German", L"Grüße aus Köln"},
        {"Greek", L"Καλημέρα κόσμε"},
        {"Cyrillic", L"Привет, мир! Щука"},
        {"HebrewRightToLeft", L"שלום עולם"},
        {"ArabicRightToLeft", L"مرحبا بالعالم"},
        {"Chinese", L"你好，世界。中文"},
        {"CombiningMarks", L"e\u0301 a\u0308 n\u0303 Z\u0307"},
        {"EmojiAsSurrogatePairs", L"smile \U0001F600 thumbs \U0001F44D"},
        {"LoneSurrogate", L"before \xD83D" L" after"},
        {"Symbols", L"≤ ≥ ≠ → ± × ÷ € £ % °"},
        {"AllAtOnce", L"Zażółć gęślą jaźń. Καλημέρα. Привет. → ≤ 5 € “quoted” 😀"},
    };
}

}  // namespace testing_support
