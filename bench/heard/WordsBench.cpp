// When each word is told against when its first sample is heard: the engine speaks a long
// paragraph while the sink's monitor is recorded in this process; the samples written are
// aligned with the recording at the first sound, and each word's first sample (the one the
// voice gave) is timed there. The words are taken as the engine tells its listener, which the
// control only posts on to its window.
//   words_bench.exe <runs> <threshold>
#include "../BenchClock.h"
#include "MonitorRecorder.h"
#include "SpokenParagraphs.h"
#include "Spread.h"
#include "SpeechEngine.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD SampleRate = 16000;

class TListener : public TSpeechEngine::TListener {
public:
    struct TTold {
        THeardWord Word;
        double At;
    };
    void SpeechStarted(unsigned) override {}
    void SpeechDone(unsigned) override {
        std::lock_guard<std::mutex> lock(FLock);
        FDone = true;
    }
    void AudioWritten(const std::int16_t* samples, std::size_t count) override {
        std::lock_guard<std::mutex> lock(FLock);
        FWritten.insert(FWritten.end(), samples, samples + count);
    }
    void WordHeard(const THeardWord& word) override {
        const double at = Now();
        std::lock_guard<std::mutex> lock(FLock);
        FTold.push_back({word, at});
    }
    // Everything of the speech before, and where its samples start among all written.
    std::size_t Begin() {
        std::lock_guard<std::mutex> lock(FLock);
        FDone = false;
        FTold.clear();
        FBase += FWritten.size();
        FWritten.clear();
        return FBase;
    }
    bool Done() {
        std::lock_guard<std::mutex> lock(FLock);
        return FDone;
    }
    std::vector<std::int16_t> Written() {
        std::lock_guard<std::mutex> lock(FLock);
        return FWritten;
    }
    std::vector<TTold> Told() {
        std::lock_guard<std::mutex> lock(FLock);
        return FTold;
    }

private:
    std::mutex FLock;
    bool FDone = false;
    std::size_t FBase = 0;
    std::vector<std::int16_t> FWritten;
    std::vector<TTold> FTold;
};

std::size_t FirstLoud(const std::vector<std::int16_t>& audio, int threshold) {
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (std::abs(static_cast<int>(audio[i])) >= threshold) return i;
    return audio.size();
}

// Where written sample `at` is in the recording, near `guess`: the lag that best matches the
// 50 ms of sound around it (capture can drop a few samples over a paragraph, so one alignment at
// the first sound drifts). `guess` when the sound there is silence.
std::size_t Locate(TMonitorRecorder& recorder, const std::vector<std::int16_t>& written, std::size_t at, std::size_t guess) {
    constexpr std::size_t Half = 400, Reach = 320;
    if (at < Half || at + Half > written.size() || guess < Half + Reach) return guess;
    const auto heard = recorder.Samples(guess - Half - Reach, 2 * (Half + Reach));
    if (heard.size() < 2 * (Half + Reach)) return guess;
    double energy = 0;
    for (std::size_t k = 0; k < 2 * Half; ++k) energy += double(written[at - Half + k]) * written[at - Half + k];
    if (energy < 2 * Half * 100.0 * 100.0) return guess;
    // The recording holds the very samples written: the lag where they differ least.
    double best = 1e300;
    std::size_t bestLag = Reach;
    for (std::size_t lag = 0; lag <= 2 * Reach; ++lag) {
        double c = 0;
        for (std::size_t k = 0; k < 2 * Half; ++k) {
            const double d = double(written[at - Half + k]) - heard[lag + k];
            c += d * d;
        }
        if (c < best) {
            best = c;
            bestLag = lag;
        }
    }
    return guess - Reach + bestLag;
}

