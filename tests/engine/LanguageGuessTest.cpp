#include "LanguageGuess.h"
#include "LanguageSentences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace language_sentences;

// Every sentence of the table is told right or left undecided, never taken for another
// language; the share told right is printed as the guess's accuracy.
TEST(LanguageGuess, TellsEachLanguageOfItsTable) {
    struct {
        TLanguage Language;
        const char16_t* const* Sentences;
        std::size_t Count;
    } tables[] = {
        {TLanguage::English, English, std::size(English)}, {TLanguage::German, German, std::size(German)},
        {TLanguage::French, French, std::size(French)},    {TLanguage::Spanish, Spanish, std::size(Spanish)},
        {TLanguage::Italian, Italian, std::size(Italian)},
    };
    std::size_t right = 0, all = 0;
    for (const auto& t : tables) {
        ASSERT_GE(t.Count, 50u);
        std::size_t rightHere = 0;
        for (std::size_t i = 0; i < t.Count; ++i) {
            const TLanguage guess = GuessLanguage(t.Sentences[i]);
            EXPECT_TRUE(guess == t.Language || guess == TLanguage::Unknown)
                << "language " << static_cast<int>(t.Language) << ", sentence " << i << " taken for " << static_cast<int>(guess);
            rightHere += guess == t.Language;
        }
        EXPECT_GE(rightHere * 10, t.Count * 9) << "language " << static_cast<int>(t.Language);
        right += rightHere;
        all += t.Count;
    }
    std::printf("Language guess: %zu of %zu sentences told right (%.1f %%), none wrong\n", right, all, 100.0 * right / all);
}

// A whole paragraph is told even where its single sentences are too short.
TEST(LanguageGuess, TellsParagraphs) {
    std::u16string de, fr;
    for (std::size_t i = 0; i < 5; ++i) {
        de += German[i] + std::u16string(u" ");
        fr += French[i] + std::u16string(u" ");
    }
    EXPECT_EQ(GuessLanguage(de), TLanguage::German);
    EXPECT_EQ(GuessLanguage(fr), TLanguage::French);
    // Only the start of a long text is read; its language is still told.
    std::u16string longText;
    while (longText.size() < 100000) longText += Italian[longText.size() % std::size(Italian)] + std::u16string(u" ");
    EXPECT_EQ(GuessLanguage(longText), TLanguage::Italian);
}

// A long text is told by its first LanguageGuessChars characters alone, whatever follows them:
// the engine hands over no more than those, and the voice is the same.
TEST(LanguageGuess, ALongTextIsToldByItsStart) {
    const auto text = [](const char16_t* const* sentences, std::size_t count, std::size_t chars) {
        std::u16string s;
        for (std::size_t i = 0; s.size() < chars; ++i) s += sentences[i % count] + std::u16string(u" ");
        return s.substr(0, chars);
    };
    struct {
        std::u16string Start, Rest;
        TLanguage Language;
    } cases[] = {
        {text(Italian, std::size(Italian), LanguageGuessChars), text(German, std::size(German), 200000), TLanguage::Italian},
        {text(German, std::size(German), LanguageGuessChars), text(English, std::size(English), 200000), TLanguage::German},
        {std::u16string(LanguageGuessChars, u' '), text(French, std::size(French), 200000), TLanguage::Unknown},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::u16string whole = cases[i].Start + cases[i].Rest;
        EXPECT_EQ(GuessLanguage(whole), cases[i].Language) << "case " << i;
        EXPECT_EQ(GuessLanguage(cases[i].Start), cases[i].Language) << "case " << i;
    }
}

TEST(LanguageGuess, LeavesShortEmptyAndUnclearTextsUndecided) {
    const char16_t* cases[] = {
        u"", u"   \r\n", u"OK", u"Taxi", u"Hotel Bellevue", u"1234 5678", u"www.example.com",
        u"Pizza Margherita", u"!!! ???", u"Paris, Berlin, Madrid, Roma",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(GuessLanguage(cases[i]), TLanguage::Unknown) << "case " << i;
}

// A text of two languages is told by the one that carries it.
TEST(LanguageGuess, MixedTextGoesToItsMainLanguage) {
    const std::u16string mostlyGerman = std::u16string(German[3]) + u" " + German[12] + u" The end.";
    EXPECT_EQ(GuessLanguage(mostlyGerman), TLanguage::German);
    const std::u16string mostlySpanish = std::u16string(u"Hello! ") + Spanish[6] + u" " + Spanish[21];
    EXPECT_EQ(GuessLanguage(mostlySpanish), TLanguage::Spanish);
}

}  // namespace
