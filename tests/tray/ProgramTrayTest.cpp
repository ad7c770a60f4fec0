// The built program with the real engine, seen from another process: its icon in Wine's
// notification area from start to end, also when started straight into the tray.
#include <gtest/gtest.h>

#include "MonitorRecorder.h"
#include "ProgramProcess.h"
#include "TrayDriver.h"

namespace {

using namespace program_test;
using namespace tray_test;

// The main window or the application window (the taskbar button) of the process is visible.
bool OnScreen(DWORD processId) {
    return !FindWindows("LirratoForm", processId, true).empty() ||
           !FindWindows("LirratoApplication", processId, true).empty();
}

// Started minimized without activation: only the icon, the greeting heard all the same; the
// icon stays until the program ends and goes with it.
TEST(ProgramTrayTest, StartedMinimizedOnlyTheIconShowsTheGreetingIsHeardAndTheIconGoesAtTheEnd) {
    TMonitorRecorder recorder;
    ASSERT_TRUE(recorder.Start()) << "no recording device for the null sink's monitor";
    ASSERT_TRUE(PumpUntil([&] { return recorder.Poll() > 0; }));
    const std::vector<HWND> before = TrayIconWindows();

    TProgram program(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(program.Started());
    HWND icon = WaitForNewTrayIcon(before);
    ASSERT_NE(icon, nullptr) << "no icon in the notification area";
    EXPECT_TRUE(PumpUntil([&] { return recorder.Peak() > 1000; })) << "the greeting was not heard";
    EXPECT_FALSE(OnScreen(program.Id()));
    EXPECT_TRUE(TrayIconExists(icon));

    HWND hidden = FindProcessWindow(program.Id(), "LirratoForm");
    ASSERT_NE(hidden, nullptr);
    PostMessageA(hidden, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !TrayIconExists(icon); })) << "the icon outlived the program";
}

TEST(ProgramTrayTest, IconIsPresentWhileTheWindowIsOpenAndGoesWhenItCloses) {
    const std::vector<HWND> before = TrayIconWindows();
    TProgram program;
    ASSERT_TRUE(program.Started());
    HWND window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    HWND icon = WaitForNewTrayIcon(before);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));

    PostMessageA(window, WM_CLOSE, 0, 0);  // the close box ends the program, never hides it
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !TrayIconExists(icon); }));
}

}  // namespace
