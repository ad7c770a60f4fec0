// Measures what a listener hears: records the null sink's monitor in this process and times,
// on one clock, a call and the first (or last) audible sample it causes.
//   heard_bench.exe <runs> <threshold> host <sentence>       the engine by its class, hosted here
//   heard_bench.exe <runs> <threshold> device <sentence>     waveOut alone, a tone (sentence unused)
//   heard_bench.exe <runs> <threshold> clipboard <sentence>  the running program, monitoring
#include "../ClipboardBox.h"
#include "../RepeatedText.h"
#include "MonitorRecorder.h"
#include "SoundServer.h"
#include "TtsContract.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD SampleRate = 16000;
constexpr double QuietBeforeRunMs = 400;
constexpr double WatchAfterCallMs = 1000;  // how long after stop/pause the recording is searched

// Warm: the device still open from the run before (a quiet gap far shorter than the 2 s after
// which the engine gives it back). Cold: each run after the device was given back, so that the
// engine opens it again.
enum class TDevice { Warm, Cold };

void WaitForTheDeviceGivenBack() {
    const double giveUp = Now() + 60000;
    while (testing_support::SinkHasAStream()) {
        if (Now() > giveUp) throw std::runtime_error("the audio device was kept through a minute of silence");
        Sleep(50);
    }
}

struct TSettings {
    int Runs;
    int Threshold;
    std::wstring Sentence;
};

// --- figures

void Report(const char* what, const char* key, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-56s no measurement\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)]; };
    std::printf("  %-56s median %7.1f ms  p10..p90 %6.1f .. %6.1f  min..max %6.1f .. %6.1f  (n=%zu)\n", what,
                at(0.5), at(0.1), at(0.9), v.front(), v.back(), v.size());
    std::printf("RESULT %s %.3f\n", key, at(0.5));
    std::fflush(stdout);
}

// --- COM helpers

class TComInit {
public:
    TComInit() {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) throw std::runtime_error("COM init failed");
    }
    ~TComInit() { CoUninitialize(); }
    TComInit(const TComInit&) = delete;
    TComInit& operator=(const TComInit&) = delete;
};

