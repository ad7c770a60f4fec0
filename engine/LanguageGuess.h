// Tells which language a text is written in, of the languages the engine has voices for: the
// script alone where it is one language's (Greek), else the commonest words of each language,
// the letters that mark it and a few letter patterns (engine/LanguageProfiles.*).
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

// Unknown when the text is too short or too unclear to tell, or in a script no voice reads
// (Hebrew, Arabic, Devanagari, Thai, Chinese ...). Only the first LanguageGuessChars characters
// are looked at. Portuguese is Brazilian unless the text shows it is European.
TLanguage GuessLanguage(std::u16string_view text);
