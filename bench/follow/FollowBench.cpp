// The whole chain a user sees while following along: a word's sound comes out of the sound
// server, the engine tells the word, the control posts it to its window, the program's handler
// marks it and the editor paints the mark. The real main window, with the engine registered in
// the prefix, speaks a long paragraph with its own Speak command while the sink's monitor is
// recorded in this process. The truth comes from the sound alone: after a pause (150 ms below
// the threshold) the next sound starts a word, and the mark painted nearest to it is timed
// against it. Negative: the mark came before the word's sound.
//   follow_bench.exe <runs> <threshold>      FOLLOW_BENCH_DETAIL=1 lists every onset
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "MainWindow.h"
#include "Utf8.h"
#include "heard/MonitorRecorder.h"
#include "heard/SpokenParagraphs.h"
#include "heard/Spread.h"

namespace {

constexpr DWORD SampleRate = 16000;
constexpr std::size_t PauseSamples = SampleRate * 150 / 1000;
constexpr double ReachMs = 300;  // a mark further from an onset than this is another word's

// The program's message loop, woken at once by a message.
void PumpFor(DWORD ms) {
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) Application->ProcessMessage(msg);
}

void PumpUntil(const std::function<bool()>& condition, DWORD limitMs, const char* failure) {
    const double giveUp = Now() + limitMs;
    while (!condition()) {
        if (Now() > giveUp) throw std::runtime_error(failure);
        PumpFor(5);
    }
}

struct TPainted {
    double Handled, At;  // the event reached the program's handler; its mark was painted
    std::optional<TWordRange> Word;  // as marked after the event
};

// Every word event the program handles, timed when its mark has been painted.
class TPaintTimer {
public:
    explicit TPaintTimer(TformMain& form) : FForm(form), FHandler(form.tts->OnWordHeard) {
        form.tts->OnWordHeard = [this](TObject* sender, int number, int position, int length) {
            const double handled = Now();
            FHandler(sender, number, position, length);
            UpdateWindow(FForm.memoContent->Handle());
            FPainted.push_back({handled, Now(), FForm.memoContent->MarkedWord()});
        };
    }
    ~TPaintTimer() { FForm.tts->OnWordHeard = FHandler; }
    TPaintTimer(const TPaintTimer&) = delete;
    TPaintTimer& operator=(const TPaintTimer&) = delete;

    std::vector<TPainted> Take() { return std::exchange(FPainted, {}); }

private:
    TformMain& FForm;
    TWordHeardEvent FHandler;
    std::vector<TPainted> FPainted;
};

// Where a sound begins after a pause, in recorded samples from `base`; the recording begins quiet.
std::vector<std::size_t> OnsetsAfterPauses(const std::vector<std::int16_t>& sound, std::size_t base, int threshold) {
    std::vector<std::size_t> onsets;
    std::size_t quiet = PauseSamples;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (std::abs(static_cast<int>(sound[i])) < threshold) {
            ++quiet;
            continue;
        }
        if (quiet >= PauseSamples) onsets.push_back(base + i);
        quiet = 0;
    }
    return onsets;
}

struct TVoiceFigures {
    std::vector<double> Late, InProgram;
    std::size_t Onsets = 0, Unmatched = 0, AfterClauseMark = 0, Events = 0, Runs = 0;
};

class TBench {
public:
    TBench(TformMain& form, int threshold)
        : FForm(form), FThreshold(threshold), FRecorder(L"Monitor", SampleRate), FTimer(form) {}

    void WaitIdle() {
        PumpUntil([&] { return FForm.actSpeak->Enabled() && !FForm.actStop->Enabled(); }, 180000,
                  "the speech did not end");
        if (!FRecorder.WaitQuiet(400, FThreshold)) throw std::runtime_error("the sink never fell quiet");
    }