class TBstr {
public:
    explicit TBstr(const std::wstring& s) : FValue(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    ~TBstr() { SysFreeString(FValue); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    BSTR Get() const { return FValue; }

private:
    BSTR FValue;
};

class TSpeech {
public:
    TSpeech() {
        const HRESULT hr = CoCreateInstance(tts::CLSID_TextToSpeech, nullptr, CLSCTX_INPROC_SERVER,
                                            tts::IID_ITextToSpeech, reinterpret_cast<void**>(&FControl));
        if (FAILED(hr)) throw std::runtime_error("the speech engine cannot be created (not registered?)");
    }
    ~TSpeech() { FControl->Release(); }
    TSpeech(const TSpeech&) = delete;
    TSpeech& operator=(const TSpeech&) = delete;
    tts::ITextToSpeech* operator->() const { return FControl; }

private:
    tts::ITextToSpeech* FControl = nullptr;
};

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw std::runtime_error(std::string(what) + " failed");
}

// --- the engine hosted here

// CPU time this process (and the engine in it) has used, in ms: with the machine shared, it
// tells the work done from the wait for a processor.
double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// When SpeakText was called, when it returned and when its first sample was heard; the CPU
// used in between.
struct THeard {
    std::size_t Mark;  // where the recording was at the call
    double Called, Returned, Heard, CpuMs;
};

// `stopFirst`: StopSpeech right before, as the program does for each copy, timed from there.
THeard SpeakAndHear(TMonitorRecorder& recorder, TSpeech& speech, const TBstr& text, int threshold,
                    TDevice device = TDevice::Warm, bool stopFirst = false) {
    if (device == TDevice::Cold) WaitForTheDeviceGivenBack();
    if (!recorder.WaitQuiet(QuietBeforeRunMs, threshold)) throw std::runtime_error("the sink never fell quiet");
    const std::size_t mark = recorder.Mark();  // all quiet so far
    const double cpu = ProcessCpuMs();
    const double called = Now();
    if (stopFirst) Check(speech->StopSpeech(), "StopSpeech");
    Check(speech->SpeakText(text.Get()), "SpeakText");
    const double returned = Now();
    const auto heard = recorder.FirstLoud(mark, threshold);
    if (!heard) throw std::runtime_error("nothing was heard after SpeakText");
    const double cpuUsed = ProcessCpuMs() - cpu;  // up to finding the sample, a few ms after it played
    return {mark, called, returned, recorder.TimeOf(*heard), cpuUsed};
}

THeard SpeakThenStop(TMonitorRecorder& recorder, TSpeech& speech, const TBstr& text, int threshold,
                     TDevice device = TDevice::Warm) {
    const THeard h = SpeakAndHear(recorder, speech, text, threshold, device);
    Check(speech->StopSpeech(), "StopSpeech");
    return h;
}

// Speaks, lets it sound for a varying while, then calls `silence` and finds the last audible
// sample around the call (negative: the speech was between two sounds at that moment).
template <typename TCall>
double SilenceAfter(TMonitorRecorder& recorder, TSpeech& speech, const TBstr& text, int threshold,
                    std::mt19937& random, TCall silence) {
    const THeard h = SpeakAndHear(recorder, speech, text, threshold);
    recorder.WaitCovered(h.Heard + std::uniform_real_distribution<double>(300, 1500)(random));
    const double call = Now();
    silence();
    const auto last = recorder.LastLoud(h.Mark, call + WatchAfterCallMs, threshold);
    Check(speech->StopSpeech(), "StopSpeech");
    if (!last) throw std::runtime_error("nothing audible around the call");
    return *last - call;
}

// A million characters against the sentence, taken in turn in each run so that all three meet
// the same moments of the machine: SpeakText's return and the first audible sample.
void RunLongTexts(const TSettings& settings, TMonitorRecorder& recorder, TSpeech& speech, const TBstr& sentence) {
    const TBstr prose(Repeat(L"It was a bright cold day in April, and the clocks were striking thirteen as she walked "
                             L"home. Nobody in the street looked up; they had seen the sky before and expected "
                             L"nothing new of it. ", 1000000));
    const TBstr bare(Repeat(L"word after word without any stop ", 1000000));
    const TBstr* texts[] = {&sentence, &prose, &bare};
    const char* names[] = {"10-word sentence", "1,000,000 chars of prose", "1,000,000 chars, no punctuation"};
    const char* keys[] = {"sentence", "million_prose", "million_bare"};
    std::vector<double> heard[3], returned[3];
    for (int i = 0; i < settings.Runs; ++i) {
        for (std::size_t t = 0; t < 3; ++t) {
            const THeard h = SpeakThenStop(recorder, speech, *texts[t], settings.Threshold);
            heard[t].push_back(h.Heard - h.Called);
            returned[t].push_back(h.Returned - h.Called);
        }
    }
    std::printf("Long texts against the sentence, in turn, %d runs each (device open):\n", settings.Runs);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (std::size_t t = 0; t < 3; ++t) {
        Report((std::string(names[t]) + ": SpeakText -> first audible").c_str(), (std::string(keys[t]) + "_heard").c_str(),
               heard[t]);
        Report((std::string(names[t]) + ": SpeakText returns").c_str(), (std::string(keys[t]) + "_return").c_str(),
               returned[t]);
        if (t > 0)
            std::printf("    to the sentence's medians: first audible %.2f, return %.2f\n", median(heard[t]) / median(heard[0]),
                        median(returned[t]) / median(returned[0]));
    }
}

void RunHost(const TSettings& settings) {
    TComInit com;
    TMonitorRecorder recorder(L"Monitor", SampleRate);
    const TBstr sentence(settings.Sentence);

    // A new control each run (as a program starting): creation, then its first SpeakText.
    std::vector<double> creating, firstSpeak;
    const int freshRuns = std::min(settings.Runs, 7);
    for (int i = 0; i < freshRuns; ++i) {
        WaitForTheDeviceGivenBack();
        const double created = Now();
        TSpeech fresh;
        creating.push_back(Now() - created);
        const THeard h = SpeakThenStop(recorder, fresh, sentence, settings.Threshold);
        firstSpeak.push_back(h.Heard - h.Called);
    }
    std::printf("A new control each run, %d runs:\n", freshRuns);
    Report("CoCreateInstance", "create", creating);
    Report("its first SpeakText -> first audible sample", "first_speak", firstSpeak);

    TSpeech speech;
    std::wstring longText;
    for (int i = 0; i < 12; ++i) longText += settings.Sentence + L" ";
    const TBstr paragraph(longText);

    // What the process uses with nothing spoken: the recording's own share of the CPU figure below.
    const double idleCpu = ProcessCpuMs(), idleFrom = Now();
    recorder.WaitCovered(idleFrom + 3000);
    const double idleCpuPerS = (ProcessCpuMs() - idleCpu) / (Now() - idleFrom) * 1000;

    SpeakThenStop(recorder, speech, sentence, settings.Threshold);  // its first: measured above

    std::vector<double> speak, speakCold, stop, pause;
    double cpu = 0;
    for (int i = 0; i < settings.Runs; ++i) {
        const THeard h = SpeakThenStop(recorder, speech, sentence, settings.Threshold);
        speak.push_back(h.Heard - h.Called);
        cpu += h.CpuMs;
    }
    for (int i = 0; i < settings.Runs; ++i) {
        const THeard h = SpeakThenStop(recorder, speech, sentence, settings.Threshold, TDevice::Cold);
        speakCold.push_back(h.Heard - h.Called);
    }
    std::mt19937 random(11);
    for (int i = 0; i < settings.Runs; ++i)
        stop.push_back(SilenceAfter(recorder, speech, paragraph, settings.Threshold, random,
                                    [&] { Check(speech->StopSpeech(), "StopSpeech"); }));
    for (int i = 0; i < settings.Runs; ++i)
        pause.push_back(SilenceAfter(recorder, speech, paragraph, settings.Threshold, random,
                                     [&] { Check(speech->PauseAudio(), "PauseAudio"); }));
    // What a clipboard copy meets: the speech before played to its end (the device open, nothing
    // queued), then StopSpeech and SpeakText; and the same without the stop.
    std::vector<double> afterEnd, afterEndStopped;
    SpeakAndHear(recorder, speech, sentence, settings.Threshold);
    for (int i = 0; i < settings.Runs; ++i) {
        afterEnd.push_back([&] {
            const THeard h = SpeakAndHear(recorder, speech, sentence, settings.Threshold);
            return h.Heard - h.Called;
        }());
        afterEndStopped.push_back([&] {
            const THeard h = SpeakAndHear(recorder, speech, sentence, settings.Threshold, TDevice::Warm, true);
            return h.Heard - h.Called;
        }());
    }
    std::printf("The same control, %d runs each:\n", settings.Runs);
    Report("SpeakText -> first audible, device open (warm)", "speak", speak);
    Report("SpeakText -> first audible, device given back", "speak_cold", speakCold);
    Report("after a speech played to its end: SpeakText -> audible", "speak_after_end", afterEnd);
    Report("... StopSpeech, SpeakText: StopSpeech -> audible", "stop_speak_after_end", afterEndStopped);
    std::printf("  (CPU used by this process from SpeakText until the recording showed the first audible sample: "
                "%.1f ms on average, counted in the system's clock ticks; idle, with the recording running, it "
                "uses %.1f ms per second)\n", cpu / settings.Runs, idleCpuPerS);
    Report("StopSpeech -> last audible sample", "stop", stop);
    Report("PauseAudio -> last audible sample", "pause", pause);
    RunLongTexts(settings, recorder, speech, sentence);
    std::printf("  (recording: buffers came back a median %.1f ms after the tightest bound)\n",
                recorder.MedianDeliveryDelayMs());
}

// --- the audio device alone: the floor under every figure above

void RunDevice(const TSettings& settings) {
    TMonitorRecorder recorder(L"Monitor", SampleRate);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, SampleRate, SampleRate * 2, 2, 16, 0};
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        throw std::runtime_error("no audio output device");
    std::vector<std::int16_t> tone(SampleRate / 4);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 18) % 2 ? 8000 : -8000;  // ~440 Hz square
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(tone.data());
    header.dwBufferLength = static_cast<DWORD>(tone.size() * sizeof(std::int16_t));
    // How the tone before ended: reset while it played, or played to its end and then no
    // reset, a reset as soon as it was done, or one right before the write (timed with it).
    enum class TBefore { Reset, PlayedOut, PlayedOutResetAtItsEnd, PlayedOutResetBeforeWrite };
    const struct {
        TBefore Before;
        const char* What;
        const char* Key;
    } cases[] = {
        {TBefore::Reset, "waveOutWrite (tone, after a reset) -> first audible", "device"},
        {TBefore::PlayedOut, "... after a tone played to its end", "device_played_out"},
        {TBefore::PlayedOutResetAtItsEnd, "... played to its end, then reset at once", "device_played_out_reset"},
        {TBefore::PlayedOutResetBeforeWrite, "... played to its end, reset just before the write",
         "device_played_out_reset_late"},
    };
    for (const auto& c : cases) {
        std::vector<double> heard;
        for (int i = 0; i <= settings.Runs; ++i) {
            if (!recorder.WaitQuiet(QuietBeforeRunMs, settings.Threshold)) throw std::runtime_error("never quiet");
            waveOutPrepareHeader(device, &header, sizeof header);
            const std::size_t mark = recorder.Mark();
            const double t0 = Now();
            if (c.Before == TBefore::PlayedOutResetBeforeWrite) waveOutReset(device);
            waveOutWrite(device, &header, sizeof header);
            const auto first = recorder.FirstLoud(mark, settings.Threshold);
            if (c.Before == TBefore::Reset) waveOutReset(device);
            const double giveUp = Now() + 5000;
            while (!(header.dwFlags & WHDR_DONE) && Now() < giveUp) Sleep(1);
            if (c.Before == TBefore::PlayedOutResetAtItsEnd) waveOutReset(device);
            waveOutUnprepareHeader(device, &header, sizeof header);
            if (!first) throw std::runtime_error("the tone was not heard");
            if (i > 0) heard.push_back(recorder.TimeOf(*first) - t0);
        }
        Report(c.What, c.Key, heard);
    }
    waveOutClose(device);
}

