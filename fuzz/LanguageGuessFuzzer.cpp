// Drives the language guess alone, fast enough for thousands of texts a second (the text-path
// fuzzer reaches it too, a few texts a second). Input: UTF-16LE text, unpaired surrogates and
// all. Finds: a crash or a sanitizer's report; a guess that is not a language; a text that is
// not told by its first LanguageGuessChars characters alone.
#include "LanguageGuess.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    const TLanguage guess = GuessLanguage(text);
    if (static_cast<std::size_t>(guess) >= LanguageCount) {
        std::fprintf(stderr, "language_guess_fuzzer: guess %d is not a language\n", static_cast<int>(guess));
        std::abort();
    }
    if (text.size() > LanguageGuessChars && GuessLanguage(text.substr(0, LanguageGuessChars)) != guess) {
        std::fprintf(stderr, "language_guess_fuzzer: the text is not told by its start alone\n");
        std::abort();
    }
    return 0;
}
