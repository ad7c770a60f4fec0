// Text of any script through the engine's real path: what no voice can read is passed over,
// symbols are said in the voice's words, typographic punctuation is heard as punctuation.
#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "VoiceChooser.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;

constexpr double SampleRate = 16000.0;

// Scripts that no voice reads, and what no script is.
TEST(AnyScript, TextNoVoiceCanReadGivesStartedAndDoneAndNoSound) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const struct {
        const char* Name;
        std::u16string Text;
    } cases[] = {
        {"emoji", u"\U0001F600\U0001F389 \U0001F44D\U0001F3FD \u2764\ufe0f"},
        {"Georgian", u"\u10d2\u10d0\u10db\u10d0\u10e0\u10ef\u10dd\u10d1\u10d0, \u10e0\u10dd\u10d2\u10dd\u10e0 "
                     u"\u10ee\u10d0\u10e0?"},
        {"Hebrew", u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd, \u05de\u05d4 \u05e9\u05dc\u05d5\u05de\u05da?"},
        {"Chinese", u"\u4eca\u5929\u5929\u6c14\u5f88\u597d\u3002"},
        {"lone surrogates", std::u16string{char16_t(0xD800), u' ', char16_t(0xDFFF), char16_t(0xDBFF)}},
        {"private use", u"\ue000\ue001 \U000F0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(SpokenAlone(engine, listener, c.Text).empty()) << "no sound";
    }
    // Queued behind a speech, such a text neither ends it early nor adds a done of its own.
    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(u"Still speaking.");
    engine.Speak(cases[0].Text);
    engine.Speak(u"And still here.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "SD"); }, 60000)) << listener.Events();
    EXPECT_GT(SoundSeconds(listener.Audio()), 1.5);
}

TEST(AnyScript, WhatNoVoiceCanReadInsideASentenceLeavesTheSentenceSpokenWhole) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const std::u16string english = u"The old house stands on the hill above the river.";
    const std::u16string german = u"Das alte Haus steht auf dem Hügel über dem Fluss.";
    const auto with = [](const std::u16string& sentence, std::size_t at, const std::u16string& inserted) {
        return sentence.substr(0, at) + inserted + sentence.substr(at);
    };
    const struct {
        const char* Name;
        std::u16string Plain, Mixed;
    } cases[] = {
        {"English, a Greek word", english, with(english, 14, u"\u03c3\u03c0\u03af\u03c4\u03b9 ")},
        {"English, emoji", english, with(english, 14, u"\U0001F3E0\U0001F600 ")},
        {"English, a lone surrogate", english, with(english, 14, std::u16string(1, char16_t(0xDC00)))},
        {"German, a Russian word", german, with(german, 14, u"\u0434\u043e\u043c ")},
        {"German, a Chinese word and private use", german, with(german, 14, u"\u623f\u5b50\ue000 ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SpokenAlone(engine, listener, c.Plain);  // a voice's first utterance after loading comes out a little longer
        const double plain = SoundSeconds(SpokenAlone(engine, listener, c.Plain));
        const double mixed = SoundSeconds(SpokenAlone(engine, listener, c.Mixed));
        ASSERT_GT(plain, 1.5);
        EXPECT_NEAR(mixed, plain, 0.05 * plain) << "the words around are all said, and nothing more";
    }
}

// Each voice says the signs that carry meaning: a sign adds the time of its words.
TEST(AnyScript, SymbolsAreSaidInTheVoicesWords) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    // Through the engine, as the host hands it.
    const double five = SoundSeconds(SpokenAlone(engine, listener, u"5"));
    const double atMostFive = SoundSeconds(SpokenAlone(engine, listener, u"\u2264 5"));
    EXPECT_GT(atMostFive, five + 0.5) << "\"less than or equal to\" is said";

    // The voices themselves for the rest, with one sign each against the sentence without it: its
    // words take from 0.15 s ("to") to a second; a sign passed over changes the length by a few ms.
    TVoiceChooser voices;
    const struct {
        TLanguage Language;
        std::u16string Plain, Signed;
    } cases[] = {
        {TLanguage::English, u"The value is 5.", u"The value is \u2265 5."},
        {TLanguage::English, u"The value is 5.", u"The value is \u2260 5."},
        {TLanguage::English, u"The value is 5.", u"The value is \u00b1 5."},
        {TLanguage::English, u"The price is 5 today.", u"The price is 5 \u20ac today."},
        {TLanguage::English, u"It is 20 today.", u"It is 20\u00b0C today."},
        {TLanguage::English, u"Paris London", u"Paris \u2192 London"},
        {TLanguage::German, u"Der Wert ist 5.", u"Der Wert ist \u2264 5."},
        {TLanguage::German, u"Der Wert ist 5.", u"Der Wert ist \u2260 5."},
        {TLanguage::French, u"La valeur est 5.", u"La valeur est \u2264 5."},
        {TLanguage::French, u"La valeur est 5.", u"La valeur est \u2265 5."},
        {TLanguage::Spanish, u"El valor es 5.", u"El valor es \u2264 5."},
        {TLanguage::Italian, u"Il valore è 5.", u"Il valore è \u2260 5."},
    };
    const auto sound = [](TVoice& voice, const std::u16string& text) {
        std::vector<std::int16_t> audio;
        EXPECT_TRUE(voice.Speak(text, [&](const std::int16_t* s, std::size_t n) {
            audio.insert(audio.end(), s, s + n);
            return true;
        }));
        return SoundSeconds(audio);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Signed.begin(), c.Signed.end()));
        TVoice& voice = voices.VoiceOf(c.Language);
        ASSERT_TRUE(c.Language == TLanguage::English || &voice != &voices.Default()) << "the language's own voice";
        EXPECT_GT(sound(voice, c.Signed), sound(voice, c.Plain) + 0.1);
    }
}