// Whether a voice that finds its words by marks (Pico) places them on the right words: a word
// told after a pause in the sound should follow a clause mark in the text (the voice pauses
// there and nowhere else). Counts such words, and those of them that do.
void WordsAfterPauses(std::u16string_view text, const std::vector<TListener::TTold>& told, std::size_t base,
                      const std::vector<std::int16_t>& written, std::size_t& right, std::size_t& all) {
    constexpr std::size_t Pause = SampleRate * 120 / 1000;
    constexpr int Silence = 80;
    for (const auto& t : told) {
        if (t.Word.Sample < base + Pause || t.Word.Sample - base > written.size()) continue;
        const std::size_t at = t.Word.Sample - base;
        bool silent = true;
        for (std::size_t i = at - Pause; i < at && silent; ++i) silent = std::abs(static_cast<int>(written[i])) < Silence;
        if (!silent) continue;
        ++all;
        if (FollowsClauseMark(text, t.Word.Position))
            ++right;
        else if (std::getenv("WORDS_BENCH_DETAIL"))
            std::printf("    after a pause, not after a clause mark: position %zu\n", t.Word.Position);
    }
}

void Run(int runs, int threshold) {
    TListener listener;
    TSpeechEngine engine(listener);
    TMonitorRecorder recorder(L"Monitor", SampleRate);
    for (const TParagraph& p : Paragraphs) {
        std::vector<double> late, drift;
        std::size_t words = 0, afterPauses = 0, rightAfterPauses = 0;
        for (int run = 0; run < runs; ++run) {
            if (!recorder.WaitQuiet(400, threshold)) throw std::runtime_error("the sink never fell quiet");
            const std::size_t mark = recorder.Mark();
            const std::size_t base = listener.Begin();
            engine.Speak(std::u16string(p.Text), 1);
            const double giveUp = Now() + 120000;
            while (!listener.Done()) {
                if (Now() > giveUp) throw std::runtime_error("the speech did not end");
                Sleep(20);
            }
            if (!recorder.WaitQuiet(400, threshold)) throw std::runtime_error("the sink never fell quiet");
            const auto written = listener.Written();
            const std::size_t w0 = FirstLoud(written, threshold);
            const auto r0 = recorder.FirstLoud(mark, threshold);
            if (!r0 || w0 == written.size()) throw std::runtime_error("nothing was heard");
            // The recording against what was written, at the first sound.
            const auto recorded = [&](std::size_t i) { return *r0 + i - w0; };
            std::size_t wLast = written.size();
            while (wLast > 0 && std::abs(static_cast<int>(written[wLast - 1])) < threshold) --wLast;
            const auto rLast = recorder.FirstLoud(recorded(wLast - 1) - std::min<std::size_t>(recorded(wLast - 1), 160), threshold, 1000);
            if (rLast) drift.push_back((static_cast<double>(*rLast) - static_cast<double>(recorded(wLast - 1))) * 1000.0 / SampleRate);
            if (p.Marked) WordsAfterPauses(p.Text, listener.Told(), base, written, rightAfterPauses, afterPauses);
            for (const auto& told : listener.Told()) {
                if (told.Word.Sample < base) continue;
                const std::size_t i = told.Word.Sample - base;
                if (i >= written.size()) continue;
                const std::size_t first = i;
                late.push_back(told.At - recorder.TimeOf(Locate(recorder, written, first, recorded(first))));
                if (std::getenv("WORDS_BENCH_DETAIL"))
                    std::printf("    run %d word %zu at %.3f s: %+.1f ms\n", run, words, first / 16000.0, late.back());
                ++words;
            }
        }
        std::printf("%s, %d runs, %zu words:\n", p.Name, runs, words);
        PrintSpread("told after its first sample was heard", late);
        PrintSpread("recording against written, at the end", drift);
        if (p.Marked)
            std::printf("  words told after a pause: %zu, of them after a clause mark in the text: %zu\n", afterPauses,
                        rightAfterPauses);
    }
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        std::fprintf(stderr, "usage: words_bench <runs> <threshold>\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1])), threshold = std::max(1, _wtoi(argv[2]));
    LocalFree(argv);
    try {
        Run(runs, threshold);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "words_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