    void Run(const TParagraph& paragraph, TVoiceFigures& figures) {
        const std::wstring text(paragraph.Text, paragraph.Text + std::char_traits<char16_t>::length(paragraph.Text));
        WaitIdle();
        const std::size_t from = FRecorder.Mark();
        FTimer.Take();
        FForm.memoContent->SetText(text);
        FForm.actSpeak->Execute();
        PumpUntil([&] { return !FForm.actSpeak->Enabled(); }, 30000, "the speech did not start");
        WaitIdle();
        const std::vector<TPainted> painted = FTimer.Take();
        const std::size_t to = FRecorder.Mark();
        ++figures.Runs;
        figures.Events += painted.size();
        for (const std::size_t onset : OnsetsAfterPauses(FRecorder.Samples(from, to - from), from, FThreshold)) {
            const double heard = FRecorder.TimeOf(onset);
            const TPainted* nearest = nullptr;
            for (const TPainted& p : painted)
                if (p.Word && std::abs(p.At - heard) <= ReachMs && (!nearest || std::abs(p.At - heard) < std::abs(nearest->At - heard)))
                    nearest = &p;
            ++figures.Onsets;
            if (!nearest) {
                ++figures.Unmatched;
                if (std::getenv("FOLLOW_BENCH_DETAIL"))
                    std::printf("    run %zu onset at %.3f s: no mark\n", figures.Runs, (onset - from) / double(SampleRate));
                continue;
            }
            figures.Late.push_back(nearest->At - heard);
            figures.InProgram.push_back(nearest->At - nearest->Handled);
            const bool clause = FollowsClauseMark(paragraph.Text, static_cast<std::size_t>(nearest->Word->Position));
            figures.AfterClauseMark += clause;
            if (std::getenv("FOLLOW_BENCH_DETAIL"))
                std::printf("    run %zu onset at %.3f s: %+7.1f ms  %s\"%s\"\n", figures.Runs,
                            (onset - from) / double(SampleRate), figures.Late.back(), clause ? "" : "(no clause mark) ",
                            Utf8(text.substr(nearest->Word->Position, nearest->Word->Length)).c_str());
        }
    }

    double DeliveryDelayMs() { return FRecorder.MedianDeliveryDelayMs(); }

private:
    TformMain& FForm;
    int FThreshold;
    TMonitorRecorder FRecorder;
    TPaintTimer FTimer;
};

void Measure(TformMain& form, int runs, int threshold) {
    TBench bench(form, threshold);
    bench.WaitIdle();  // the greeting
    for (const TParagraph& paragraph : Paragraphs) {
        TVoiceFigures figures;
        for (int run = 0; run < runs; ++run) bench.Run(paragraph, figures);
        std::size_t ahead = 0;
        for (const double late : figures.Late) ahead += late < 0;
        std::printf("%s, %d runs, %zu word events handled:\n", paragraph.Name, runs, figures.Events);
        PrintSpread("mark painted after the word's onset", figures.Late);
        PrintSpread("  of which handler and painting", figures.InProgram);
        std::printf("  onsets after a pause: %zu, without a mark within %.0f ms: %zu; marks ahead of the sound: %zu\n",
                    figures.Onsets, ReachMs, figures.Unmatched, ahead);
        std::printf("  marked words at onsets that follow a clause mark in the text: %zu of %zu\n",
                    figures.AfterClauseMark, figures.Late.size());
        std::fflush(stdout);
    }
    std::printf("Capture: buffers came back a median %.1f ms after the tightest bound near them\n",
                bench.DeliveryDelayMs());
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        std::fprintf(stderr, "usage: follow_bench <runs> <threshold>\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1])), threshold = std::max(1, _wtoi(argv[2]));
    LocalFree(argv);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int result = 0;
    {
        auto application = NewApplication();
        try {
            Measure(OpenMainForm(*application), runs, threshold);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "follow_bench: %s\n", e.what());
            result = 1;
        }
        application.reset();
    }
    CoUninitialize();
    return result;
}
