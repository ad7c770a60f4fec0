// The engine's inside, driven directly: what it writes to the audio device.
#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using testing_support::PumpUntil;

std::size_t FirstLoud(const std::vector<std::int16_t>& audio, int threshold) {
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (std::abs(static_cast<int>(audio[i])) >= threshold) return i;
    return audio.size();
}

constexpr double SampleRate = 16000.0;

TEST(SpeechEngine, SpeaksAudibleSpeechOfAPlausibleLengthWithoutLeadingSilence) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    // About 2.5 s of speech at an ordinary rate.
    engine.Speak(u"Peter picked a peck of pickled peppers from the garden.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }));

    const auto audio = listener.Audio();
    const double seconds = audio.size() / SampleRate;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 6.0);
    int peak = 0;
    for (const auto s : audio) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "speech is audible";
    // flite puts about 200 ms of silence first; the engine keeps a lead-in of 5 ms only.
    EXPECT_LT(FirstLoud(audio, 80) / SampleRate, 0.008);
    EXPECT_GT(FirstLoud(audio, 80), 0u) << "it starts in flite's silence, so without a click";
}

TEST(SpeechEngine, PausesBetweenSentencesStayAndTextHandedWhileSpeakingIsQueued) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(u"First sentence here.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; }));
    const std::size_t firstOnly = listener.Audio().size();
    engine.Speak(u"Second sentence here.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }));
    const auto audio = listener.Audio();
    // One speech for both texts, and the second is not trimmed: a silence of flite's own
    // length (well over 100 ms) separates them somewhere after the first.
    ASSERT_GT(audio.size(), firstOnly);
    std::size_t longestQuiet = 0, run = 0;
    for (std::size_t i = firstOnly / 2; i < audio.size(); ++i) {
        run = std::abs(static_cast<int>(audio[i])) < 80 ? run + 1 : 0;
        longestQuiet = std::max(longestQuiet, run);
    }
    EXPECT_GT(longestQuiet / SampleRate, 0.1);
}

TEST(SpeechEngine, StopEndsTheSpeechAndTheNextSpeechStartsTrimmedInANewGeneration) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(u"This text is long enough to be stopped well before its end, it goes on and on.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; }));
    engine.Pause();
    engine.Stop();
    EXPECT_FALSE(engine.Paused());
    EXPECT_EQ(engine.Generation(), 1u);
    listener.Clear();
    engine.Speak(u"Again.");
    // The stopped speech tells no "done"; the new one is heard (not paused) and ends.
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S1D1"; }));
    EXPECT_LT(FirstLoud(listener.Audio(), 80) / SampleRate, 0.008);
}

TEST(SpeechEngine, AMillionCharactersWithoutPunctuationAreSpokenAndStopped) {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    std::u16string text;
    for (int i = 0; i < 200000; ++i) text += u"word ";
    engine.Speak(text);
    ASSERT_TRUE(PumpUntil([&] { return !listener.Audio().empty(); }));
    engine.Stop();
    // Nothing of the stopped speech is written after the stop has returned.
    const std::size_t atStop = listener.Audio().size();
    engine.Speak(u"Done.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events().find("D1") != std::string::npos; }));
    const std::size_t afterwards = listener.Audio().size() - atStop;
    EXPECT_LT(afterwards / SampleRate, 1.5) << "only the new short text was written after the stop";
}

}  // namespace
