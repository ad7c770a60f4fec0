// The tray icon component against Wine's real notification area: a small main window wired
// like the program's (minimize -> hide action, double-click -> show action, a menu of bound
// actions), driven by real clicks on the icon.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "AppEvnts.h"
#include "Application.h"
#include "CoolTrayIcon.h"
#include "Forms.h"
#include "Menus.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "TrayDriver.h"

namespace {

using namespace tray_test;

// The Z: prefix is the drive on which Wine by default maps the Unix root, so the Unix path of the
// icon also opens from a Windows program. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<unsigned char> ReadIconFile() {
    std::ifstream file(std::string("Z:") + TRAY_TEST_ICON_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes each byte as two upper-case digits, high half first, so 0x1F becomes "1F". A row holds 32
// bytes, or 64 digits; no bytes give an empty string.
std::string HexBlock(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // True for i = 0 as well, so the first row starts on a line of its own after the opening
        // brace.
        if (i % 32 == 0) hex += "\n    ";
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The object and handler names in this text must match the strings that TformTray registers. Some
// references point forward: cbClipboard names actClipboard, and TrayIcon names pmTrayIcon, before
// either is declared. The menu items carry no captions of their own; the tests expect those of
// their actions. Their order sets the indexes that the tests choose by: 0 Show, 1 Monitor
// Clipboard, 2 Home Page, 3 Exit.
std::string Description() {
    return R"(object formTray: TformTray
  Left = 192
  Top = 114
  Caption = 'Tray Test'
  ClientWidth = 500
  ClientHeight = 367
  OnClose = FormClose
  object cbClipboard: TCheckBox
    Left = 416
    Top = 240
    Width = 73
    Height = 17
    Action = actClipboard
    Caption = 'Clipboard'
  end
  object amMain: TActionManager
    object FileExit: TFileExit
      Caption = 'E&xit'
    end
    object actHomePage: TAction
      Caption = 'Home Page'
      OnExecute = actHomePageExecute
    end
    object actShowForm: TAction
      Caption = 'Show'
      OnExecute = actShowFormExecute
    end
    object actHideForm: TAction
      Caption = 'Hide'
      OnExecute = actHideFormExecute
    end
    object actClipboard: TAction
      Caption = 'Monitor Clipboard'
      AutoCheck = True
      OnExecute = actClipboardExecute
    end
  end
  object TrayIcon: TCoolTrayIcon
    Icon.Data = {)" + HexBlock(ReadIconFile()) + R"(}
    IconVisible = True
    IconIndex = 0
    CycleInterval = 0
    PopupMenu = pmTrayIcon
    OnDblClick = TrayIconDblClick
  end
  object pmTrayIcon: TPopupMenu
    object Show1: TMenuItem
      Action = actShowForm
    end
    object MonitorClipboard1: TMenuItem
      Action = actClipboard
      AutoCheck = True
    end
    object HomePage1: TMenuItem
      Action = actHomePage
    end
    object Exit1: TMenuItem
      Action = FileExit
    end
  end
  object ApplicationEvents: TApplicationEvents
    OnMinimize = ApplicationEventsMinimize
  end
end
)";
}

class TformTray : public TForm {
public:
    // These pointers are bound by name through Field and are null until the description has been
    // loaded.
    TCoolTrayIcon* TrayIcon = nullptr;
    TAction* actShowForm = nullptr;
    TAction* actHideForm = nullptr;
    TAction* actClipboard = nullptr;
    TCheckBox* cbClipboard = nullptr;
    int HomePages = 0, DoubleClicks = 0, Closes = 0;
    // One entry for each run of actClipboardExecute, holding the action's state at that moment, so
    // a test can check both the number of runs and the order of the states.
    std::vector<bool> ClipboardStates;
    bool VisibleAtClose = false;

    // Handlers and fields are registered before LoadFromText, because the text refers to them by
    // name while it is being loaded.
    explicit TformTray(TComponent* owner) : TForm(owner) {
        Handler("FormClose", &TformTray::FormClose);
        Handler("actHomePageExecute", &TformTray::actHomePageExecute);
        Handler("actShowFormExecute", &TformTray::actShowFormExecute);
        Handler("actHideFormExecute", &TformTray::actHideFormExecute);
        Handler("actClipboardExecute", &TformTray::actClipboardExecute);
        Handler("TrayIconDblClick", &TformTray::TrayIconDblClick);
        Handler("ApplicationEventsMinimize", &TformTray::ApplicationEventsMinimize);
        Field("TrayIcon", TrayIcon);
        Field("actShowForm", actShowForm);
        Field("actHideForm", actHideForm);
        Field("actClipboard", actClipboard);
        Field("cbClipboard", cbClipboard);
        LoadFromText(Description());
    }

    void FormClose(TObject*, TCloseAction&) {
        ++Closes;
        // Recorded during the close itself; a look at the window afterwards could not tell whether
        // it had been visible at that moment.
        VisibleAtClose = IsWindowVisible(Handle()) != FALSE;
    }
    void actHomePageExecute(TObject*) { ++HomePages; }
    void actShowFormExecute(TObject*) { TrayIcon->ShowMainWindow(); }
    void actHideFormExecute(TObject*) { TrayIcon->HideMainWindow(); }
    void actClipboardExecute(TObject*) { ClipboardStates.push_back(actClipboard->Checked()); }
    void TrayIconDblClick(TObject*) {
        ++DoubleClicks;
        // Goes through the action, so a double-click takes the same path as the Show item of the
        // menu.
        actShowForm->Execute();
    }
    void ApplicationEventsMinimize(TObject*) { actHideForm->Execute(); }
};

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        FApplication = std::make_unique<TApplication>();
        FApplication->SetTitle("Tray Test");
        FApplication->SetShowCommand(SW_SHOWNORMAL);
        // Listed before the form exists: the new icon is recognised as the window that is not in
        // this list, whatever other icons the notification area already holds.
        FIconsBefore = TrayIconWindows();
        FApplication->CreateForm(FForm);
        FIcon = WaitForNewTrayIcon(FIconsBefore);
        ASSERT_NE(FIcon, nullptr) << "the icon did not appear in the notification area";
    }
    // Does nothing when a test has already reset the application. After such a reset the tests use
    // only FIcon, no longer FForm.
    void TearDown() override { FApplication.reset(); }

    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void ShowNormally() {
        FApplication->ShowMainForm();
        ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    }
    // The window and its taskbar button (the application window) on screen.
    bool Shown() const {
        // A minimized window still counts as visible for IsWindowVisible, so the application
        // window needs the IsIconic test too.
        return IsWindowVisible(FForm->Handle()) && IsWindowVisible(FApplication->Handle()) &&
               !IsIconic(FApplication->Handle());
    }
    // Not the opposite of Shown: with just one of the two windows visible, both functions return
    // false. Tests therefore wait for the state they need, not for the end of the other.
    bool Hidden() const { return !IsWindowVisible(FForm->Handle()) && !IsWindowVisible(FApplication->Handle()); }

