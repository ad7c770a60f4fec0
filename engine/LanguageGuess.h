// Tells which of the five languages the engine speaks a text is written in, from its function
// words, a few letter patterns and the accented letters of the Western code page.
// Pure C++: built natively too.
#pragma once
#include <string_view>

enum class TLanguage { Unknown, English, German, French, Spanish, Italian };

// Unknown when the text is too short or too unclear to tell. Only the start of a long text
// is looked at.
TLanguage GuessLanguage(std::u16string_view text);
