/*
 * Runs a fixed table of 16-bit Windows language ids through LanguageOfLangId and compares each
 * result with the voice language expected for it.
 */
#include "InterfaceLanguage.h"

#include <gtest/gtest.h>

namespace {

// Windows' language ids, as GetUserDefaultUILanguage gives them, to the voice's language.
TEST(InterfaceLanguage, EachLanguageIdToItsVoice) {
    // The low 10 bits of an id are the primary language, the upper 6 the regional variant. Often
    // the primary part is enough: 0x0409 and 0x0809 both hold 0x09, English. Brazil and Portugal
    // share 0x16, so only the variant, 1 in 0x0416 and 2 in 0x0816, separates them. 0x0456 is
    // Galician, which goes to Spanish and not to the English fallback.
    const struct {
        std::uint16_t LangId;
        TLanguage Language;
    } cases[] = {
        {0x0409, TLanguage::English},            {0x0809, TLanguage::English},
        {0x0407, TLanguage::German},             {0x0C07, TLanguage::German},
        {0x040C, TLanguage::French},             {0x0C0A, TLanguage::Spanish},
        {0x080A, TLanguage::Spanish},            {0x0410, TLanguage::Italian},
        {0x0415, TLanguage::Polish},             {0x0416, TLanguage::PortugueseBrazil},
        {0x0816, TLanguage::PortuguesePortugal}, {0x0413, TLanguage::Dutch},
        {0x0813, TLanguage::Dutch},              {0x0419, TLanguage::Russian},
        {0x0422, TLanguage::Ukrainian},          {0x0405, TLanguage::Czech},
        {0x041B, TLanguage::Slovak},             {0x041D, TLanguage::Swedish},
        {0x081D, TLanguage::Swedish},            {0x0406, TLanguage::Danish},
        {0x0414, TLanguage::Norwegian},          {0x0814, TLanguage::Norwegian},
        {0x040B, TLanguage::Finnish},            {0x041F, TLanguage::Turkish},
        {0x0408, TLanguage::Greek},              {0x040E, TLanguage::Hungarian},
        {0x0418, TLanguage::Romanian},           {0x0402, TLanguage::Bulgarian},
        {0x0403, TLanguage::Catalan},            {0x0803, TLanguage::Catalan},
        // Croatian, Serbian and Bosnian share a primary id.
        {0x041A, TLanguage::Croatian},           {0x101A, TLanguage::Croatian},
        {0x141A, TLanguage::Croatian},           {0x081A, TLanguage::Serbian},
        {0x0C1A, TLanguage::Serbian},            {0x241A, TLanguage::Serbian},
        {0x281A, TLanguage::Serbian},            {0x201A, TLanguage::Serbian},
        {0x0456, TLanguage::Spanish},
        // No voice: English.
        {0x0411, TLanguage::English},            {0x040D, TLanguage::English},
        {0x0401, TLanguage::English},            {0x0000, TLanguage::English},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every wrong id. The casts
    // make the languages print as numbers, and std::hex prints the id without prefix or leading
    // zero: 0x0C0A as c0a.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(LanguageOfLangId(c.LangId)), static_cast<int>(c.Language)) << std::hex << c.LangId;
}

}  // namespace
