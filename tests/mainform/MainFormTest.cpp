// The real main window, built from its stored description, against the engine double.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "KeyInput.h"
#include "MainFormFixture.h"
#include "MouseInput.h"
#include "OpenDialogDriver.h"
#include "TempFile.h"
#include "VuviClipBoardSpy.h"

namespace {

using testing_support::PumpUntil;
using testing_support::TypeAndSettle;

// Adds nothing to the fixture; it gives these tests their own suite name beside the parameterised
// ClosingTest, which shares the same base.
class MainFormTest : public MainFormFixture {};

// Windows keeps the WS_HSCROLL and WS_VSCROLL style bits in step with the standard bars, so the
// style tells whether a bar is shown.
bool HasScrollBar(HWND window, DWORD bar) { return (GetWindowLongPtrA(window, GWL_STYLE) & bar) != 0; }

TEST_F(MainFormTest, OpensAsStoredWithTheCommandsOfAnIdleEngine) {
    TformMain& form = OpenMainForm();
    HWND window = form.Handle();
    ASSERT_TRUE(IsWindowVisible(window));
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Lirrato 1.0");
    // The position is that of the outer frame on the screen, while the size is checked on the
    // client area, which does not depend on the width of the borders.
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 192);
    EXPECT_EQ(frame.top, 114);
    EXPECT_EQ(form.ClientWidth(), 500);
    EXPECT_EQ(form.ClientHeight(), 367);
    EXPECT_FALSE(HasScrollBar(window, WS_HSCROLL));
    EXPECT_FALSE(HasScrollBar(window, WS_VSCROLL));

