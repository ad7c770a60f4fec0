// Prints the speech engine's figures: time from Speak to the first sample handed to the
// audio device for texts of several sizes, the cost of Stop and Pause, the synthesis
// real-time factor and peak memory while speaking a million characters; first, where the time
// goes for a sentence.
//   engine_bench.exe [runs]
//   engine_bench.exe gaps <folder>     the audio of a few sentences as WAV files, pauses listed
#include "BenchClock.h"
#include "FliteVoice.h"
#include "GapList.h"
#include "SentenceBreakdown.h"
#include "SpeechEngine.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class TTimingListener : public TSpeechEngine::TListener {
public:
    std::atomic<double> FirstWrite{0}, LastWrite{0};
    std::atomic<long> Done{0};
    void SpeechStarted(unsigned) override {}
    void SpeechDone(unsigned) override { ++Done; }
    void AudioWritten(const std::int16_t*, std::size_t) override {
        const double t = Now();
        double expected = 0;
        FirstWrite.compare_exchange_strong(expected, t);
        LastWrite = t;
    }
};

void WaitFor(const std::atomic<double>& value) {
    while (value.load() == 0) Sleep(0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::u16string Repeat(const std::u16string& piece, std::size_t chars) {
    std::u16string s;
    s.reserve(chars + piece.size());
    while (s.size() < chars) s += piece;
    s.resize(chars);
    return s;
}

constexpr char16_t TenWords[] = u"The quick brown fox jumps over the lazy sleeping dog.";
constexpr char16_t Prose[] =
    u"It was a bright cold day in April, and the clocks were striking thirteen as she walked home. "
    u"Nobody in the street looked up; they had seen the sky before and expected nothing new of it. ";

struct TRun {
    double Median, Min, Max;
};

TRun TimeToFirstWrite(TSpeechEngine& engine, TTimingListener& listener, const std::u16string& text, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::u16string copy = text;  // the caller's copy is not part of the measurement
        listener.FirstWrite = 0;
        const double t0 = Now();
        engine.Speak(std::move(copy));
        WaitFor(listener.FirstWrite);
        times.push_back(listener.FirstWrite - t0);
        engine.Stop();
    }
    return {Median(times), *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end())};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "gaps") return PrintGapList(argv[2]);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    PrintSentenceBreakdown("The quick brown fox jumps over the lazy sleeping dog.", runs);
    TTimingListener listener;
    TSpeechEngine engine(listener);
    TimeToFirstWrite(engine, listener, TenWords, 2);  // warm up caches and the device

    // The stop that every clipboard change makes before its text, with nothing playing.
    {
        std::vector<double> idleStop;
        for (int i = 0; i < runs; ++i) {
            Sleep(20);
            const double t0 = Now();
            engine.Stop();
            idleStop.push_back(Now() - t0);
        }
        std::printf("Stop with nothing playing (as before every clipboard text): %.2f ms median\n", Median(idleStop));
    }

    std::u16string thousandWords = Repeat(Prose, 6000);
    std::u16string millionProse = Repeat(Prose, 1000000);
    std::u16string millionBare = Repeat(u"word after word without any stop ", 1000000);
    struct {
        const char* Name;
        const std::u16string Text;
    } cases[] = {
        {"10-word sentence", TenWords},
        {"1,000-word text", thousandWords},
        {"1,000,000 chars of prose", millionProse},
        {"1,000,000 chars, no punctuation", millionBare},
    };
    std::printf("Speak -> first sample handed to waveOut (ms, %d runs: median [min..max])\n", runs);
    double tenWords = 0;
    for (const auto& c : cases) {
        const TRun r = TimeToFirstWrite(engine, listener, c.Text, runs);
        if (tenWords == 0) tenWords = r.Median;
        std::printf("  %-34s %7.1f  [%6.1f .. %6.1f]  ratio to 10 words %.2f\n", c.Name, r.Median, r.Min, r.Max,
                    r.Median / tenWords);
    }
    std::printf("TENWORDS_FIRST_WRITE_MS %.1f\n", tenWords);

    // Stop and pause while speaking: how long the call takes and when the last sample went out.
    std::vector<double> stopCall, stopLast, pauseCall;
    for (int i = 0; i < runs; ++i) {
        listener.FirstWrite = 0;
        engine.Speak(millionProse);
        WaitFor(listener.FirstWrite);
        Sleep(300);
        double t0 = Now();
        engine.Pause();
        pauseCall.push_back(Now() - t0);
        engine.Resume();
        Sleep(100);
        t0 = Now();
        engine.Stop();
        stopCall.push_back(Now() - t0);
        Sleep(200);
        stopLast.push_back(listener.LastWrite - t0);
    }
    std::printf("StopSpeech call returns (audio reset) after   %.2f ms median\n", Median(stopCall));
    std::printf("Last sample written relative to StopSpeech    %+.1f ms median (negative: before the call)\n",
                Median(stopLast));
    std::printf("PauseAudio call returns (device paused) after %.2f ms median\n", Median(pauseCall));

    // Synthesis speed: a 1,000-word text straight through flite.
    {
        std::size_t samples = 0;
        const std::u16string& text = thousandWords;
        const double t0 = Now();
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.size(), text.find(u". ", at) == std::u16string::npos ? text.size() : text.find(u". ", at) + 1);
            TFliteVoice::Instance().Speak(text.substr(at, end - at), [&](const std::int16_t*, std::size_t n) {
                samples += n;
                return true;
            });
            at = end + 1;
        }
        const double ms = Now() - t0;
        const double audioMs = samples * 1000.0 / TFliteVoice::Instance().SampleRate();
        std::printf("Synthesis real-time factor: %.1f x faster than real time (%.0f s of audio in %.0f ms)\n",
                    audioMs / ms, audioMs / 1000, ms);
    }

    // Peak memory while a million characters are spoken for a while.
    {
        listener.FirstWrite = 0;
        engine.Speak(millionProse);
        WaitFor(listener.FirstWrite);
        Sleep(8000);
        engine.Stop();
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof pmc;
        GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
        std::printf("Peak working set (whole bench process, after 8 s of the 1,000,000 chars): %.1f MB\n",
                    pmc.PeakWorkingSetSize / 1048576.0);
    }
    return 0;
}
