// The program with the real engine, left running through thousands of speech commands and
// clipboard changes: afterwards it holds no more handles, windows or memory than after
// start-up (within a small margin) and still speaks. Bounded by counts, not by time. One phase
// leaves the program silent past the moment the engine gives the audio device back, so the
// device is closed and opened again each time.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ClipboardPut.h"
#include "MonitorRecorder.h"
#include "ProcessCounts.h"
#include "ProgramProcess.h"
#include "SoundServer.h"

namespace {

using namespace program_test;
using testing_support::PumpUntil;

constexpr int SpeechCycles = 2000;
constexpr int ClipboardChanges = 2000;
constexpr int DeviceReopenings = 10;
// Growth allowed between the counts after start-up and at the end.
constexpr DWORD HandleMargin = 16;
constexpr DWORD GuiObjectMargin = 8;
constexpr int WindowMargin = 2;
constexpr SIZE_T PrivateMemoryMargin = 6 * 1024 * 1024;

struct TCounts {
    DWORD Handles = 0;
    DWORD GdiObjects = 0;  // GetGuiResources: counted on Windows; Wine 8 answers 0
    DWORD UserObjects = 0;
    int Windows = 0;  // the USER objects that Wine lets another process count
    SIZE_T PrivateBytes = 0;
    bool GuiObjectsCounted() const { return GdiObjects > 0 || UserObjects > 0; }
};

TCounts Measure(HANDLE process, DWORD processId) {
    const testing_support::TProcessCounts listed = testing_support::CountsOf(processId);
    EXPECT_TRUE(listed.Listed) << "the program is not in the process list";
    TCounts counts;
    counts.Handles = listed.Handles;
    counts.PrivateBytes = listed.PrivateBytes;
    counts.Windows = listed.Windows;
    EXPECT_GT(counts.Handles, 0u) << "no handle count to compare";
    EXPECT_GT(counts.PrivateBytes, 0u) << "no memory figure to compare";
    counts.GdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    counts.UserObjects = GetGuiResources(process, GR_USEROBJECTS);
    return counts;
}

std::string Describe(const TCounts& c) {
    const std::string gui = c.GuiObjectsCounted() ? "GDI " + std::to_string(c.GdiObjects) + ", USER " +
                                                        std::to_string(c.UserObjects)
                                                  : "GDI and USER not measured (0 from the system)";
    return "handles " + std::to_string(c.Handles) + ", " + gui + ", windows " + std::to_string(c.Windows) +
           ", private " + std::to_string(c.PrivateBytes / 1024) + " KB";
}

BOOL CALLBACK FindEditorIn(HWND window, LPARAM data) {
    if (ClassOf(window) != "Edit") return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
}

HWND FindEditor(HWND form) {
    HWND found = nullptr;
    EnumChildWindows(form, FindEditorIn, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string EditorText(HWND editor) {
    char text[256] = {};
    SendMessageA(editor, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void Click(HWND control) {
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

bool Enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

class SoakTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FProgram.Started());
        FForm = FProgram.MainWindow();
        ASSERT_NE(FForm, nullptr);
        FSpeak = FindChild(FForm, "&Speak");
        FPause = FindChild(FForm, "&Pause");
        FStop = FindChild(FForm, "S&top");
        FClipboard = FindChild(FForm, "Clipboard");
        FEditor = FindEditor(FForm);
        ASSERT_TRUE(FSpeak && FPause && FStop && FClipboard && FEditor);
        FProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, FProgram.Id());
        ASSERT_NE(FProcess, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Enabled(FSpeak); }, 60000)) << "the greeting never ended";
    }
    void TearDown() override {
        if (FProcess) CloseHandle(FProcess);
        if (FForm) PostMessageA(FForm, WM_CLOSE, 0, 0);
        EXPECT_EQ(FProgram.ExitCode(), 0);
    }

    // Speak, Pause, Resume, Stop, each once the program allows it; false if it got stuck.
    bool SpeechCycle() {
        Click(FSpeak);
        if (!PumpUntil([&] { return Enabled(FPause); })) return false;  // speaking started
        Click(FPause);
        if (!PumpUntil([&] { return TextOf(FPause) == "&Resume"; })) return false;
        Click(FPause);
        if (!PumpUntil([&] { return TextOf(FPause) == "&Pause"; })) return false;
        Click(FStop);
        return PumpUntil([&] { return Enabled(FSpeak) && !Enabled(FStop); });
    }