// --- the program, monitoring the clipboard

HWND FindClipboardBox(DWORD limitMs) {
    const double giveUp = Now() + limitMs;
    for (;;) {
        if (const HWND box = clipboard_box::Find()) return box;
        if (Now() > giveUp) throw std::runtime_error("the program's \"Clipboard\" check box did not appear");
        Sleep(50);
    }
}

class TClipboardOwner {
public:
    TClipboardOwner()
        : FWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {
        if (!FWindow) throw std::runtime_error("cannot create a clipboard owner window");
    }
    ~TClipboardOwner() { DestroyWindow(FWindow); }
    TClipboardOwner(const TClipboardOwner&) = delete;
    TClipboardOwner& operator=(const TClipboardOwner&) = delete;

    // Replaces the clipboard's content (none when `text` is null); returns the time it was opened.
    double Put(const std::wstring* text) {
        const double giveUp = Now() + 10000;
        while (!OpenClipboard(FWindow)) {  // the program may hold it for a moment while pasting
            if (Now() > giveUp) throw std::runtime_error("the clipboard stays busy");
            Sleep(1);
        }
        const double opened = Now();
        EmptyClipboard();
        if (text) {
            const std::size_t bytes = (text->size() + 1) * sizeof(wchar_t);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
            if (memory) {
                std::memcpy(GlobalLock(memory), text->c_str(), bytes);
                GlobalUnlock(memory);
                if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
            }
        }
        CloseClipboard();
        return opened;
    }

private:
    HWND FWindow;
};

