// Tells which of the five languages the engine speaks a text is written in, from its function
// words, a few letter patterns and the accented letters of the Western code page.
// Pure C++: built natively too.
#pragma once
#include <cstddef>
#include <string_view>

enum class TLanguage { Unknown, English, German, French, Spanish, Italian };

// Enough text to tell any language: a longer one is judged by its start, so a caller may hand
// over just that much.
inline constexpr std::size_t LanguageGuessChars = 2000;

// Unknown when the text is too short or too unclear to tell. Only the first LanguageGuessChars
// characters are looked at.
TLanguage GuessLanguage(std::u16string_view text);
