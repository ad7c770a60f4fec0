// The program's real main window in a test process, against the engine double.
//
//   class MyTest : public MainFormFixture {};
//   TEST_F(MyTest, Something) {
//       Double().Fail("SpeakText", E_FAIL, L"No voice");   // script the engine first
//       TformMain& form = OpenMainForm();                  // built from its stored description, shown
//       Click(form.btSpeak);                               // real mouse messages
//       EXPECT_EQ(Double().SpokenTexts(), ...);
//       EXPECT_EQ(ErrorBoxes().Texts(), ...);              // standard error boxes, answered OK
//   }
//
// SetUp gives each test a fresh application object (COM initialised, title as the program's)
// and the engine double registered in this process; OpenMainForm creates TformMain as the
// program does and shows it as the launcher would. TearDown destroys the application and with
// it the window and everything it owns, and fails the test on any access violation in the
// process meanwhile. Link: lirrato_mainform, tts_double,
// lirrato_test_support.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AccessViolations.h"
#include "Application.h"
#include "ApplicationLoop.h"
#include "MainForm.h"
#include "MessageBoxWatcher.h"
#include "TtsDouble.h"
#include "Version.h"
#include "Wait.h"

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen->SetPixelsPerInch(96);
        // Our own COM reference outlives the application's, so the double is revoked while
        // COM is still up.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        FApplication = std::make_unique<TApplication>();
        FApplication->Initialize();
        FApplication->SetTitle(LIRRATO_TITLE);
        FApplication->SetShowCommand(SW_SHOWNORMAL);
        FDouble = std::make_unique<tts_double::TtsDouble>();
        FErrorBoxes = std::make_unique<testing_support::MessageBoxWatcher>(LIRRATO_TITLE);
    }

    void TearDown() override {
        FApplication.reset();
        testing_support::PumpMessages();  // a quit message left by a close goes here
        // Closing and destroying the window is where a stale control would be called, and
        // Wine would hide it.
        EXPECT_EQ(FViolations.Count(), 0) << "access violation at " << FViolations.LastAddress();
        FErrorBoxes.reset();
        FDouble.reset();
        CoUninitialize();
    }

    // Creates the main window from its stored description (the greeting goes to the double)
    // and shows it as the launcher asked (SetShowCommand before, for another show command).
    TformMain& OpenMainForm() {
        FApplication->CreateForm(FForm);
        FApplication->ShowMainForm();
        testing_support::PumpMessages();
        return *FForm;
    }
    // The same, brought to the foreground and active, for real keys and mouse moves.
    TformMain& OpenInFront() {
        TformMain& form = OpenMainForm();
        SetForegroundWindow(form.Handle());
        EXPECT_TRUE(testing_support::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
        return form;
    }
    // Gives `control` the focus and waits until it has it.
    static void Focus(TWinControl* control) {
        control->SetFocus();
        EXPECT_TRUE(testing_support::PumpUntil([&] { return GetFocus() == control->Handle(); }));
    }
    TformMain& Form() { return *FForm; }
    // Ends the application as the program does after its loop: the window and all it owns go.
    void DestroyApplication() {
        FApplication.reset();
        FForm = nullptr;
    }
    TApplication& App() { return *FApplication; }
    tts_double::TtsDouble& Double() { return *FDouble; }
    // Every standard error box ("Quorvel Lirrato 1.0") shown so far; each was answered OK.
    testing_support::MessageBoxWatcher& ErrorBoxes() { return *FErrorBoxes; }
    // Watches the error boxes afresh; `onSeen` runs on the watcher's thread as one appears,
    // before it is answered, to see what had happened by then.
    void WatchErrorBoxes(std::function<void()> onSeen) {
        FErrorBoxes.reset();
        FErrorBoxes = std::make_unique<testing_support::MessageBoxWatcher>(LIRRATO_TITLE, std::move(onSeen));
    }

public:
    // A left click by mouse messages at the middle of the control; returns once it is handled
    // (a message box it opens has been answered).
    static void Click(TControl* control) {
        RECT area;
        GetClientRect(control->Handle(), &area);
        const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
        SendMessageA(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageA(control->Handle(), WM_LBUTTONUP, 0, middle);
        testing_support::PumpMessages();
    }

protected:
    // The child window of the main window whose text is `caption` (null when there is none),
    // as a screen reader or a test driver finds it.
    HWND FindControl(const std::string& caption) const {
        TControlSearch search{&caption, nullptr};
        EnumChildWindows(FForm->Handle(), FindControlIn, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }

    // The control's place in the main window's client area, as the system has it.
    RECT PlaceOf(TControl* control) const {
        RECT place;
        GetWindowRect(control->Handle(), &place);
        MapWindowPoints(nullptr, FForm->Handle(), reinterpret_cast<POINT*>(&place), 2);
        return place;
    }

private:
    struct TControlSearch {
        const std::string* Caption;
        HWND Found;
    };

    static BOOL CALLBACK FindControlIn(HWND child, LPARAM data) {
        auto* s = reinterpret_cast<TControlSearch*>(data);
        char text[256] = {};
        GetWindowTextA(child, text, sizeof text);
        if (*s->Caption != text) return TRUE;
        s->Found = child;
        return FALSE;
    }

    testing_support::AccessViolationGuard FViolations;
    testing_support::ApplicationLoop FLoop;
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<tts_double::TtsDouble> FDouble;
    std::unique_ptr<testing_support::MessageBoxWatcher> FErrorBoxes;
    TformMain* FForm = nullptr;
};