void RunClipboard(const TSettings& settings) {
    TMonitorRecorder recorder(L"Monitor", SampleRate);
    TClipboardOwner clipboard;
    const HWND box = FindClipboardBox(120000);
    if (!recorder.WaitQuiet(QuietBeforeRunMs, settings.Threshold, 60000))
        throw std::runtime_error("the program's greeting never ended");
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        clipboard.Put(nullptr);  // switching on reads the clipboard at once: nothing to say then
        SendMessageW(box, BM_CLICK, 0, 0);
        const double giveUp = Now() + 20000;
        while (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED)
            if (Now() > giveUp) throw std::runtime_error("\"Clipboard\" could not be checked");
    }
    for (const TDevice device : {TDevice::Warm, TDevice::Cold}) {
        std::vector<double> heard;
        for (int i = 0; i <= settings.Runs; ++i) {
            if (device == TDevice::Cold) WaitForTheDeviceGivenBack();
            if (!recorder.WaitQuiet(QuietBeforeRunMs, settings.Threshold, 60000))
                throw std::runtime_error("the program never fell quiet");
            const std::size_t mark = recorder.Mark();
            const double t0 = clipboard.Put(&settings.Sentence);
            const auto first = recorder.FirstLoud(mark, settings.Threshold);
            if (!first) throw std::runtime_error("nothing was heard after the clipboard changed");
            if (i > 0) heard.push_back(recorder.TimeOf(*first) - t0);  // the first warms the program's paths up
        }
        if (device == TDevice::Warm)
            Report("clipboard change -> first audible, device open", "clipboard", heard);
        else
            Report("clipboard change -> first audible, device given back", "clipboard_cold", heard);
    }
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 5) {
        std::fprintf(stderr, "usage: heard_bench <runs> <threshold> host|device|clipboard <sentence>\n");
        return 2;
    }
    const TSettings settings{std::max(1, _wtoi(argv[1])), std::max(1, _wtoi(argv[2])), argv[4]};
    const std::wstring mode = argv[3];
    LocalFree(argv);
    try {
        if (mode == L"host")
            RunHost(settings);
        else if (mode == L"device")
            RunDevice(settings);
        else
            RunClipboard(settings);
        return 0;
    } catch (const std::exception& e) {
        std::printf("heard_bench: %s\n", e.what());
        return 1;
    }
}