    struct Expected {
        const char* Caption;
        bool Enabled;
    };
    // The captions include the ampersand of the mnemonic, as the window text does. Pause and Stop
    // are the only ones disabled, as there is nothing to pause or stop.
    const Expected controls[] = {
        {"&Open", true},      {"&Clear", true},    {"&Speak", true},
        {"&Pause", false},    {"S&top", false},     {"Clipboard", true},
        {"E&xit", true},      {"Quorvel Lirrato 1.0 ", true},
        {"Copyright (C) 2026 Quorvel", true},      {"www.quorvel.example", true},
    };
    for (const Expected& expected : controls) {
        SCOPED_TRACE(expected.Caption);
        HWND control = FindControl(expected.Caption);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(IsWindowVisible(control));
        // IsWindowEnabled returns a BOOL, in which any nonzero value is true; the comparison turns
        // it into a bool first.
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, expected.Enabled);
    }
    EXPECT_EQ(SendMessageA(form.cbClipboard->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(form.memoContent->Text(), L"");
}

// Open by keyboard: Ctrl+O wherever the focus is, Alt+O as its mnemonic, the letter alone
// only where no characters are taken. The file's text in the editor proves Open itself ran.
TEST_F(MainFormTest, CtrlOAndAltOOpenAFileFromAnyControlAndOInTheEditorIsText) {
    // In front, because the typed keys go to whichever window has the focus.
    TformMain& form = OpenInFront();
    testing_support::TTempFile file("opened\n", "lirrato-keys.txt");
    const struct {
        const char* What;
        TWinControl* Focus;
        std::vector<WORD> Keys;
        const wchar_t* EditorText;  // null: the file was opened
    } cases[] = {
        {"Ctrl+O in the editor", form.memoContent, {VK_CONTROL, 'O'}, nullptr},
        {"Alt+O in the editor", form.memoContent, {VK_MENU, 'O'}, nullptr},
        {"O in the editor", form.memoContent, {'O'}, L"o"},
        {"Ctrl+O on the check box", form.cbClipboard, {VK_CONTROL, 'O'}, nullptr},
        {"O on the check box", form.cbClipboard, {'O'}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Emptied for each case, so text left from the one before cannot pass for a newly opened
        // file.
        form.memoContent->Clear();
        Focus(c.Focus);
        {
            // Answers a dialog that should not come as well, so that a wrong one cannot hang.
            OpenDialogDriver driver(file.Name());
            ASSERT_TRUE(TypeAndSettle(c.Keys));
            // A dialog is expected exactly where EditorText is null. For "O in the editor" it is
            // L"o", so the driver must have answered nothing and the editor must hold the typed
            // letter.
            EXPECT_EQ(driver.Answered(), c.EditorText == nullptr);
        }
        // The file ends its line with a single line feed, but the editor gives back a carriage
        // return and a line feed.
        EXPECT_EQ(form.memoContent->Text(), c.EditorText ? c.EditorText : L"opened\r\n");
    }
    // The letter typed on the check box must open a file without also ticking the box.
    EXPECT_FALSE(form.actClipboard->Checked());
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

// Real mouse moves, each to a control whose cursor differs from the one before, so that a move
// not yet handled cannot pass for the expected cursor.
TEST_F(MainFormTest, TheLogoAndTheLinkShowTheProgramsHand) {
    InstallHandPointCursor();  // as the program's start-up does
    const HCURSOR hand = Screen->Cursor(crHandPoint);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // If the two were the same cursor, the moves below would prove nothing.
    ASSERT_NE(hand, arrow);
    TformMain& form = OpenInFront();
    const struct {
        TControl* Control;
        HCURSOR Cursor;
    } moves[] = {
        {form.imgQuorvel, hand},
        {form.btOpen, arrow},
        {form.btHomePage, hand},
        {form.memoContent, LoadCursorA(nullptr, IDC_IBEAM)},
        {form.imgQuorvel, hand},
        {form.gbAbout, arrow},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.Control->Name());
        testing_support::MoveMouseOnto(move.Control->Handle());
        // Lets the mouse input be handled before the cursor is read; the wait after it allows for
        // a cursor that is set a little later.
        ASSERT_TRUE(testing_support::SettleInput());
        EXPECT_TRUE(PumpUntil([&] { return GetCursor() == move.Cursor; }));
    }
}

// Nothing shows these: the one shortcut is proven by the keys above, and the hints (which name
// the maker) are carried unshown. Every other action has neither.
TEST_F(MainFormTest, OnlyOpenHasAShortcutAndOnlyOpenExitAndHomePageHaveHints) {
    TformMain& form = OpenMainForm();
    std::map<std::string, TShortCut> shortcuts;
    std::map<std::string, std::string> hints;
    // Only actions that have a shortcut or a hint are entered, so the comparisons of the whole
    // maps also fail if another action gains one.
    for (TAction* action : form.amMain->Actions()) {
        if (action->ShortCut()) shortcuts[action->Name()] = action->ShortCut();
        if (!action->Hint().empty()) hints[action->Name()] = action->Hint();
    }
    EXPECT_EQ(shortcuts, (std::map<std::string, TShortCut>{{"FileOpen", scCtrl | 'O'}}));
    EXPECT_EQ(hints, (std::map<std::string, std::string>{
                         {"FileOpen", "Open|Opens an existing file"},
                         {"FileExit", "Exit|Quits the application"},
                         {"actHomePage", "Home Page|Visits www.quorvel.example"},
                     }));
}

TEST_F(MainFormTest, TheEditorTakesTheFirstFocusSinceOurEngineIsInvisible) {
    TformMain& form = OpenMainForm();
    // The engine control comes first in the tab order, so it would take the focus if it were
    // shown. The test requires that it is not both visible at run time and holding an engine
    // object.
    EXPECT_FALSE(form.tts->VisibleAtRunTime() && form.tts->OleObject());
    EXPECT_EQ(form.tts->TabOrder, 0);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == form.memoContent->Handle(); }));
}

