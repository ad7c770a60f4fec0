// A listener of the engine that notes what it is told: "S<generation>" for started,
// "D<generation>" for done, every sample written to the device, and each word heard with how
// many samples had been written when it was told; a text spoken through it, and how long its
// sound lasts.
#pragma once
#include "SpeechEngine.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// What the listener notes for the events `what` ("SD") of one generation.
inline std::string ExpectedEvents(unsigned generation, const char* what) {
    std::string s;
    for (const char* c = what; *c; ++c) {
        s += *c;
        s += static_cast<char>('0' + generation % 10);
    }
    return s;
}

class TRecordingListener : public TSpeechEngine::TListener {
public:
    void SpeechStarted(unsigned generation) override { Note('S', generation); }
    void SpeechDone(unsigned generation) override { Note('D', generation); }
    void AudioWritten(const std::int16_t* samples, std::size_t count) override {
        std::lock_guard<std::mutex> lock(FLock);
        FAudio.insert(FAudio.end(), samples, samples + count);
    }
    struct TWord {
        THeardWord Word;
        std::size_t WrittenBefore;
    };
    void WordHeard(const THeardWord& word) override {
        std::lock_guard<std::mutex> lock(FLock);
        FWords.push_back({word, FAudio.size()});
    }
    std::vector<TWord> Words() {
        std::lock_guard<std::mutex> lock(FLock);
        return FWords;
    }
    std::string Events() {
        std::lock_guard<std::mutex> lock(FLock);
        return FEvents;
    }
    std::vector<std::int16_t> Audio() {
        std::lock_guard<std::mutex> lock(FLock);
        return FAudio;
    }
    // Where Audio() starts among all the samples written (a word's Sample counts from there).
    std::size_t AudioStart() {
        std::lock_guard<std::mutex> lock(FLock);
        return FAudioStart;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(FLock);
        FEvents.clear();
        FAudioStart += FAudio.size();
        FAudio.clear();
        FWords.clear();
    }

private:
    void Note(char what, unsigned generation) {
        std::lock_guard<std::mutex> lock(FLock);
        FEvents += what;
        FEvents += static_cast<char>('0' + generation % 10);
    }
    std::mutex FLock;
    std::string FEvents;
    std::vector<std::int16_t> FAudio;
    std::size_t FAudioStart = 0;
    std::vector<TWord> FWords;
};

// What the engine writes for one text spoken alone, from its start to its done.
inline std::vector<std::int16_t> SpokenAlone(TSpeechEngine& engine, TRecordingListener& listener,
                                             const std::u16string& text) {
    listener.Clear();
    const unsigned g = engine.Generation();
    engine.Speak(text);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return listener.Events() == ExpectedEvents(g, "SD"); }, 60000))
        << listener.Events();
    return listener.Audio();
}

// Seconds from the first loud sample to the last, at 16 kHz.
inline double SoundSeconds(const std::vector<std::int16_t>& audio) {
    const auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) >= 300; };
    const auto first = std::find_if(audio.begin(), audio.end(), loud);
    const auto last = std::find_if(audio.rbegin(), audio.rend(), loud).base();
    return first < last ? static_cast<double>(last - first) / 16000.0 : 0.0;
}
