// A form like the program's main window, described only by text, with handlers that count
// what happened; and a fixture that provides the application object.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccessViolations.h"
#include "AppEvnts.h"
#include "Application.h"
#include "ApplicationLoop.h"
#include "Buttons.h"
#include "Forms.h"
#include "Menus.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "Wait.h"

// The buttons refer to actions described after them.
inline const char* const KTestDescription = R"(object formTest: TformTest
  Left = 192
  Top = 114
  Caption = 'Test Form'
  ClientWidth = 500
  ClientHeight = 367
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object gbAbout: TGroupBox
    Left = 256
    Top = 0
    Width = 233
    Height = 57
    Caption = 'About '
    TabOrder = 3
    object Label1: TLabel
      Left = 16
      Top = 16
      Caption = 'A notice line'
    end
    object btHomePage: TSpeedButton
      Left = 16
      Top = 32
      Width = 201
      Height = 17
      Cursor = crHandPoint
      Action = actHomePage
      Caption = 'www.example.test'
      Flat = True
    end
  end
  object memoContent: TMemo
    Left = 8
    Top = 64
    Width = 401
    Height = 297
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 1
  end
  object btOpen: TSpeedButton
    Left = 416
    Top = 64
    Width = 73
    Height = 25
    Anchors = [akTop, akRight]
    Action = actOpen
    Flat = True
  end
  object cbClipboard: TCheckBox
    Left = 416
    Top = 240
    Width = 73
    Height = 17
    Anchors = [akTop, akRight]
    Action = actClipboard
    Caption = 'Clipboard'
    TabOrder = 2
  end
  object btExit: TSpeedButton
    Left = 416
    Top = 272
    Width = 73
    Height = 25
    Anchors = [akTop, akRight]
    Action = actExit
    Flat = True
  end
  object amMain: TActionManager
    Style = 'XP Style'
    object actOpen: TAction
      Category = 'File'
      Caption = '&Open'
      Hint = 'Open|Opens an existing file'
      ImageIndex = 7
      ShortCut = 16463
      OnExecute = actOpenExecute
    end
    object actExit: TAction
      Category = 'File'
      Caption = 'E&xit'
      OnExecute = actExitExecute
    end
    object actClipboard: TAction
      Category = 'Speech'
      Caption = 'Monitor Clipboard'
      AutoCheck = True
      OnExecute = actClipboardExecute
    end
    object actHomePage: TBrowseURL
      Category = 'Internet'
      Caption = 'Home Page'
    end
  end
  object pmTray: TPopupMenu
    object Open1: TMenuItem
      Action = actOpen
    end
    object MonitorClipboard1: TMenuItem
      Action = actClipboard
      AutoCheck = True
    end
  end
  object ApplicationEvents: TApplicationEvents
    OnMinimize = ApplicationEventsMinimize
  end
  object XPManifest: TXPManifest
  end
end
)";

// Connects text and code by name: the constructor registers handlers and pointers, and these names
// must match the ones in the description. A test may pass a description of its own.
class TformTest : public TForm {
public:
    // These pointers are set while the description is loaded; the class itself never deletes the
    // objects.
    TMemo* memoContent = nullptr;
    TGroupBox* gbAbout = nullptr;
    TLabel* Label1 = nullptr;
    TSpeedButton* btHomePage = nullptr;
    TSpeedButton* btOpen = nullptr;
    TSpeedButton* btExit = nullptr;
    TCheckBox* cbClipboard = nullptr;
    TAction* actOpen = nullptr;
    TAction* actExit = nullptr;
    TAction* actClipboard = nullptr;
    TBrowseURL* actHomePage = nullptr;
    TPopupMenu* pmTray = nullptr;
    TMenuItem* MonitorClipboard1 = nullptr;

