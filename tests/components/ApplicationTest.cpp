// The application object: error boxes, minimize and restore, the launcher's show command and
// the main window's close.
#include "MessageBoxWatcher.h"
#include "TestForm.h"

namespace {

using testing_support::MessageBoxWatcher;
using testing_support::PumpUntil;

// By byte value the period is 0x2E: ")" (0x29) and "!" (0x21) lie below it and get nothing, while
// "/" (0x2F) and "5" (0x35) lie above it and get one. The byte 0xE9 must count as unsigned, since
// as a negative char it would sort below. An empty message stays empty.
TEST(ErrorBox, PeriodIsAddedWhenTheLastCharacterSortsAfterPeriod) {
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {
        {"abc", "abc."}, {"abc.", "abc."}, {"abc)", "abc)"}, {"", ""}, {"error 5", "error 5."},
        {"done!", "done!"}, {"path/", "path/."}, {"caf\xE9", "caf\xE9."},
    };
    for (const auto& c : cases) EXPECT_EQ(TApplication::ErrorBoxText(c.Message), c.Shown) << c.Message;
}

TEST(StartupFailure, TextNamesKindModuleAddressAndMessage) {
    // The address is padded to the full pointer width. 401A2C has 6 digits, so a 64-bit build
    // needs 16 - 6 = 10 zeros and a 32-bit build 8 - 6 = 2.
    const std::string zeros(sizeof(void*) * 2 - 6, '0');
    EXPECT_EQ(StartupFailureText("EOleSysError", "Lirrato.exe", reinterpret_cast<void*>(0x401A2C), "Class not registered"),
              "Exception EOleSysError in module Lirrato.exe at " + zeros + "401A2C.\nClass not registered.");
}

TEST(StartupFailure, BoxIsShownAndExitCodeIsOne) {
    MessageBoxWatcher watcher("Application Error");
    int code = 0;
    try {
        throw Exception("The engine is not registered");
    } catch (...) {
        // Takes no argument and works from the exception being handled, so it has to be called
        // inside a catch block.
        code = ReportStartupFailure();
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(watcher.Count(), 1u);
    const std::string text = watcher.Texts()[0];
    // rfind with position 0 tests for a prefix. The address that follows varies from build to
    // build, so the text is checked just before and after it.
    EXPECT_EQ(text.rfind("Exception Exception in module components_test.exe at ", 0), 0u) << text;
    EXPECT_NE(text.find(".\nThe engine is not registered."), std::string::npos) << text;
}

class ApplicationTest : public ApplicationFixture {};

TEST_F(ApplicationTest, ErrorInAHandlerShowsTheStandardBoxAndTheProgramGoesOn) {
    TformTest* form = CreateMainForm();
    int runs = 0;
    form->actOpen->OnExecute = [&](TObject*) {
        ++runs;
        throw Exception("Cannot open file x");
    };
    MessageBoxWatcher watcher("Components Test");
    // The second click shows that the first error left the button and its action working.
    for (int click = 0; click < 2; ++click) {
        // A click takes a press and a release, both at a point inside the button.
        SendMessageA(form->btOpen->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(form->btOpen->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(watcher.Texts(), (std::vector<std::string>{"Cannot open file x.", "Cannot open file x."}));
}

TEST_F(ApplicationTest, ErrorInTheCreationHandlerGoesToTheBoxAndTheFormStillExists) {
    MessageBoxWatcher watcher("Components Test");
    std::string description = KTestDescription;
    // 21 is the length of "OnCreate = FormCreate", so exactly that assignment is swapped for a
    // handler that throws.
    description.replace(description.find("OnCreate = FormCreate"), 21, "OnCreate = FailingHandler");
    // The constructor itself does not throw: the handler's error ends in the box and the form
    // keeps its window.
    auto* form = new TformTest(FApplication.get(), description);
    EXPECT_EQ(watcher.Texts(), std::vector<std::string>{"Greeting failed."});
    EXPECT_TRUE(form->HandleAllocated());
}

// The count in form->Minimized is the real subject: three requests to minimize, by different
// routes, must raise the event once.
TEST_F(ApplicationTest, MinimizeHidesTheMainWindowRaisesOnMinimizeOnceAndRestoreBringsItBack) {
    TformTest* form = CreateMainForm();
    FApplication->ShowMainForm();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }));

    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the main window's minimize box
    EXPECT_TRUE(FApplication->Minimized());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(form->Handle()); }));
    EXPECT_EQ(form->Minimized, 1);

    FApplication->Minimize();  // already minimized: nothing
    // The application window's own minimize command is ignored as well while the program is
    // already minimized.
    SendMessageA(FApplication->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(form->Minimized, 1);

    FApplication->Restore();
    EXPECT_FALSE(FApplication->Minimized());
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }));
    EXPECT_TRUE(IsWindowVisible(FApplication->Handle()));
}

