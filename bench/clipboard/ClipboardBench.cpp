// Clipboard monitoring figures:
//  - copy -> first audio: the program's main window hosted here with the speech engine
//    registered in the prefix; another thread copies and closes the clipboard, and the clock
//    stops at the engine's first waveOutWrite (its import is redirected to a timing wrapper).
//    Median over the runs, for a sentence and for a long text (1,000,000 characters by default)
//    in paragraphs of a given length (1,000 by default; 0 makes it one paragraph).
//  - the paste alone: WM_PASTE into the window's editor, for growing texts in one paragraph and
//    in paragraphs, since the editor's line layout is what grows with the text.
//  - idle CPU: the same window monitoring, with no copies for 60 s.
// Usage: clipboard_bench <runs> [long text size] [paragraph length]
#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../MainWindow.h"
#include "SoundServer.h"

namespace {

double Now() {
    static const double msPerTick = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1000.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * msPerTick;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps until `done` or the limit; the program's message loop does the same.
template <class F>
bool PumpUntil(F done, double limitMs) {
    const double giveUp = Now() + limitMs;
    while (!done()) {
        if (Now() > giveUp) return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

// --- the engine's first write, timed

using WaveOutWriteFn = MMRESULT(WINAPI*)(HWAVEOUT, LPWAVEHDR, UINT);
WaveOutWriteFn GWaveOutWrite = nullptr;
std::atomic<bool> GArmed{false};
std::atomic<double> GFirstWrite{0};

MMRESULT WINAPI TimedWaveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
    if (GArmed.exchange(false)) GFirstWrite = Now();
    return GWaveOutWrite(device, header, size);
}

// The steps of one reading of the clipboard on the window's thread: the notification, the
// editor's paste, and the device reset of the nested stop (none while the device is closed);
// after them come reading the editor's text and SpeakText. Zero: not seen.
struct TSteps {
    double Notified = 0, PasteStart = 0, PasteEnd = 0, ResetStart = 0, ResetEnd = 0;
};
TSteps GSteps;
DWORD GWindowThread = 0;

using WaveOutResetFn = MMRESULT(WINAPI*)(HWAVEOUT);
WaveOutResetFn GWaveOutReset = nullptr;

MMRESULT WINAPI TimedWaveOutReset(HWAVEOUT device) {
    const double start = Now();
    const MMRESULT rc = GWaveOutReset(device);
    if (GetCurrentThreadId() == GWindowThread && GSteps.PasteEnd != 0 && GSteps.ResetStart == 0) {
        GSteps.ResetStart = start;
        GSteps.ResetEnd = Now();
    }
    return rc;
}

WNDPROC GMemoProc = nullptr;

LRESULT CALLBACK TimedMemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PASTE || GSteps.Notified == 0) return CallWindowProcW(GMemoProc, window, message, wParam, lParam);
    GSteps.PasteStart = Now();
    const LRESULT result = CallWindowProcW(GMemoProc, window, message, wParam, lParam);
    GSteps.PasteEnd = Now();
    return result;
}

LRESULT CALLBACK NoteNotification(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_DRAWCLIPBOARD && GSteps.Notified == 0) GSteps.Notified = Now();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Points `module`'s import of `dll`!`name` at `replacement`; the old target, or null.
void* RedirectImport(HMODULE module, const char* dll, const char* name, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        if (_stricmp(reinterpret_cast<char*>(base + d->Name), dll) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), name) != 0) continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            void* previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
            return previous;
        }
    }
    return nullptr;
}

// --- copies; the time CloseClipboard was called

double PutOnClipboard(const std::string& text) {
    while (!OpenClipboard(nullptr)) Sleep(1);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    const double closing = Now();
    CloseClipboard();
    return closing;
}

double CopyFromAnotherThread(const std::string& text) {
    double closing = 0;
    std::atomic<bool> copied{false};
    std::thread copier([&] {
        closing = PutOnClipboard(text);
        copied = true;
    });
    // The copier's notification comes to this thread's window: keep pumping meanwhile.
    PumpUntil([&] { return copied.load(); }, 60000);
    copier.join();
    return closing;
}

