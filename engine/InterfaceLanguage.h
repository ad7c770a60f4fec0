// The language of a Windows language id (a LANGID, as GetUserDefaultUILanguage gives it): the
// voice used when a text's own language cannot be told. Pure C++: built natively too.
#pragma once
#include "LanguageGuess.h"

#include <cstdint>

// English for a language no voice speaks. Languages that share a primary id (Serbian, Croatian
// and Bosnian; the two Portuguese) are told by the sub-language.
TLanguage LanguageOfLangId(std::uint16_t langId);