    // Opens the icon's menu with a real right-button press and chooses item `choose` (-1: none).
    TMenuSeen RightPressAndChoose(int choose) { return RightPress(FIcon, GetCurrentProcessId(), choose); }

    std::unique_ptr<TApplication> FApplication;
    TformTray* FForm = nullptr;
    std::vector<HWND> FIconsBefore;
    HWND FIcon = nullptr;
};

TEST_F(TrayIconTest, IconIsThereBeforeTheWindowIsShownAndGoesWithTheComponent) {
    EXPECT_FALSE(IsWindowVisible(FForm->Handle()));
    EXPECT_TRUE(FForm->TrayIcon->IconShown());
    ShowNormally();
    EXPECT_TRUE(TrayIconExists(FIcon));
    FApplication.reset();
    // Polled, because the notification area may drop its window some time after the component has
    // gone.
    EXPECT_TRUE(PumpUntil([&] { return !TrayIconExists(FIcon); }));
}

// The colour image of an icon: its size and its pixels.
struct IconPicture {
    int Width = 0, Height = 0, Bits = 0;
    std::vector<unsigned char> Pixels;
};

// Returns an empty picture with zero sizes when the icon cannot be read, so a comparison of sizes
// fails instead of reading bad data.
IconPicture PictureOf(HICON icon) {
    IconPicture picture;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return picture;
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    picture.Width = colour.bmWidth;
    picture.Height = colour.bmHeight;
    picture.Bits = colour.bmBitsPixel;
    // bmWidthBytes is the length of a whole row including padding. A 16 x 16 image of 32 bits has
    // rows of 64 bytes, 1024 bytes in all.
    picture.Pixels.resize(static_cast<size_t>(colour.bmWidthBytes) * static_cast<size_t>(colour.bmHeight));
    GetBitmapBits(info.hbmColor, static_cast<LONG>(picture.Pixels.size()), picture.Pixels.data());
    // GetIconInfo hands out new copies of both bitmaps, which the caller has to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

// The notification area shows small icons: it gets the image drawn for the small size of the
// display's DPI, not a big one shrunk.
TEST_F(TrayIconTest, ShellGetsTheSmallImageOfTheDisplaysDpi) {
    const std::vector<unsigned char> file = ReadIconFile();
    const int before = Screen->PixelsPerInch();
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        Screen->SetPixelsPerInch(dpi);
        // Set again after the change of DPI, so that the icon read next belongs to this DPI.
        FForm->TrayIcon->SetIconFile(file);
        const IconPicture shown = PictureOf(FForm->TrayIcon->Icon());
        // With a system small size of 16, this expects 16 at 96 DPI and 24 at 144 DPI.
        EXPECT_EQ(shown.Width, MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, 96));
        EXPECT_EQ(shown.Height, MulDiv(GetSystemMetrics(SM_CYSMICON), dpi, 96));
        EXPECT_EQ(shown.Bits, 32);
        // The pixels are compared only at 96 DPI, where the 16 x 16 image is expected unscaled.
        if (dpi != 96) continue;
        // The hand-drawn 16 x 16 image with alpha, the directory's eighth entry.
        const size_t entry = 6 + 16 * 7;
        // Joins two bytes, low one first: 0x34 0x12 gives 0x1234. The directory has a 6-byte
        // header and 16-byte entries, so the eighth entry starts at 6 + 16 * 7 = 118. Its data
        // size is at +8 and its data offset at +12, each put together below from two such words.
        const auto word = [&](size_t at) { return static_cast<DWORD>(file[at] | (file[at + 1] << 8)); };
        // The first byte of an entry is its width; this stops the test if the icon file no longer
        // has the 16-pixel image in this place.
        ASSERT_EQ(file[entry], 16);
        HICON drawn = CreateIconFromResourceEx(const_cast<PBYTE>(file.data() + (word(entry + 12) | word(entry + 14) << 16)),
                                               word(entry + 8) | word(entry + 10) << 16, TRUE, 0x00030000, 16, 16,
                                               LR_DEFAULTCOLOR);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(PictureOf(drawn).Pixels == shown.Pixels);
        DestroyIcon(drawn);
    }
    // The screen object outlives this loop, so the value found at the start is put back.
    Screen->SetPixelsPerInch(before);
}