void Report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-62s no measurement\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)]; };
    std::printf("  %-62s median %8.1f ms  p10..p90 %7.1f .. %7.1f  min..max %7.1f .. %7.1f  (n=%zu)\n", what,
                at(0.5), at(0.1), at(0.9), v.front(), v.back(), v.size());
    std::fflush(stdout);
}

double OwnCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](FILETIME t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// The window monitoring with no copies for 60 s, its messages handled as the program's loop
// does. Measured in this process: under Wine GetProcessTimes of another process answers
// with the caller's own times.
void MeasureIdleCpu() {
    const double cpu0 = OwnCpuMs(), wall0 = Now();
    for (double left = 60000; left > 0; left = wall0 + 60000 - Now()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
        Pump();
    }
    const double cpu = OwnCpuMs() - cpu0, wall = Now() - wall0;
    std::printf("  %-44s %8.1f ms CPU in %.1f s (%.3f %%)\n", "idle while monitoring", cpu, wall / 1000,
                100.0 * cpu / wall);
}

// Prose of `size` characters; a line break after about every `paragraph` characters (0: none).
std::string Prose(size_t size, size_t paragraph) {
    const std::string sentence = "The quick brown fox jumps over the lazy sleeping dog. ";
    std::string text;
    size_t sinceBreak = 0;
    while (text.size() < size) {
        text += sentence;
        sinceBreak += sentence.size();
        if (paragraph && sinceBreak >= paragraph) {
            text.back() = '\r';
            text += '\n';
            sinceBreak = 0;
        }
    }
    text.resize(size);
    return text;
}

// WM_PASTE into the editor alone, monitoring off, a few times per size: median [min .. max];
// stops growing a shape once a paste passes 5 s.
void MeasurePaste(TformMain& form, size_t paragraph) {
    constexpr int KRepeats = 3;
    for (size_t size = 1000; size <= 1000000; size *= 4) {
        PutOnClipboard(Prose(size, paragraph));
        std::vector<double> took;
        for (int i = 0; i < KRepeats; ++i) {
            form.memoContent->SetText(L"");
            const double start = Now();
            SendMessageA(form.memoContent->Handle(), WM_PASTE, 0, 0);
            took.push_back(Now() - start);
        }
        std::sort(took.begin(), took.end());
        std::printf("  paste alone, %7zu chars, %-22s %9.1f ms  [%9.1f .. %9.1f]  (n=%d)\n", size,
                    paragraph ? ("paragraphs of " + std::to_string(paragraph)).c_str() : "one paragraph",
                    took[KRepeats / 2], took.front(), took.back(), KRepeats);
        std::fflush(stdout);
        if (took.front() > 5000) break;
    }
    form.memoContent->SetText(L"");
}

void MeasureCopyToFirstWrite(int runs, size_t longSize, size_t paragraph) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) throw std::runtime_error("COM");
    {
        auto application = NewApplication();
        TformMain* form = &OpenMainForm(*application);
        HMODULE engine = GetModuleHandleA("LirratoSpeech.dll");
        if (!engine) throw std::runtime_error("the engine is not loaded in this process (not registered?)");
        GWaveOutWrite = reinterpret_cast<WaveOutWriteFn>(
            RedirectImport(engine, "winmm.dll", "waveOutWrite", reinterpret_cast<void*>(&TimedWaveOutWrite)));
        if (!GWaveOutWrite) throw std::runtime_error("the engine imports no waveOutWrite");
        GWaveOutReset = reinterpret_cast<WaveOutResetFn>(
            RedirectImport(engine, "winmm.dll", "waveOutReset", reinterpret_cast<void*>(&TimedWaveOutReset)));
        if (!GWaveOutReset) throw std::runtime_error("the engine imports no waveOutReset");
        GWindowThread = GetCurrentThreadId();
        GMemoProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(form->memoContent->Handle(), GWLP_WNDPROC,
                                                                reinterpret_cast<LONG_PTR>(&TimedMemoProc)));
        const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, NoteNotification, nullptr, GWindowThread);
        PumpUntil([&] { return form->tts->SpeakingFlag() == 0; }, 60000);  // the greeting
        MeasurePaste(*form, 0);
        MeasurePaste(*form, 1000);
        form->actClipboard->Execute();  // monitoring on

        const std::string sentence = "The quick brown fox jumps over the lazy sleeping dog.";
        const std::string longText = Prose(longSize, paragraph);
        const std::string longName = "copy -> first waveOutWrite, " + std::to_string(longSize) + " chars" +
                                     (paragraph ? " in paragraphs of " + std::to_string(paragraph) : "");
        // The engine gives its audio device back after 2 s of silence: a copy after that waits
        // for the device to be opened again.
        // A copy mostly comes after the speech before has played to its end, not after a stop.
        struct TKind {
            const char* Name;
            const std::string* Text;
            bool DeviceGivenBack, PlayedOut;
        } kinds[] = {{"copy -> first waveOutWrite, a sentence, device open", &sentence, false, false},
                     {"the same, the sentence before played to its end", &sentence, false, true},
                     {"the same, device given back first (opened again)", &sentence, true, false},
                     {longName.c_str(), &longText, false, false}};
        for (const TKind& kind : kinds) {
            std::vector<double> figures, notified, beforePaste, paste, afterPaste, stop, speak;
            for (int i = 0; i <= runs; ++i) {
                if (!kind.PlayedOut) form->tts->StopSpeech();
                PumpUntil([&] { return form->tts->SpeakingFlag() == 0; }, 60000);
                if (kind.PlayedOut) PumpUntil([] { return false; }, 400);
                if (kind.DeviceGivenBack) PumpUntil([] { return !testing_support::SinkHasAStream(); }, 60000);
                GSteps = {};
                GFirstWrite = 0;
                GArmed = true;
                const double closing = CopyFromAnotherThread(*kind.Text);
                if (!PumpUntil([] { return GFirstWrite != 0; }, 120000)) {
                    std::printf("  run %d: no audio written\n", i);
                    continue;
                }
                if (i > 0) {  // the first warms up
                    figures.push_back(GFirstWrite - closing);
                    const TSteps& t = GSteps;
                    if (t.Notified != 0 && t.PasteEnd != 0) {
                        // With the device closed there is no reset: the stop is in the steps around.
                        const double resetStart = t.ResetStart != 0 ? t.ResetStart : t.PasteEnd;
                        const double stopped = t.ResetEnd != 0 ? t.ResetEnd : t.PasteEnd;
                        notified.push_back(t.Notified - closing);
                        beforePaste.push_back(t.PasteStart - t.Notified);
                        paste.push_back(t.PasteEnd - t.PasteStart);
                        afterPaste.push_back(resetStart - t.PasteEnd);
                        stop.push_back(stopped - resetStart);
                        speak.push_back(GFirstWrite - stopped);
                    }
                }
                if (form->memoContent->Text().size() != kind.Text->size())
                    std::printf("  run %d: the editor holds %zu of %zu chars\n", i, form->memoContent->Text().size(),
                                kind.Text->size());
            }
            Report(kind.Name, figures);
            Report("   of which: copy closed -> notification on the window", notified);
            Report("             notification -> paste (marks looked at, editor emptied)", beforePaste);
            Report("             the editor's paste", paste);
            Report("             paste -> the nested stop's device reset", afterPaste);
            Report("             the device reset (none with the device closed)", stop);
            Report("             then the text read, SpeakText, first waveOutWrite", speak);
        }
        UnhookWindowsHookEx(hook);
        form->tts->StopSpeech();
        PumpUntil([&] { return form->tts->SpeakingFlag() == 0; }, 60000);
        PumpUntil([] { return !testing_support::SinkHasAStream(); }, 60000);  // idle: the device given back
        MeasureIdleCpu();
    }
    CoUninitialize();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: clipboard_bench <runs> [long text size] [paragraph length]\n");
        return 2;
    }
    try {
        std::printf("Clipboard monitoring, %d runs:\n", std::max(1, std::atoi(argv[1])));
        const size_t longSize = argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
        const size_t paragraph = argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 1000;
        MeasureCopyToFirstWrite(std::max(1, std::atoi(argv[1])), longSize, paragraph);
        return 0;
    } catch (const std::exception& e) {
        std::printf("clipboard_bench: %s\n", e.what());
        return 1;
    }
}
