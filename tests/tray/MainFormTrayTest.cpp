// The program's main window in the tray: its real description and handlers against the engine
// double, its icon clicked in Wine's real notification area.
#include <gtest/gtest.h>

#include <algorithm>

#include "CoolTrayIcon.h"
#include "MainFormFixture.h"
#include "TrayDriver.h"

namespace {

using namespace tray_test;

// Menu and the mouse steps act on FIcon, which OpenWithIcon sets, so each test calls that first.
class MainFormTrayTest : public MainFormFixture {
protected:
    // Opens the window as the launcher asks and waits for its icon.
    TformMain& OpenWithIcon(int showCommand) {
        // The show command has to be set before OpenMainForm, which shows the window at once.
        App().SetShowCommand(showCommand);
        // Taken before the form exists, so that its icon can be told from those already in the
        // tray.
        const std::vector<HWND> before = TrayIconWindows();
        TformMain& form = OpenMainForm();
        FIcon = WaitForNewTrayIcon(before);
        EXPECT_NE(FIcon, nullptr) << "no icon in the notification area";
        return form;
    }
    // Shown and Hidden are not opposites: with just one of the two windows visible both are false,
    // so waiting for either waits for the whole change.
    bool Shown() {
        return IsWindowVisible(Form().Handle()) && IsWindowVisible(App().Handle()) && !IsIconic(App().Handle());
    }
    bool Hidden() { return !IsWindowVisible(Form().Handle()) && !IsWindowVisible(App().Handle()); }
    // Opens the icon's menu with a real right-button press and chooses item `choose` (-1: none).
    TMenuSeen Menu(int choose) { return RightPress(FIcon, GetCurrentProcessId(), choose); }
    int CallsOf(const std::string& method) {
        const auto calls = Double().Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.Method == method; }));
    }

    HWND FIcon = nullptr;
};

TEST_F(MainFormTrayTest, StartedMinimizedOnlyTheIconShowsAndTheFirstDoubleClickOpensTheWindowNormally) {
    TformMain& form = OpenWithIcon(SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"Quorvel Lirrato"});
    // Two left clicks 60 ms apart, well within the system's default double-click time of 500 ms.
    ASSERT_TRUE(MouseOn(FIcon, "click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_FALSE(IsZoomed(form.Handle()));
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
}

TEST_F(MainFormTrayTest, MenuShowsTheFourCommandsInOrderWithNoDefaultItem) {
    OpenWithIcon(SW_SHOWNORMAL);
    const TMenuSeen seen = Menu(-1);
    ASSERT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Texts, (std::vector<std::string>{"Show", "Monitor Clipboard", "Home Page", "E&xit"}));
    for (UINT state : seen.States) EXPECT_FALSE(state & (MFS_DEFAULT | MFS_DISABLED | MFS_CHECKED));
}

TEST_F(MainFormTrayTest, MinimizingHidesIntoTheTrayWhileSpeechGoesOn) {
    TformMain& form = OpenWithIcon(SW_SHOWNORMAL);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    // SC_MINIMIZE can reach either window, and both must end with the two windows hidden. Each
    // pass leaves the window shown, ready for the next.
    const struct {
        const char* Route;
        HWND Target;
    } routes[] = {{"minimize box or window menu", form.Handle()}, {"taskbar button", App().Handle()}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.Route);
        Double().SetSpeakingFlag(1);
        Double().FireSpeakingStarted();
        // Cleared last, so that the counts below hold only what minimizing causes.
        Double().ClearCalls();
        SendMessageA(route.Target, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
        EXPECT_EQ(CallsOf("StopSpeech") + CallsOf("PauseAudio"), 0);
        EXPECT_TRUE(form.actStop->Enabled());
        Menu(0);  // Show
        ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    }
}

TEST_F(MainFormTrayTest, MonitorClipboardFromTheMenuSwitchesTheCheckBoxToo) {
    TformMain& form = OpenWithIcon(SW_SHOWMINNOACTIVE);
    // The first choice turns monitoring on, the second off again.
    for (bool on : {true, false}) {
        Menu(1);
        ASSERT_TRUE(PumpUntil([&] { return form.actClipboard->Checked() == on; }));
        // Asks the Windows control itself, since the action's state alone would not show that the
        // box followed.
        EXPECT_EQ(SendMessageA(form.cbClipboard->Handle(), BM_GETCHECK, 0, 0), on ? BST_CHECKED : BST_UNCHECKED);
        // Opens the menu again and closes it with Escape. If no menu was seen, States is empty and
        // at(1) throws instead of reading past the end.
        EXPECT_EQ((Menu(-1).States.at(1) & MFS_CHECKED) != 0, on);
        EXPECT_TRUE(Hidden());
    }
}

TEST_F(MainFormTrayTest, HomePageFromTheMenuWhileHiddenLeavesTheWindowHidden) {
    TformMain& form = OpenWithIcon(SW_SHOWMINNOACTIVE);
    // The shell opens the address as it would a web page: here a script that leaves a mark.
    const std::string taken = testing_support::NewRunFile();
    ASSERT_FALSE(taken.empty());
    const std::string mark = testing_support::WindowsName(taken);
    // Both other names build on the unique one: for x.tmp the script is x.tmp.bat, and running it
    // creates x.tmp.txt.
    const std::string script = mark + ".bat";
    HANDLE file = CreateFileA(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string body = "echo opened> " + mark + ".txt\r\n";
    DWORD written = 0;
    WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    // The file was opened without sharing, so it must be closed before the shell can run it.
    CloseHandle(file);
    form.actHomePage->SetURL(script);

    Menu(2);
    EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((mark + ".txt").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(Hidden());
    DeleteFileA(script.c_str());
    DeleteFileA((mark + ".txt").c_str());
    DeleteFileA(mark.c_str());
}

TEST_F(MainFormTrayTest, ExitFromTheMenuWhileHiddenEndsWithoutShowingTheWindow) {
    TformMain& form = OpenWithIcon(SW_SHOWNORMAL);
    SendMessageA(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    {
        // The log starts once the window is hidden, so the opening show is not counted, and its
        // scope ends while the window still exists.
        TMessageLog messages(form.Handle());
        Menu(3);
        ASSERT_TRUE(PumpUntil([&] { return App().Terminated(); }));
        EXPECT_FALSE(messages.EverShown());
    }
    EXPECT_EQ(CallsOf("StopSpeech"), 1);  // the close handler ran
    // Done here rather than left to TearDown, so that the test can still watch the icon go.
    DestroyApplication();
    EXPECT_TRUE(PumpUntil([&] { return !TrayIconExists(FIcon); }));
}

}  // namespace
