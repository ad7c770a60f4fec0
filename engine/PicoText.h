// The text Pico is handed: UTF-8, with what must not steer it taken out.
// Pure C++, like TextPrep.
#pragma once
#include "TextPrep.h"

#include <string>
#include <string_view>

namespace textprep {

// Markup characters and controls become blanks: Pico reads tags in its text, and a copied text
// must not steer it. Unpaired surrogates become blanks too.
TConverted ToPicoTextMapped(std::u16string_view utterance);
std::string ToPicoText(std::u16string_view utterance);

}  // namespace textprep
