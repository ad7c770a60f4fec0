// The text Pico is handed: UTF-8, with what must not steer it taken out and what it cannot read
// passed over. Pure C++, like TextPrep.
#pragma once
#include "TextPrep.h"

#include <string>
#include <string_view>

namespace textprep {

// `language` is the voice's ("de-DE", "fr-FR", "es-ES", "it-IT"): the few signs Pico does not
// say are said in its words. Markup characters and controls become blanks (Pico reads tags in
// its text, and a copied text must not steer it); so does everything beyond the Latin script
// and the common signs (other scripts, emoji, private use, unpaired surrogates). Typographic
// quotes become plain ones, dashes and ellipses a comma's pause; Latin letters of other languages are read
// by their base letters.
TConverted ToPicoTextMapped(std::u16string_view utterance, std::string_view language);
std::string ToPicoText(std::u16string_view utterance, std::string_view language);

}  // namespace textprep