TEST_F(ApplicationTest, MainWindowIsOwnedByTheApplicationWindow) {
    TformTest* form = CreateMainForm();
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), FApplication->Handle());
    EXPECT_EQ(WindowText(FApplication->Handle()), "Components Test");
    EXPECT_FALSE(IsWindowVisible(form->Handle()));  // created hidden
}

// The minimized row differs in kind: the main window stays hidden, the application counts as
// minimized, and OnMinimize is raised once as if the user had minimized it.
TEST_F(ApplicationTest, ShowCommandOfTheLauncherIsHonoured) {
    const struct {
        int Command;
        bool Visible, Zoomed, AppMinimized;
        int MinimizeEvents;
    } cases[] = {
        {SW_SHOWNORMAL, true, false, false, 0},
        {SW_SHOWMAXIMIZED, true, true, false, 0},
        {SW_SHOWMINNOACTIVE, false, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Command);
        // Gives each row a fresh application. Starting with TearDown keeps the calls paired with
        // the fixture's own SetUp before the loop and TearDown after it.
        TearDown();
        SetUp();
        TformTest* form = CreateMainForm();
        FApplication->SetShowCommand(c.Command);
        FApplication->ShowMainForm();
        // Showing may need messages to be processed first; a row that expects a hidden window has
        // no such change to wait for.
        if (c.Visible) {
            EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }));
        }
        EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.Visible);
        EXPECT_EQ(IsZoomed(form->Handle()) != FALSE, c.Zoomed);
        EXPECT_EQ(FApplication->Minimized(), c.AppMinimized);
        EXPECT_EQ(form->Minimized, c.MinimizeEvents);
    }
}

TEST_F(ApplicationTest, ClosingTheMainWindowCallsOnCloseAndTerminates) {
    TformTest* form = CreateMainForm();
    FApplication->ShowMainForm();
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->Closed, 1);
    EXPECT_TRUE(FApplication->Terminated());
    MSG quit;
    EXPECT_TRUE(PumpUntil([&] { return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE; }));
}

// A throwing OnClose must leave the program as it was: the error is shown, Terminated stays false
// and the window remains visible.
TEST_F(ApplicationTest, ErrorInOnCloseAbandonsTheClose) {
    TformTest* form = CreateMainForm();
    FApplication->ShowMainForm();
    form->FailClose = true;
    MessageBoxWatcher watcher("Components Test");
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(watcher.Texts(), std::vector<std::string>{"Cannot stop."});
    EXPECT_FALSE(FApplication->Terminated());
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(ApplicationTest, FileExitClosesTheMainWindow) {
    TformTest* form = CreateMainForm();
    // Owned by the form, which deletes it. Execute follows the same path as closing the window, so
    // OnClose is counted here too.
    auto* exit = new TFileExit(form);
    EXPECT_TRUE(exit->Execute());
    EXPECT_EQ(form->Closed, 1);
    EXPECT_TRUE(FApplication->Terminated());
}

TEST(ScreenCursors, ProgramCursorReplacesHandPointAndAMissingOneShowsTheArrow) {
    // A monochrome mask of 32 by 32 pixels takes one bit per pixel: 32 * 32 / 8 = 128 bytes.
    const BYTE andMask[128] = {}, xorMask[128] = {};
    HCURSOR own = CreateCursor(GetModuleHandleA(nullptr), 6, 0, 32, 32, andMask, xorMask);
    ASSERT_NE(own, nullptr);
    Screen->SetCursor(crHandPoint, own);
    EXPECT_EQ(Screen->Cursor(crHandPoint), own);
    // Setting null takes the program's cursor away, and the lookup then falls back to the arrow
    // rather than to null.
    Screen->SetCursor(crHandPoint, nullptr);
    EXPECT_EQ(Screen->Cursor(crHandPoint), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(Screen->Cursor(crDefault), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(Screen->Cursor(crIBeam), LoadCursorA(nullptr, IDC_IBEAM));
}

}  // namespace