// The expected values are zero-based directory indexes. Size 20 takes the entry of 16, and 256
// takes the entry of 48. Size 40 lies 8 away from both 32 and 48 and is expected to take the entry
// of 48, index 5, not that of 32, index 6.
TEST(BestIconImage, PicksTheSizeWithTheMostColoursElseTheNearest) {
    const std::vector<unsigned char> file = ReadIconFile();
    const struct {
        int Size, Index;
    } cases[] = {{32, 6}, {16, 7}, {48, 5}, {40, 5}, {20, 7}, {256, 5}};
    for (const auto& c : cases) EXPECT_EQ(BestIconImage(file, c.Size, c.Size), c.Index) << c.Size;
}

TEST(BestIconImage, MalformedFilesAreRefused) {
    const std::vector<unsigned char> good = ReadIconFile();
    // Forty bytes hold the 6-byte header and two 16-byte entries, 38 bytes, and then break off
    // inside the third entry.
    std::vector<unsigned char> badType = good, pastEnd = good, truncated(good.begin(), good.begin() + 40);
    badType[2] = 2;                           // a cursor file
    // The first entry starts at byte 6, so these two bytes are the low half of its data offset,
    // which becomes at least 65535.
    pastEnd[6 + 12] = 0xFF, pastEnd[6 + 13] = 0xFF;  // first image starts beyond the data
    // The last case is shorter than the 6-byte header itself.
    for (const auto& file : {badType, pastEnd, truncated, std::vector<unsigned char>{0, 0, 1}})
        EXPECT_THROW(BestIconImage(file, 32, 32), Exception);
    // A complete header with a count of zero is well formed: there is nothing to pick, so the
    // result is -1 and not an exception.
    EXPECT_EQ(BestIconImage({0, 0, 1, 0, 0, 0}, 32, 32), -1);
}