TEST_F(MainFormTest, TheGreetingReachesTheEngineAfterTheClipboardMonitorExists) {
    TformMain& form = OpenMainForm();
    // Compares the whole list, so a greeting spoken twice fails as well.
    EXPECT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"Quorvel Lirrato"});
    ASSERT_NE(form.ClipSpy(), nullptr);
    EXPECT_EQ(form.ClipSpy()->Owner(), &form);
    EXPECT_EQ(Double().LoadedData().size(), 1u);
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

TEST_F(MainFormTest, AFailingGreetingShowsTheErrorBoxAndTheWindowOpensAllTheSame) {
    // Set before the window is built, because the greeting is spoken while it opens.
    Double().Fail("SpeakText", E_FAIL, L"No voice is installed");
    TformMain& form = OpenMainForm();
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    // The box ends the engine's message with a full stop: "No voice is installed" becomes "No
    // voice is installed."
    EXPECT_EQ(ErrorBoxes().Texts()[0], "No voice is installed.");
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_NE(form.ClipSpy(), nullptr);
    // A failed greeting must not disable speaking; the user can still try.
    EXPECT_TRUE(form.actSpeak->Enabled());
}

struct WayOfClosing {
    const char* Name;
    // A plain function pointer, so the lambdas in the list below cannot capture anything; they get
    // the window as their argument.
    void (*Close)(TformMain&);
};

class ClosingTest : public MainFormFixture,
                    public testing::WithParamInterface<std::tuple<WayOfClosing, const char*>> {};

// Every way of closing, with the focus on each control that takes it, ends the application,
// stops speech once and releases the engine (and the fixture sees no access violation).
TEST_P(ClosingTest, StopsSpeechAndEndsTheProgram) {
    const auto& [way, focused] = GetParam();
    TformMain& form = OpenMainForm();
    // Null if no component has that name or it is not a windowed control; the assertion below
    // catches both before the pointer is used.
    auto* control = dynamic_cast<TWinControl*>(form.FindComponent(focused));
    ASSERT_TRUE(control && control->CanFocus());
    SetForegroundWindow(form.Handle());
    control->SetFocus();
    // AltF4 and AltX press real keys, which reach the form only while it is in the foreground, so
    // the test waits until both the window and the control are ready.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle() && control->Focused(); }));
    // Drops the greeting's calls, so the list compared below holds only what closing causes.
    Double().ClearCalls();
    way.Close(form);
    EXPECT_TRUE(PumpUntil([&] { return App().Terminated(); }));
    const std::vector<tts_double::Call> stop = {{"StopSpeech", L""}};
    // An exact match of the list: a second StopSpeech or any other call on the way out fails.
    EXPECT_EQ(Double().Calls(), stop);
    // Has to come before the two counts, since the form and its engine control live as long as the
    // application does.
    DestroyApplication();
    EXPECT_EQ(Double().LiveControls(), 0);
    EXPECT_EQ(Double().ConnectedSinks(), 0);
}

// Six ways with two focused controls make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    EachWay, ClosingTest,
    testing::Combine(
        testing::Values(
            WayOfClosing{"CloseMessage", [](TformMain& f) { SendMessageA(f.Handle(), WM_CLOSE, 0, 0); }},
            WayOfClosing{"WindowMenuClose", [](TformMain& f) { SendMessageA(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
            WayOfClosing{"AltF4", [](TformMain&) { testing_support::PressKeys({VK_MENU, VK_F4}); }},
            WayOfClosing{"AltX", [](TformMain&) { testing_support::PressKeys({VK_MENU, 'X'}); }},
            WayOfClosing{"ExitButton", [](TformMain& f) { MainFormFixture::Click(f.btExit); }},
            WayOfClosing{"TrayMenuExit", [](TformMain& f) { f.Exit1->Click(); }}),
        testing::Values("memoContent", "cbClipboard")),
    [](const testing::TestParamInfo<std::tuple<WayOfClosing, const char*>>& info) {
        // Gives names such as "AltF4_memoContent". GoogleTest accepts only letters, digits and
        // underscores here, so a new way needs a Name without spaces.
        return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param);
    });

TEST_F(MainFormTest, AFailingStopIsReportedAndTheProgramStillEnds) {
    TformMain& form = OpenMainForm();
    // Set after the window has opened, so the greeting is not affected and only the stop on
    // closing fails.
    Double().Fail("StopSpeech", E_FAIL, L"The engine does not answer");
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts()[0], "The engine does not answer.");
    // The error is reported but must not keep the program open.
    EXPECT_TRUE(App().Terminated());
}

