// Which languages eSpeak NG speaks here, by the names of its voices in its data.
// Pure C++: built natively too.
#pragma once
#include "LanguageGuess.h"

// eSpeak NG's voices (their names in its data) for the languages neither flite nor Pico has.
inline const char* EspeakVoiceName(TLanguage language) {
    switch (language) {
        case TLanguage::Polish: return "pl";
        case TLanguage::PortugueseBrazil: return "pt-BR";
        case TLanguage::PortuguesePortugal: return "pt";
        case TLanguage::Dutch: return "nl";
        case TLanguage::Russian: return "ru";
        case TLanguage::Ukrainian: return "uk";
        case TLanguage::Czech: return "cs";
        case TLanguage::Slovak: return "sk";
        case TLanguage::Swedish: return "sv";
        case TLanguage::Danish: return "da";
        case TLanguage::Norwegian: return "nb";
        case TLanguage::Finnish: return "fi";
        case TLanguage::Turkish: return "tr";
        case TLanguage::Greek: return "el";
        case TLanguage::Hungarian: return "hu";
        case TLanguage::Romanian: return "ro";
        case TLanguage::Bulgarian: return "bg";
        case TLanguage::Croatian: return "hr";
        case TLanguage::Serbian: return "sr";  // reads Cyrillic and Latin alike
        case TLanguage::Catalan: return "ca";
        default: return nullptr;
    }
}