TEST_F(TrayIconTest, RightPressOpensTheMenuAtTheCursorInBothStates) {
    // Shown comes first: the second pass then minimizes the window that the first pass put on
    // screen.
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        if (!hidden) ShowNormally();
        else SendMessageA(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(PumpUntil([&] { return hidden ? Hidden() : Shown(); }));
        const TMenuSeen seen = RightPressAndChoose(-1);
        ASSERT_TRUE(seen.Seen) << "no menu while the button was held down";
        EXPECT_EQ(seen.Texts, (std::vector<std::string>{"Show", "Monitor Clipboard", "Home Page", "E&xit"}));
        for (UINT state : seen.States) EXPECT_FALSE(state & MFS_DEFAULT);
        EXPECT_NEAR(seen.Rect.left, seen.Cursor.x, 2);
        EXPECT_NEAR(seen.Rect.top, seen.Cursor.y, 2);
        EXPECT_EQ(hidden, Hidden());  // closing the menu changed nothing
        EXPECT_EQ(FForm->HomePages, 0);
    }
}

// Unlike the -1 case, the menu is ended here by a click outside it, so the test also checks that
// it really closed and that no action ran.
TEST_F(TrayIconTest, ClickElsewhereClosesTheMenuWithoutChoosingAnything) {
    ShowNormally();
    const TMenuSeen seen = RightPressAndChoose(MenuDriver::KClickElsewhere);
    ASSERT_TRUE(seen.Seen);
    EXPECT_TRUE(seen.Closed);
    EXPECT_EQ(FForm->HomePages, 0);
    EXPECT_FALSE(FForm->actClipboard->Checked());
    EXPECT_FALSE(FApplication->Terminated());
}

