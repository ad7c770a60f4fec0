// The engine tells each word of its text when the word is heard, in the caller's positions.
#include "RecordingListener.h"
#include "SilenceTrim.h"
#include "SpeechEngine.h"
#include "Wait.h"
#include "WordCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;

std::vector<word_check::TSpan> Spans(const std::vector<TRecordingListener::TWord>& words) {
    std::vector<word_check::TSpan> spans;
    for (const auto& w : words) spans.push_back({w.Word.Position, w.Word.Length});
    return spans;
}

constexpr char16_t EnglishParagraph[] =
    u"The old lighthouse stood at the end of the harbour wall, and every evening the keeper climbed "
    u"its hundred and twelve steps to light the lamp. Ships passing in the night saw its beam from "
    u"twenty miles away. When the storms came in winter, he stayed up until dawn, watching the waves "
    u"break over the rocks below.";
constexpr char16_t GermanParagraph[] =
    u"Der alte Leuchtturm stand am Ende der Hafenmauer, und jeden Abend stieg der Wärter die "
    u"hundertzwölf Stufen hinauf, um die Lampe anzuzünden. Schiffe, die in der Nacht vorbeifuhren, "
    u"sahen seinen Strahl aus zwanzig Meilen Entfernung. Wenn im Winter die Stürme kamen, blieb er "
    u"bis zum Morgengrauen wach und sah zu, wie die Wellen über die Felsen schlugen.";

struct TCase {
    const char* Name;
    const char16_t* Text;
};
const TCase Cases[] = {
    {"punctuation", u"Well, \"this\" (really) works; doesn't it? Yes! It does..."},
    {"numbers", u"In 1999 it cost $5.50, or 3.14 times 20% of 7,000 apples."},
    {"abbreviations", u"Mr. Smith met Dr. Jones at 5 p.m. in the U.S. capital."},
    {"several blanks", u"  Several   blanks\t\tand    tabs   between   words.  "},
    {"line breaks", u"First line\r\nsecond line\r\n\r\nA new paragraph\nafter a bare break.\r\n"},
    {"surrogate pairs", u"Smile \U0001F600 and the \U0001D4B3 letter, then \U0001F600more words here."},
    {"accents", u"The caf\u00e9 na\u00efve \u00e9lite came \u2014 with a \u201cquote\u201d \u2026 and more."},
    {"English paragraph", EnglishParagraph},
    {"German paragraph", GermanParagraph},
    {"German sentence", u"Grüße aus Köln: Straße, Maß und Öl für zwölf Bäcker."},
    // eSpeak NG; "które" opens with a stop after a pause.
    {"Polish sentence", u"Dzieci biegły przodem i szukały płaskich kamieni, które puszczały po wodzie."},
};

// Each word is told at its sound, not in a pause or a stop's closure before it: the first sound
// at or after its sample comes within the lead-in kept before a speech's first sound, unless
// the next word is told at the same sample (a word whose sound the voice runs into the next).
void ExpectEachWordAtItsSound(TRecordingListener& listener) {
    const auto words = listener.Words();
    const auto audio = listener.Audio();
    const std::size_t start = listener.AudioStart(), leadIn = 16000 * SpeechLeadInMs / 1000;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::size_t at = words[k].Word.Sample - start;
        if (words[k].Word.Sample < start || at >= audio.size()) continue;
        std::size_t sound = at;
        while (sound < audio.size() && std::abs(static_cast<int>(audio[sound])) < SpeechSilenceThreshold) ++sound;
        const bool withTheNext = k + 1 < words.size() && words[k + 1].Word.Sample == words[k].Word.Sample;
        EXPECT_TRUE(sound - at <= leadIn || withTheNext)
            << "the word at " << words[k].Word.Position << " is told " << (sound - at) << " samples before its sound";
    }
}

TEST(EngineWords, EveryWordOfTheTextIsToldInOrderAtItsPlaceAfterItsSoundWasWritten) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        listener.Clear();
        const std::u16string text = c.Text;
        engine.Speak(text, 7);
        ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000));
        const auto words = listener.Words();
        EXPECT_EQ(word_check::Check(text, Spans(words), true), "");
        for (const auto& w : words) {
            EXPECT_EQ(w.Word.TextNumber, 7u);
            EXPECT_EQ(w.Word.Generation, 0u);
            EXPECT_GT(w.WrittenBefore, 0u) << "no word before its sound";
        }
        ExpectEachWordAtItsSound(listener);
    }
    // A paragraph is written seconds ahead of what is heard: its last word is heard (and told)
    // once all of it has been written, not as its own sound is written.
    listener.Clear();
    engine.Speak(EnglishParagraph);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000));
    const auto words = listener.Words();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back().WrittenBefore, listener.Audio().size());
    EXPECT_LT(words.front().WrittenBefore, listener.Audio().size() / 2);
}

TEST(EngineWords, TextsQueuedTogetherTellTheirOwnNumbersAndPositions) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const std::u16string first = u"First text, with five words.", second = u"And then the second one.";
    engine.Speak(first, 1);
    engine.Speak(second, 2);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000));
    std::vector<TRecordingListener::TWord> of[2];
    for (const auto& w : listener.Words()) {
        ASSERT_TRUE(w.Word.TextNumber == 1 || w.Word.TextNumber == 2);
        if (w.Word.TextNumber == 1) EXPECT_TRUE(of[1].empty()) << "the first text's words all come first";
        of[w.Word.TextNumber - 1].push_back(w);
    }
    EXPECT_EQ(word_check::Check(first, Spans(of[0]), true), "");
    EXPECT_EQ(word_check::Check(second, Spans(of[1]), true), "");
}

// A paused speech tells nothing (also once its device has been given back, after 2 s), and
// goes on where it was: no word lost or told twice. A stop drops what was not heard yet.
TEST(EngineWords, PauseHoldsTheWordsResumeGoesOnAndStopDropsThem) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    const std::u16string text = EnglishParagraph;
    engine.Speak(text);
    ASSERT_TRUE(PumpUntil([&] { return listener.Words().size() >= 3; }, 60000));
    engine.Pause();
    // A word taken just before the pause may still come in.
    const std::size_t atPause = listener.Words().size() + 1;
    EXPECT_FALSE(PumpUntil([&] { return listener.Words().size() > atPause; }, 2600))
        << "words told while paused";
    engine.Resume();
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000));
    EXPECT_EQ(word_check::Check(text, Spans(listener.Words()), true), "");

    listener.Clear();
    engine.Speak(text);
    ASSERT_TRUE(PumpUntil([&] { return listener.Words().size() >= 2; }, 60000));
    engine.Stop();
    const std::size_t atStop = listener.Words().size();
    engine.Speak(std::u16string(u"Something else."), 3);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events().find("D1") != std::string::npos; }, 60000));
    const auto words = listener.Words();
    ASSERT_GT(words.size(), atStop);
    for (std::size_t k = atStop; k < words.size(); ++k) {
        EXPECT_EQ(words[k].Word.Generation, 1u) << "a word of the stopped speech after the stop";
        EXPECT_EQ(words[k].Word.TextNumber, 3u);
    }
    EXPECT_EQ(word_check::Check(text, Spans({words.begin(), words.begin() + static_cast<std::ptrdiff_t>(atStop)}), false), "");
}

}  // namespace
