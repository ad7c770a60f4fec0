#include "InterfaceLanguage.h"

namespace {

// Windows' primary language ids (the low 10 bits of a LANGID) and the sub-language ids that
// matter here (the high 6 bits).
enum : std::uint16_t {
    Bulgarian = 0x02, Catalan = 0x03, Czech = 0x05, Danish = 0x06, German = 0x07, Greek = 0x08,
    English = 0x09, Spanish = 0x0A, Finnish = 0x0B, French = 0x0C, Hungarian = 0x0E, Italian = 0x10,
    Dutch = 0x13, Norwegian = 0x14, Polish = 0x15, Portuguese = 0x16, Romanian = 0x18, Russian = 0x19,
    SerboCroatian = 0x1A, Slovak = 0x1B, Swedish = 0x1D, Turkish = 0x1F, Ukrainian = 0x22, Galician = 0x56,
};
enum : std::uint16_t {
    PortugueseBrazil = 0x01,
    // Under SerboCroatian: Croatia, Croatian in Bosnia, Bosnian in Latin letters (ijekavian, as
    // Croatian); every other is Serbian or Bosnian in Cyrillic letters.
    CroatianCroatia = 0x01, CroatianBosnia = 0x04, BosnianLatin = 0x05,
};

}  // namespace

TLanguage LanguageOfLangId(std::uint16_t langId) {
    const std::uint16_t sub = langId >> 10;
    switch (langId & 0x3FF) {
        case German: return TLanguage::German;
        case French: return TLanguage::French;
        case Spanish: return TLanguage::Spanish;
        // Galician's spelling is Spanish's: its voice reads Galician best of those there are.
        case Galician: return TLanguage::Spanish;
        case Italian: return TLanguage::Italian;
        case Polish: return TLanguage::Polish;
        case Portuguese: return sub == PortugueseBrazil ? TLanguage::PortugueseBrazil : TLanguage::PortuguesePortugal;
        case Dutch: return TLanguage::Dutch;
        case Russian: return TLanguage::Russian;
        case Ukrainian: return TLanguage::Ukrainian;
        case Czech: return TLanguage::Czech;
        case Slovak: return TLanguage::Slovak;
        case Swedish: return TLanguage::Swedish;
        case Danish: return TLanguage::Danish;
        case Norwegian: return TLanguage::Norwegian;
        case Finnish: return TLanguage::Finnish;
        case Turkish: return TLanguage::Turkish;
        case Greek: return TLanguage::Greek;
        case Hungarian: return TLanguage::Hungarian;
        case Romanian: return TLanguage::Romanian;
        case Bulgarian: return TLanguage::Bulgarian;
        case Catalan: return TLanguage::Catalan;
        case SerboCroatian:
            return sub == CroatianCroatia || sub == CroatianBosnia || sub == BosnianLatin ? TLanguage::Croatian
                                                                                          : TLanguage::Serbian;
        default: return TLanguage::English;
    }
}