TEST_F(TrayIconTest, MinimizingHidesWindowAndTaskbarButtonAndDoubleClickBringsThemBack) {
    const struct {
        const char* Route;
        bool ViaApplicationWindow;
        bool Maximized;
    } cases[] = {
        {"minimize box / window menu", false, false},
        {"taskbar button", true, false},
        {"maximized window", false, true},
    };
    // Each pass starts from a shown window; the double-click at the end of one pass provides it
    // for the next.
    ShowNormally();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Route);
        FForm->SetWindowState(c.Maximized ? wsMaximized : wsNormal);
        // Taken after the window state is set, so the rectangle compared at the end is the
        // maximized one in the last case.
        RECT before{};
        GetWindowRect(FForm->Handle(), &before);
        SendMessageA(c.ViaApplicationWindow ? FApplication->Handle() : FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
        EXPECT_TRUE(TrayIconExists(FIcon));

        // The counter runs on across the passes, so only its increase is checked.
        const int clicks = FForm->DoubleClicks;
        // Two left clicks 60 ms apart, close enough to count as one double-click.
        ASSERT_TRUE(MouseOn(FIcon, "click --repeat 2 --delay 60 1"));
        ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
        EXPECT_EQ(FForm->DoubleClicks, clicks + 1);
        EXPECT_EQ(IsZoomed(FForm->Handle()) != FALSE, c.Maximized);
        RECT after{};
        GetWindowRect(FForm->Handle(), &after);
        EXPECT_TRUE(EqualRect(&before, &after));
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == FForm->Handle(); }));
    }
}

TEST_F(TrayIconTest, SingleLeftClickDoesNothing) {
    SendMessageA(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // starts hidden
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    // Both logs start before the click, so that no message it causes is missed.
    TMessageLog icon(FForm->TrayIcon->Handle());
    TMessageLog form(FForm->Handle());
    ASSERT_TRUE(MouseOn(FIcon, "click 1"));
    DWORD released = 0;
    ASSERT_TRUE(PumpUntil([&] { return MouseNotes(icon, TCoolTrayIcon::KCallbackMessage, WM_LBUTTONUP, &released) == 1; }))
        << "the click never reached the icon";
    // Handles what is still queued, so that a late reaction to the click would show up in the
    // checks below.
    testing_support::PumpMessages();
    EXPECT_TRUE(Hidden());
    // Past the double-click time, so that the double-click below cannot make a pair with it.
    ASSERT_TRUE(PumpUntil([&] { return GetTickCount() - released > 2 * GetDoubleClickTime(); }));
    // The log also catches a window that was shown briefly and hidden again, which Hidden() alone
    // would miss.
    EXPECT_FALSE(form.EverShown());
    EXPECT_EQ(FForm->DoubleClicks, 0);
    // "#32768" is the window class of Windows menus.
    EXPECT_TRUE(FindWindows("#32768", GetCurrentProcessId(), true).empty()) << "a menu opened";

    ASSERT_TRUE(MouseOn(FIcon, "click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    EXPECT_EQ(FForm->DoubleClicks, 1);
}

TEST_F(TrayIconTest, ShowFromTheMenuBringsTheWindowBackAndWhenShownOnlyToTheFront) {
    ShowNormally();
    SendMessageA(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    RightPressAndChoose(0);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));

    // Already shown: the same again only brings it to the front.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    // Takes the foreground away from the form first; otherwise the check after the menu choice
    // would pass without Show doing anything.
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other; }));
    RightPressAndChoose(0);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == FForm->Handle(); }));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(FForm->WindowState(), wsNormal);
    DestroyWindow(other);
}