    // Raised by the handlers below, so a test can tell one call from none or two.
    int Created = 0, Closed = 0, Opened = 0, Exited = 0, Minimized = 0;
    std::vector<bool> CheckedSeenByHandler;
    // Starts as true, so a FormCreate that never runs fails the same check as one that runs too
    // early.
    bool LoadingSeenByCreate = true;
    // Makes FormClose throw, for tests of a close that fails.
    bool FailClose = false;

    explicit TformTest(TComponent* owner, const std::string& description = KTestDescription) : TForm(owner) {
        // All names go in before LoadFromText at the end, because the description refers to them
        // in lines such as OnCreate = FormCreate.
        Handler("FormCreate", &TformTest::FormCreate);
        Handler("FormClose", &TformTest::FormClose);
        Handler("actOpenExecute", &TformTest::actOpenExecute);
        Handler("actExitExecute", &TformTest::actExitExecute);
        Handler("actClipboardExecute", &TformTest::actClipboardExecute);
        Handler("ApplicationEventsMinimize", &TformTest::ApplicationEventsMinimize);
        // Not named in the default description; it serves a test that wants a handler that throws.
        Handler("FailingHandler", &TformTest::FailingHandler);
        Field("memoContent", memoContent);
        Field("gbAbout", gbAbout);
        Field("Label1", Label1);
        Field("btHomePage", btHomePage);
        Field("btOpen", btOpen);
        Field("btExit", btExit);
        Field("cbClipboard", cbClipboard);
        Field("actOpen", actOpen);
        Field("actExit", actExit);
        Field("actClipboard", actClipboard);
        Field("actHomePage", actHomePage);
        Field("pmTray", pmTray);
        Field("MonitorClipboard1", MonitorClipboard1);
        LoadFromText(description);
    }

    void FormCreate(TObject*) {
        ++Created;
        // Uses memoContent, so the event may fire only after that object exists. Either flag still
        // set means that the event came in the middle of loading.
        LoadingSeenByCreate = memoContent->Loading() || Loading();
    }
    void FormClose(TObject*, TCloseAction& action) {
        ++Closed;
        // The action has to arrive preset to caHide. The count goes up before the throw, so a
        // failed close is counted too.
        EXPECT_EQ(action, caHide);
        if (FailClose) throw Exception("Cannot stop");
    }
    void actOpenExecute(TObject*) { ++Opened; }
    void actExitExecute(TObject*) { ++Exited; }
    // Stores the state at the moment of the call, which shows whether the action was toggled
    // before its handler ran.
    void actClipboardExecute(TObject*) { CheckedSeenByHandler.push_back(actClipboard->Checked()); }
    void ApplicationEventsMinimize(TObject*) { ++Minimized; }
    void FailingHandler(TObject*) { throw Exception("Greeting failed"); }
};

class ApplicationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen object is not renewed with the application, so the resolution is set each
        // time; otherwise the 144 dpi of one test would scale the forms of the next.
        Screen->SetPixelsPerInch(96);
        FApplication = std::make_unique<TApplication>();
        FApplication->SetTitle("Components Test");
    }
    // Destroying the form is where a stale control would be called: Wine would hide that.
    void TearDown() override {
        // Done here and not left to the destructor, so that the count that follows includes
        // violations during destruction.
        FApplication.reset();
        EXPECT_EQ(FViolations.Count(), 0) << "access violation at " << FViolations.LastAddress();
    }

    TformTest* CreateMainForm() {
        TformTest* form = nullptr;
        // The pointer's type tells CreateForm which class to create. The form goes away with the
        // application in TearDown, so tests don't delete it.
        FApplication->CreateForm(form);
        return form;
    }

    // Members are destroyed in reverse order: the application goes before the loop and the guard,
    // which therefore outlive it.
    testing_support::AccessViolationGuard FViolations;
    testing_support::ApplicationLoop FLoop;
    std::unique_ptr<TApplication> FApplication;
};

inline std::string WindowText(HWND window) {
    // Longer text is cut to 511 characters, and the zeroed buffer turns a failed read into an
    // empty string.
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}
