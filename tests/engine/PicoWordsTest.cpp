// Pico's words from the marks in its text: where the marks go, and which word each run of
// steps places, against a stream of steps and sound laid out as Pico gives them.
#include "PicoText.h"
#include "PicoWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::string_view Mark = "<mark name=\"w\"/>";

std::string Marks(unsigned n) {
    std::string s;
    for (unsigned i = 0; i < n; ++i) s += Mark;
    return s;
}

TPicoWords Words(std::u16string_view text) { return TPicoWords(text, textprep::ToPicoTextMapped(text, "de-DE")); }

TEST(PicoWords, MarksGoBeforeEachWordButTheFirstInTurnsOfOneTwoAndFour) {
    struct {
        std::u16string In;
        std::string Marked;
    } cases[] = {
        {u"Der alte Mann ging heim.", "Der " + Marks(1) + "alte " + Marks(2) + "Mann " + Marks(4) + "ging " + Marks(1) + "heim."},
        // Inside quotes and brackets, at the word's first letter; a dash and an emoji are no words.
        {u"\u201eKomm\u201c, rief sie (leise) \u2013 \U0001F600 aber",
         "\"Komm\", " + Marks(1) + "rief " + Marks(2) + "sie (" + Marks(4) + "leise),   " + Marks(1) + "aber"},
        // A word of a script Pico cannot read keeps no marks; the words after it go on in turn.
        {u"Haus \u039a\u03b1\u03bb\u03ae Gr\u00fc\u00dfe", "Haus      " + Marks(1) + "Gr\xc3\xbc\xc3\x9f" "e"},
        {u"   ", "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Marked);
        EXPECT_EQ(Words(c.In).MarkedText(), c.Marked);
    }
}

// Pico's output as the voice sees it: pieces of 32 samples in pairs, 13 empty calls between
// pairs, the analysis first, and StepsPerMark more before a piece for every mark that passed
// there. The sound is loud but where it is silent.
struct TStream {
    std::size_t Samples = 3200;
    std::map<std::size_t, unsigned> MarksAt = {};   // piece start -> marks passing there
    std::map<std::size_t, std::size_t> ExtraAt = {};  // piece start -> other extra steps
    std::vector<std::pair<std::size_t, std::size_t>> Silent = {};
};

std::vector<TVoice::TWord> Told(std::u16string_view text, const TStream& stream) {
    TPicoWords words = Words(text);
    std::vector<std::int16_t> sound(stream.Samples, 1000);
    for (const auto& [from, to] : stream.Silent)
        for (std::size_t i = from; i < to; ++i) sound[i] = 3;
    std::vector<TVoice::TWord> told;
    const auto tell = [&](const TVoice::TWord& w) { told.push_back(w); };
    std::vector<std::int16_t> chunk;
    std::size_t fed = 0;
    for (std::size_t at = 0; at < stream.Samples; at += 32) {
        if (chunk.size() >= 480) {
            words.Feed(chunk.data(), chunk.size(), tell);
            // Every word told so far lies in what was fed.
            for (const auto& w : told) EXPECT_LT(w.Sample, fed + chunk.size());
            fed += chunk.size();
            chunk.clear();
        }
        std::size_t steps = at == 0 ? 700 : (at / 32) % 2 ? 0 : 13;
        if (stream.MarksAt.count(at)) steps += TPicoWords::StepsPerMark * stream.MarksAt.at(at);
        if (stream.ExtraAt.count(at)) steps += stream.ExtraAt.at(at);
        words.Steps(steps, at);
        chunk.insert(chunk.end(), sound.begin() + at, sound.begin() + at + 32);
    }
    words.Feed(chunk.data(), chunk.size(), tell);
    words.Finish(tell);
    return told;
}

TEST(PicoWords, EachWordIsToldAtItsMarksOrTheFirstSoundAfterThem) {
    const std::u16string text = u"eins zwei drei vier f\u00fcnf";  // words at 0, 5, 10, 15, 20
    struct {
        const char* Name;
        TStream Stream;
        std::vector<std::size_t> Samples;  // of the five words, in order
    } cases[] = {
        {"each at its marks", {3200, {{640, 1}, {1280, 2}, {1920, 4}, {2560, 1}}}, {0, 640, 1280, 1920, 2560}},
        {"a pause before a word: at its sound",
         {3200, {{640, 1}, {1280, 2}, {1920, 4}, {2560, 1}}, {}, {{1200, 1500}}}, {0, 640, 1500, 1920, 2560}},
        {"the first word at the first sound", {3200, {{640, 1}, {1280, 2}, {1920, 4}, {2560, 1}}, {}, {{0, 100}}},
         {100, 640, 1280, 1920, 2560}},
        {"silent up to the next word's marks: at them",
         {3200, {{640, 1}, {1280, 2}, {1920, 4}, {2560, 1}}, {}, {{600, 1400}}}, {0, 1280, 1400, 1920, 2560}},
        {"a word's marks lost: with the next word", {3200, {{640, 1}, {1920, 4}, {2560, 1}}}, {0, 640, 1920, 1920, 2560}},
        {"two words' marks at one place", {3200, {{640, 1}, {1280, 2 + 4}, {2560, 1}}}, {0, 640, 1280, 1280, 2560}},
        {"the last word's marks moved to the end", {3200, {{640, 1}, {1280, 2}, {1920, 4}}}, {0, 640, 1280, 1920, 3199}},
        {"a sentence's analysis between is no marks",
         {3200, {{640, 1}, {1280, 2}, {1920, 4}, {2560, 1}}, {{960, 481}, {2240, 12 * 6 + 1}}}, {0, 640, 1280, 1920, 2560}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto told = Told(text, c.Stream);
        ASSERT_EQ(told.size(), 5u);
        for (std::size_t k = 0; k < told.size(); ++k) {
            EXPECT_EQ(told[k].Position, 5 * k);
            EXPECT_EQ(told[k].Length, 4u);
            EXPECT_EQ(told[k].Sample, c.Samples[k]) << "word " << k;
        }
    }
}

}  // namespace