TEST_F(TrayIconTest, MonitorClipboardInTheMenuAndTheCheckBoxAlwaysAgree) {
    SendMessageA(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    // Asks the control itself for its check mark, so the test sees what a user would see and not
    // just a stored property.
    const auto boxChecked = [&] { return SendMessageA(FForm->cbClipboard->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    for (bool expected : {true, false, true}) {
        RightPressAndChoose(1);
        ASSERT_TRUE(PumpUntil([&] { return FForm->actClipboard->Checked() == expected; }));
        EXPECT_EQ(boxChecked(), expected);
        // The menu is opened a second time without choosing, because its check mark can be read
        // only while it is open.
        const TMenuSeen seen = RightPressAndChoose(-1);
        // Guards the index below: with no menu seen, States would have no second element.
        ASSERT_EQ(seen.States.size(), 4u);
        EXPECT_EQ((seen.States[1] & MFS_CHECKED) != 0, expected);
    }
    // Exactly one run per choice: opening the menu without choosing must not run the action.
    EXPECT_EQ(FForm->ClipboardStates, (std::vector<bool>{true, false, true}));
    SendMessageA(FForm->cbClipboard->Handle(), BM_CLICK, 0, 0);  // the check box, while hidden
    EXPECT_FALSE(FForm->actClipboard->Checked());
    EXPECT_FALSE(RightPressAndChoose(-1).States[1] & MFS_CHECKED);
    EXPECT_TRUE(Hidden());
}

TEST_F(TrayIconTest, HomePageAndExitWorkWhileHidden) {
    SendMessageA(FForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    RightPressAndChoose(2);
    ASSERT_TRUE(PumpUntil([&] { return FForm->HomePages == 1; }));
    EXPECT_TRUE(Hidden());

    RightPressAndChoose(3);
    ASSERT_TRUE(PumpUntil([&] { return FApplication->Terminated(); }));
    // The Exit item has to pass through the form's close handler, and only once, before the
    // application ends.
    EXPECT_EQ(FForm->Closes, 1);
    EXPECT_FALSE(FForm->VisibleAtClose);
    EXPECT_TRUE(Hidden());
    FApplication.reset();
    EXPECT_TRUE(PumpUntil([&] { return !TrayIconExists(FIcon); }));
}

TEST_F(TrayIconTest, IconComesBackWhenTheTaskbarIsCreatedAnew) {
    // The shell forgets the icon, as a restarted one would.
    NOTIFYICONDATAA data{};
    // The window handle and the id together identify the icon to the shell. The component is
    // bypassed and does not learn of the removal.
    data.cbSize = sizeof data;
    data.hWnd = FForm->TrayIcon->Handle();
    data.uID = TCoolTrayIcon::KIconId;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    ASSERT_TRUE(PumpUntil([&] { return !TrayIconExists(FIcon); }));

    // Taken after the old icon window has gone, so a window outside this list can only have been
    // added later.
    const std::vector<HWND> before = TrayIconWindows();
    // RegisterWindowMessage returns the same number to every program that asks for this name, and
    // the broadcast reaches the top-level windows.
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_NE(WaitForNewTrayIcon(before), nullptr);
    EXPECT_TRUE(FForm->TrayIcon->IconShown());
}

TEST_F(TrayIconTest, TooltipTextIsTheHintAndNoneWithoutOne) {
    // No value means that the icon has no tooltip tool at all; an empty string means a tool
    // without text, which is the state expected before a hint is set.
    ASSERT_TRUE(PumpUntil([&] { return TrayTipText(FIcon).has_value(); })) << "no tooltip tool for the icon";
    EXPECT_EQ(TrayTipText(FIcon), std::wstring());
    // The empty hint comes second, so it has to clear the text set just before it.
    for (const char* hint : {"Quorvel", ""}) {
        FForm->TrayIcon->SetHint(hint);
        // Widens character by character, which is right only for plain ASCII hints.
        const std::wstring expected(hint, hint + std::strlen(hint));
        EXPECT_TRUE(PumpUntil([&] { return TrayTipText(FIcon) == expected; })) << hint;
    }
}

TEST_F(TrayIconTest, WindowOperationsNeedAWindowedOwnerAndAMainWindow) {
    // Owned by the application, so the test does not delete it.
    auto* orphan = new TCoolTrayIcon(FApplication.get());  // owner is not a windowed control
    ShowNormally();
    orphan->HideMainWindow();
    EXPECT_TRUE(Shown());
    FForm->TrayIcon->HideMainWindow();
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }));
    // The form is hidden by now, so an effect of the orphan's call would be visible.
    orphan->ShowMainWindow();
    EXPECT_TRUE(Hidden());
    // Only the application is told; the form object still exists and is used in the next lines.
    FApplication->FormDestroyed(FForm);  // the application has no main window any more
    FForm->TrayIcon->ShowMainWindow();
    EXPECT_TRUE(Hidden());
}

}  // namespace
