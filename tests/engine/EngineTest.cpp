// The engine's inside, driven directly: what it writes to the audio device.
#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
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

// The first quiet stretch of at least `minSeconds` after the first sound: its start, or
// npos when there is none.
std::size_t FirstPause(const std::vector<std::int16_t>& audio, double minSeconds) {
    const auto needed = static_cast<std::size_t>(minSeconds * SampleRate);
    std::size_t run = 0;
    for (std::size_t i = FirstLoud(audio, 80); i < audio.size(); ++i) {
        run = std::abs(static_cast<int>(audio[i])) < 80 ? run + 1 : 0;
        if (run >= needed) return i + 1 - run;
    }
    return std::string::npos;
}

TEST(SpeechEngine, TextHandedWhileSpeakingIsQueuedWholeAfterAPause) {
    const std::u16string first = u"First sentence here.", second = u"Second sentence here.";
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    // Each alone first: a new speech starts with its own leading silence cut.
    std::size_t alone[2] = {};
    for (int i = 0; i < 2; ++i) {
        listener.Clear();
        engine.Speak(i == 0 ? first : second);
        ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }));
        alone[i] = listener.Audio().size();
        ASSERT_GT(alone[i] / SampleRate, 0.5) << i;
    }

    listener.Clear();
    engine.Speak(first);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; }));
    engine.Speak(second);
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }));
    // One speech holding both, the second with flite's own pause before it (not trimmed as
    // the start of a speech is), and nothing twice.
    const double extra = (static_cast<double>(listener.Audio().size()) - alone[0] - alone[1]) / SampleRate;
    EXPECT_GT(extra, 0.1) << "first alone " << alone[0] << ", second alone " << alone[1] << ", both "
                          << listener.Audio().size();
    EXPECT_LT(extra, 0.5);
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
    // English words, so that flite reads them: "word" alone is Dutch to the language guess.
    for (int i = 0; i < 111112; ++i) text += u"the word ";
    engine.Speak(text);
    // The first utterance is short (a few words), so the first pause, before the second
    // utterance, comes within seconds; the whole sentence would run on for minutes.
    // flite says well over 10 characters a second.
    const double firstUtteranceSeconds = TSpeechEngine::FirstBareUtteranceChars / 10.0;
    ASSERT_TRUE(PumpUntil([&] {
        const auto audio = listener.Audio();
        return FirstPause(audio, 0.15) != std::string::npos || audio.size() > 2 * firstUtteranceSeconds * SampleRate;
    }, 60000));
    const std::size_t pause = FirstPause(listener.Audio(), 0.15);
    ASSERT_NE(pause, std::string::npos) << "no pause in " << listener.Audio().size() / SampleRate << " s";
    EXPECT_LT(pause / SampleRate, firstUtteranceSeconds);
    EXPECT_GT(pause / SampleRate, 1.0) << "a few words before the pause";
    engine.Stop();
    // Nothing of the stopped speech is written after the stop has returned.
    const std::size_t atStop = listener.Audio().size();
    engine.Speak(u"Done.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events().find("D1") != std::string::npos; }));
    const std::size_t afterwards = listener.Audio().size() - atStop;
    EXPECT_LT(afterwards / SampleRate, 1.5) << "only the new short text was written after the stop";
}

}  // namespace