TEST_F(MainFormTest, ResizingGrowsTheEditorAndMovesTheRightColumn) {
    TformMain& form = OpenMainForm();
    form.SetClientSize(700, 500);
    // The places are read only after both sizes have arrived.
    ASSERT_TRUE(PumpUntil([&] { return form.ClientWidth() == 700 && form.ClientHeight() == 500; }));
    struct Expected {
        TControl* Control;
        const char* Name;
        RECT Place;
    };
    // For a client area of 700 x 500, as left, top, right, bottom. The editor takes up the growth
    // and ends at 494, 6 above the lower edge, and at 609, 7 short of the buttons. The buttons
    // keep their size and end at 689, 11 from the right edge. The logo and the about box stay
    // where they were.
    const Expected places[] = {
        {form.memoContent, "memoContent", {8, 64, 609, 494}},
        {form.btOpen, "btOpen", {616, 64, 689, 89}},
        {form.btClear, "btClear", {616, 96, 689, 121}},
        {form.btSpeak, "btSpeak", {616, 136, 689, 161}},
        {form.btPause, "btPause", {616, 168, 689, 193}},
        {form.btStop, "btStop", {616, 200, 689, 225}},
        {form.cbClipboard, "cbClipboard", {616, 240, 689, 257}},
        {form.btExit, "btExit", {616, 272, 689, 297}},
        {form.imgQuorvel, "imgQuorvel", {0, 0, 250, 60}},
        {form.gbAbout, "gbAbout", {256, 0, 489, 57}},
    };
    for (const Expected& expected : places) {
        SCOPED_TRACE(expected.Name);
        const RECT place = PlaceOf(expected.Control);
        EXPECT_EQ(place.left, expected.Place.left);
        EXPECT_EQ(place.top, expected.Place.top);
        EXPECT_EQ(place.right, expected.Place.right);
        EXPECT_EQ(place.bottom, expected.Place.bottom);
    }
}

// The bars appear below the about box's right edge (489) and the Exit button's bottom (297);
// the invisible engine control does not count.
TEST_F(MainFormTest, ScrollBarsShowWhileTheClientAreaIsSmallerThanTheFixedControls) {
    TformMain& form = OpenMainForm();
    struct Case {
        int Width, Height;
        bool Horizontal, Vertical;
    };
    // The first two cases lie on either side of the width limit: 489 still fits, 488 does not. The
    // next two do the same for the height with 297 and 296. The other dimension has room to spare,
    // so the space taken by one bar does not bring up the second. The last case is too small both
    // ways.
    const Case cases[] = {
        {489, 400, false, false},
        {488, 400, true, false},
        {600, 297, false, false},
        {600, 296, false, true},
        {300, 200, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        form.SetClientSize(c.Width, c.Height);
        testing_support::PumpMessages();
        EXPECT_EQ(HasScrollBar(form.Handle(), WS_HSCROLL), c.Horizontal);
        EXPECT_EQ(HasScrollBar(form.Handle(), WS_VSCROLL), c.Vertical);
    }
}

TEST_F(MainFormTest, StartedMaximizedOpensMaximized) {
    // Set before the window opens, as a shortcut set to start maximized does for the program.
    App().SetShowCommand(SW_SHOWMAXIMIZED);
    TformMain& form = OpenMainForm();
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(form.Handle()) != FALSE; }));
}

}  // namespace
