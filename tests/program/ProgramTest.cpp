// The built program with the real speech engine, as another process: it opens, greets aloud,
// ends with exit code 0 by every way of closing, and fails cleanly without the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HeardAgainstWritten.h"
#include "HeardGreeting.h"
#include "KeyInput.h"
#include "MonitorRecorder.h"
#include "ProgramProcess.h"

namespace {

using namespace program_test;
using testing_support::PressKeys;
using testing_support::PumpUntil;

// Asks again on each pass, because the system may refuse or delay a change of foreground window.
// False when the window is still not in front as the wait runs out.
bool BringToFront(HWND window) {
    return PumpUntil([&] {
        SetForegroundWindow(window);
        return GetForegroundWindow() == window;
    });
}

TEST(ProgramTest, OpensWithItsCaptionAndGreetsAloud) {
    TMonitorRecorder recorder;
    // The recorder runs before the program starts, so the first word of the greeting cannot be
    // missed.
    ASSERT_TRUE(recorder.Start()) << "no recording device for the null sink's monitor";
    ASSERT_TRUE(PumpUntil([&] { return recorder.Poll() > 0; })) << "recording never started";
    // Used only in the failure message below, to tell a silent program from a noisy sink.
    const int quiet = recorder.Peak();
    // Keep polls first, so buffers already finished are left out of the kept samples.
    recorder.Keep();

    TProgram program;
    ASSERT_TRUE(program.Started());
    HWND window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), "Lirrato 1.0");
    EXPECT_FALSE(IsZoomed(window));
    for (const char* caption : {"&Open", "&Clear", "&Speak", "&Pause", "S&top", "Clipboard", "E&xit"})
        EXPECT_NE(FindChild(window, caption), nullptr) << caption;
    // Peak polls on each try, which also hands finished buffers back to the device; without that
    // the recording would run dry.
    EXPECT_TRUE(PumpUntil([&] { return recorder.Peak() > 1000; }))
        << "the greeting was not heard; loudest sample " << recorder.Peak() << ", before the start " << quiet;
    // Quiet means at least 8000 samples in a row below 64 in size, which at 16000 samples a second
    // is half a second.
    EXPECT_TRUE(PumpUntil([&] { return SoundedThenQuiet(recorder.Kept()); })) << "the greeting did not end";
    const std::vector<std::int16_t> recorded = recorder.Kept();

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);

    // Heard whole, from its first word: what the engine writes for it, found in the recording.
    const std::vector<std::int16_t> written = WrittenGreeting();
    // Empty when the test's own engine did not report the expected events in time; there would be
    // nothing to compare.
    ASSERT_FALSE(written.empty()) << "the engine of the test did not speak the greeting";
    const testing_support::THeard heard = testing_support::HeardAgainstWritten(written, recorded);
    // Each of the two checks prints the other's figure, so one failure shows both.
    EXPECT_GE(heard.Fraction, 0.95) << "correlation " << heard.Correlation;
    EXPECT_GE(heard.Correlation, 0.9) << "heard " << heard.Fraction;
}

struct WayOfClosing {
    const char* Name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*Close)(HWND window);  // false when the way could not be taken
};

class ClosingProgramTest : public testing::TestWithParam<WayOfClosing> {};

TEST_P(ClosingProgramTest, EndsWithExitCodeZero) {
    TProgram program;
    HWND window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(GetParam().Close(window));
    // Close only sets the closing off. ExitCode waits for the process and gives -1 if it is still
    // running at the limit, so a hang fails here too.
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, ClosingProgramTest,
    testing::Values(
        WayOfClosing{"CloseBox", [](HWND w) { return PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE; }},
        WayOfClosing{"CloseMessage", [](HWND w) { return PostMessageA(w, WM_CLOSE, 0, 0) != FALSE; }},
        WayOfClosing{"ExitButton",
                     [](HWND w) {
                         HWND exit = FindChild(w, "E&xit");
                         if (!exit) return false;
                         // Posted straight to the button, so neither the real mouse nor the
                         // foreground window matters. The point must lie inside the button for the
                         // release to count as a click.
                         PostMessageA(exit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
                         PostMessageA(exit, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
                         return true;
                     }},
        WayOfClosing{"AltF4",
                     [](HWND w) {
                         // Keystrokes go to the window in front, so the case gives up rather than
                         // type into another one.
                         if (!BringToFront(w)) return false;
                         PressKeys({VK_MENU, VK_F4});
                         return true;
                     }},
        WayOfClosing{"AltX",
                     [](HWND w) {
                         if (!BringToFront(w)) return false;
                         PressKeys({VK_MENU, 'X'});
                         return true;
                     }}),
    [](const testing::TestParamInfo<WayOfClosing>& info) { return std::string(info.param.Name); });

TEST(ProgramTest, StartedMaximizedOpensMaximized) {
    TProgram program(SW_SHOWMAXIMIZED);
    HWND window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    // MainWindow returns as soon as the window is visible, so the maximized state is waited for.
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(window) != FALSE; }));
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST(ProgramTest, TwoInstancesRunSideBySide) {
    TProgram first, second;
    HWND one = first.MainWindow(), two = second.MainWindow();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    PostMessageA(one, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.ExitCode(), 0);
    // Checked only after the first process has ended, to show that its end leaves the other
    // running.
    EXPECT_TRUE(second.Running());
    EXPECT_TRUE(IsWindowVisible(two));
    PostMessageA(two, WM_CLOSE, 0, 0);
    EXPECT_EQ(second.ExitCode(), 0);
}

// Takes the engine's registration away for one test and always puts it back.
class EngineUnregistered {
public:
    EngineUnregistered() { FDone = RunAndWait(Command("/u")) == 0; }
    // Runs even if unregistering failed, so later tests find the engine registered.
    ~EngineUnregistered() { RunAndWait(Command("")); }
    bool Done() const { return FDone; }

private:
    static std::string Command(const std::string& option) {
        // /s keeps regsvr32 from showing a message box, which would hold up RunAndWait.
        return "regsvr32.exe /s " + option + " \"" + WindowsPath(LIRRATO_ENGINE) + "\"";
    }
    bool FDone = false;
};

TEST(ProgramTest, WithoutTheEngineStartUpFailsWithTheApplicationErrorBox) {
    // Declared before the program, so it is destroyed after it: the engine is registered again
    // only once the program is gone.
    EngineUnregistered unregistered;
    ASSERT_TRUE(unregistered.Done());
    TProgram program;
    ASSERT_TRUE(program.Started());
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = FindProcessWindow(program.Id(), "#32770", "Application Error")); }));
    char text[2048] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    const std::string message = text;
    EXPECT_EQ(message.rfind("Exception EOleError in module Lirrato.exe at ", 0), 0u) << message;
    // The first line must end in a period and a second must follow: with the break at index 60,
    // character 59 is '.' and the text has at least 62 characters.
    const size_t lineBreak = message.find('\n');
    ASSERT_NE(lineBreak, std::string::npos) << message;
    EXPECT_EQ(message[lineBreak - 1], '.');
    EXPECT_GT(message.size(), lineBreak + 1) << "no message on the second line";
    EXPECT_EQ(message.back(), '.') << message;
    // The search does not ask for visibility, so a hidden main window would be found as well.
    EXPECT_EQ(FindProcessWindow(program.Id(), "LirratoForm"), nullptr);

    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // 1 is the program's own exit code here: a timeout would give -1.
    EXPECT_EQ(program.ExitCode(), 1);
}

}  // namespace
