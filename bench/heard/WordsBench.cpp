// When each word is told against when its first sample is heard: the engine speaks a long
// paragraph while the sink's monitor is recorded in this process; the samples written are
// aligned with the recording at the first sound, and each word's first sample (the one the
// voice gave) is timed there. The words are taken as the engine tells its listener, which the
// control only posts on to its window.
//   words_bench.exe <runs> <threshold>
#include "../BenchClock.h"
#include "MonitorRecorder.h"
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

void Report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-40s no measurement\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)]; };
    std::printf("  %-40s median %6.1f ms  p90 %6.1f  earliest %6.1f  latest %6.1f  (n=%zu)\n", what, at(0.5), at(0.9),
                v.front(), v.back(), v.size());
    std::fflush(stdout);
}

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
        std::size_t k = t.Word.Position;
        while (k > 0 && (text[k - 1] == ' ' || text[k - 1] == '"' || text[k - 1] == '(' || text[k - 1] == 0x201E)) --k;
        const char16_t before = k > 0 ? text[k - 1] : u'.';
        ++all;
        if (before == ',' || before == ';' || before == ':' || before == '.' || before == '!' || before == '?' || before == ')')
            ++right;
        else if (std::getenv("WORDS_BENCH_DETAIL"))
            std::printf("    after a pause, not after a clause mark: position %zu\n", t.Word.Position);
    }
}

struct TParagraph {
    const char* Name;
    const char16_t* Text;
    bool Marked;  // by a voice that finds its words by marks
};

const TParagraph Paragraphs[] = {
    {"English (flite)",
     u"The old lighthouse stood at the end of the harbour wall, and every evening the keeper climbed its "
     u"hundred and twelve steps to light the lamp. Ships passing in the night saw its beam from twenty miles "
     u"away. When the storms came in winter, he stayed up until dawn, watching the waves break over the rocks "
     u"below. In the spring of 1953 a letter arrived from the harbour board: the lamp would be run by a "
     u"machine, and the keeper could retire to the village with a small pension and the thanks of the town.",
     false},
    {"German (Pico)",
     u"Der alte Leuchtturm stand am Ende der Hafenmauer, und jeden Abend stieg der Wärter die hundertzwölf "
     u"Stufen hinauf, um die Lampe anzuzünden. Schiffe, die in der Nacht vorbeifuhren, sahen seinen Strahl aus "
     u"zwanzig Meilen Entfernung. Wenn im Winter die Stürme kamen, blieb er bis zum Morgengrauen wach und sah "
     u"zu, wie die Wellen über die Felsen schlugen. Im Frühjahr kam ein Brief der Hafenbehörde: Die Lampe "
     u"sollte von einer Maschine betrieben werden, und der Wärter durfte mit einer kleinen Rente ins Dorf ziehen.",
     true},
    {"Polish (eSpeak NG)",
     u"Rano cała rodzina poszła nad jezioro, bo pogoda wreszcie się poprawiła. Dzieci biegły przodem i "
     u"szukały płaskich kamieni, które puszczały po wodzie. Ojciec niósł ciężki kosz z chlebem, serem i "
     u"jabłkami, a matka koc i książki. Na brzegu znaleźli miejsce pod starą wierzbą, gdzie był cień i spokój.",
     false},
};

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
        Report("told after its first sample was heard", late);
        Report("recording against written, at the end", drift);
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