// A dash is heard as the pause of a comma, an ellipsis as a pause (it may end a sentence); quotes
// are not said.
TEST(AnyScript, TypographicPunctuationIsHeardAsPunctuation) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const struct {
        const char* Name;
        std::u16string Plain, Comma, Punctuated;
    } cases[] = {
        {"English dash", u"Wait here then go home.", u"Wait here, then go home.", u"Wait here \u2014 then go home."},
        {"English ellipsis", u"Wait here then go home.", u"Wait here, then go home.", u"Wait here\u2026 then go home."},
        {"German dash", u"Warte hier und geh dann nach Hause.", u"Warte hier, und geh dann nach Hause.",
         u"Warte hier \u2013 und geh dann nach Hause."},
        {"German ellipsis", u"Warte hier und geh dann nach Hause.", u"Warte hier, und geh dann nach Hause.",
         u"Warte hier\u2026 und geh dann nach Hause."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SpokenAlone(engine, listener, c.Plain);
        const double plain = SoundSeconds(SpokenAlone(engine, listener, c.Plain));
        const double comma = SoundSeconds(SpokenAlone(engine, listener, c.Comma));
        const double punctuated = SoundSeconds(SpokenAlone(engine, listener, c.Punctuated));
        ASSERT_GT(comma, plain + 0.08) << "a comma is heard as a pause";
        if (c.Punctuated.find(u'\u2026') == std::u16string::npos) {
            EXPECT_NEAR(punctuated, comma, 0.06) << "plain " << plain << " s";
        } else {
            EXPECT_GT(punctuated, plain + 0.08) << "comma " << comma << " s";
            EXPECT_LT(punctuated, comma + 0.8) << "plain " << plain << " s";
        }
    }
    // Quotes: the sentence and nothing more (a word such as "quote" would add half a second).
    const double plain = SoundSeconds(SpokenAlone(engine, listener, u"She said hello to me."));
    const double quoted = SoundSeconds(SpokenAlone(engine, listener, u"She said \u201chello\u201d to me."));
    EXPECT_LT(quoted, plain + 0.35);
}

}  // namespace