    // A new text on the clipboard, read into the editor by the program.
    bool ClipboardChange(int n) {
        const std::string text = "Copied text number " + std::to_string(n) + ".";
        return testing_support::PutTextOnClipboard(text) && PumpUntil([&] { return EditorText(FEditor) == text; });
    }

    // Speak, and once speech is done, wait until the engine has given the device back.
    bool SpeakAfterTheDeviceWasGivenBack() {
        Click(FSpeak);
        return PumpUntil([&] { return Enabled(FStop); }) && PumpUntil([&] { return Enabled(FSpeak); }, 60000) &&
               PumpUntil([] { return !testing_support::SinkHasAStream(); }, 60000);
    }

    // Taken with the device given back, so that its buffers are not counted.
    TCounts Counts() {
        EXPECT_TRUE(PumpUntil([] { return !testing_support::SinkHasAStream(); }, 60000)) << "the device is still held";
        return Measure(FProcess, FProgram.Id());
    }

    TProgram FProgram;
    HANDLE FProcess = nullptr;
    HWND FForm = nullptr, FSpeak = nullptr, FPause = nullptr, FStop = nullptr, FClipboard = nullptr,
         FEditor = nullptr;
};

TEST_F(SoakTest, ThousandsOfCommandsAndCopiesLeakNothingAndItStillSpeaks) {
    SendMessageA(FEditor, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("This text is spoken, paused, resumed and stopped again and again."));
    // Once each first: what is made on first use is no leak.
    ASSERT_TRUE(SpeechCycle());
    Click(FClipboard);
    ASSERT_TRUE(ClipboardChange(-1));
    Click(FClipboard);
    ASSERT_TRUE(PumpUntil([&] { return Enabled(FSpeak); }));
    const TCounts before = Counts();

    SendMessageA(FEditor, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("This text is spoken, paused, resumed and stopped again and again."));
    for (int i = 0; i < SpeechCycles; ++i) ASSERT_TRUE(SpeechCycle()) << "cycle " << i;
    const TCounts afterSpeech = Counts();

    SendMessageA(FEditor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Short."));
    for (int i = 0; i < DeviceReopenings; ++i) ASSERT_TRUE(SpeakAfterTheDeviceWasGivenBack()) << "reopening " << i;
    const TCounts afterReopenings = Counts();

    Click(FClipboard);  // monitoring on
    for (int i = 0; i < ClipboardChanges; ++i) ASSERT_TRUE(ClipboardChange(i)) << "change " << i;
    Click(FClipboard);  // and off again, as before the measurement
    ASSERT_TRUE(PumpUntil([&] { return Enabled(FSpeak); }, 60000));
    const TCounts after = Counts();

    std::cout << "after start-up:       " << Describe(before) << "\nafter speech cycles:  " << Describe(afterSpeech)
              << "\nafter reopenings:     " << Describe(afterReopenings) << "\nafter clipboard too:  " << Describe(after)
              << "\n";
    EXPECT_LE(after.Handles, before.Handles + HandleMargin);
    // Closer than the margin: a handle kept by each reopening would pass HandleMargin.
    EXPECT_LE(afterReopenings.Handles, afterSpeech.Handles + DeviceReopenings / 2);
    if (before.GuiObjectsCounted()) {
        EXPECT_LE(after.GdiObjects, before.GdiObjects + GuiObjectMargin);
        EXPECT_LE(after.UserObjects, before.UserObjects + GuiObjectMargin);
    }
    EXPECT_LE(after.Windows, before.Windows + WindowMargin);
    EXPECT_LE(after.PrivateBytes, before.PrivateBytes + PrivateMemoryMargin);

    // And it still speaks: heard on the null sink's monitor.
    TMonitorRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Poll() > 0; }));
    Click(FSpeak);
    EXPECT_TRUE(PumpUntil([&] {
        recorder.Poll();
        return recorder.Peak() > 1000;
    })) << "nothing heard after the soak; loudest sample " << recorder.Peak();
}

}  // namespace
