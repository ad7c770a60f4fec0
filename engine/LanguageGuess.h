// Tells which of the five languages the engine speaks a text is written in, from its function
// words, a few letter patterns and the accented letters of the Western code page.
// Pure C++: built natively too.
#pragma once
#include <cstddef>
#include <string_view>

// New languages go at the end: the values index per-language tables.
enum class TLanguage {
    Unknown, English, German, French, Spanish, Italian,
    Polish, PortugueseBrazil, PortuguesePortugal, Dutch, Russian, Ukrainian, Czech, Slovak,
    Swedish, Danish, Norwegian, Finnish, Turkish, Greek, Hungarian, Romanian, Bulgarian,
    Croatian, Serbian, Catalan,
    Count  // not a language: the number of values above
};
inline constexpr std::size_t LanguageCount = static_cast<std::size_t>(TLanguage::Count);

// Enough text to tell any language: a longer one is judged by its start, so a caller may hand
// over just that much.
inline constexpr std::size_t LanguageGuessChars = 2000;

// Unknown when the text is too short or too unclear to tell. Only the first LanguageGuessChars
// characters are looked at.
TLanguage GuessLanguage(std::u16string_view text);
