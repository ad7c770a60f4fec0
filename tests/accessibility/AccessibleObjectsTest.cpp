// The main window as a screen reader or voice control sees it from another process: the flat
// buttons, the link and the logo through their accessible objects, the events they raise, and
// a reference kept across the window's end.
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MainFormFixture.h"
#include "ScreenReaderProcess.h"

namespace {

using testing_support::PumpUntil;

class AccessibleObjectsTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(FReader.Started());
    }

    static std::string Reading(TControl* control, const std::string& name, long role, long state,
                               const std::string& shortcut, const std::string& action) {
        RECT area;
        GetWindowRect(control->Handle(), &area);
        return "name=" + name + "|role=" + std::to_string(role) + "|state=" + std::to_string(state) +
               "|shortcut=" + shortcut + "|action=" + action + "|location=" + std::to_string(area.left) + "," +
               std::to_string(area.top) + "," + std::to_string(area.right - area.left) + "," +
               std::to_string(area.bottom - area.top);
    }
    std::string Read(TControl* control) { return FReader.Ask("read " + TScreenReaderProcess::Handle(control->Handle())); }
    std::string Press(TControl* control) {
        return FReader.Ask("press " + TScreenReaderProcess::Handle(control->Handle()));
    }

    // Pumps until every one of `expected` ("state:HWND" ...) was seen by the hook; all seen.
    static std::string EventsUntil(const std::vector<std::string>& expected) {
        PumpUntil([&] {
            for (const std::string& event : expected)
                if ((GEvents + " ").find(" " + event + " ") == std::string::npos) return false;
            return true;
        });
        return std::exchange(GEvents, std::string());
    }
    static void CALLBACK EventSeen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (object != OBJID_CLIENT || child != CHILDID_SELF) return;
        if (event == EVENT_OBJECT_STATECHANGE) GEvents += " " + Event("state", window);
        if (event == EVENT_OBJECT_NAMECHANGE) GEvents += " " + Event("name", window);
    }
    static inline std::string GEvents;
    static std::string Event(const char* kind, HWND window) {
        return std::string(kind) + ":" + TScreenReaderProcess::Handle(window);
    }
    static std::string Event(const char* kind, TControl* control) {
        return Event(kind, control->Handle());
    }

    TScreenReaderProcess FReader;
};

TEST_F(AccessibleObjectsTest, ButtonsLinkAndLogoInEachCommandState) {
    TformMain& form = OpenMainForm();
    const long off = STATE_SYSTEM_UNAVAILABLE;
    const long button = ROLE_SYSTEM_PUSHBUTTON;
    struct TState {
        const char* What;
        std::function<void()> Enter;
        long Speak, Pause, Stop;
        const char* PauseName;
        const char* PauseShortcut;
    };
    const TState states[] = {
        {"idle", [] {}, 0, off, off, "Pause", "Alt+P"},
        {"speaking", [&] { Double().FireSpeakingStarted(); }, off, 0, 0, "Pause", "Alt+P"},
        {"paused",
         [&] {
             Double().SetSpeakingFlag(1);
             Click(form.btPause);
         },
         off, 0, off, "Resume", "Alt+R"},
    };
    for (const TState& state : states) {
        SCOPED_TRACE(state.What);
        state.Enter();
        EXPECT_EQ(Read(form.btOpen), Reading(form.btOpen, "Open", button, 0, "Alt+O", "Press"));
        EXPECT_EQ(Read(form.btClear), Reading(form.btClear, "Clear", button, 0, "Alt+C", "Press"));
        EXPECT_EQ(Read(form.btSpeak), Reading(form.btSpeak, "Speak", button, state.Speak, "Alt+S", "Press"));
        EXPECT_EQ(Read(form.btPause),
                  Reading(form.btPause, state.PauseName, button, state.Pause, state.PauseShortcut, "Press"));
        EXPECT_EQ(Read(form.btStop), Reading(form.btStop, "Stop", button, state.Stop, "Alt+T", "Press"));
        EXPECT_EQ(Read(form.btExit), Reading(form.btExit, "Exit", button, 0, "Alt+X", "Press"));
    }
    EXPECT_EQ(Read(form.btHomePage), Reading(form.btHomePage, "www.quorvel.example", ROLE_SYSTEM_LINK,
                                             STATE_SYSTEM_LINKED, "-", "Jump"));
    EXPECT_EQ(Read(form.imgQuorvel),
              Reading(form.imgQuorvel, "Quorvel home page", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, "-", "Jump"));
    // The editor keeps the system's own object.
    EXPECT_NE(Read(form.memoContent).find("|role=" + std::to_string(ROLE_SYSTEM_TEXT) + "|"), std::string::npos);
}

TEST_F(AccessibleObjectsTest, DefaultActionRunsTheCommandOnlyWhileEnabled) {
    TformMain& form = OpenMainForm();
    form.memoContent->SetText(L"read by a screen reader");
    Double().ClearCalls();
    // Stop is disabled: its press is refused and runs nothing. Clicks run in the order of the
    // presses, so once Speak's has run, a click of Stop would have run too.
    EXPECT_EQ(Press(form.btStop), "hr=00000001");
    EXPECT_EQ(Press(form.btSpeak), "hr=00000000");
    ASSERT_TRUE(PumpUntil([&] { return !Double().SpokenTexts().empty(); }));
    EXPECT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"read by a screen reader"});
    EXPECT_EQ(Double().Calls().size(), 1u);
}

// The hook is out of context, as a screen reader's, but in this process: set from the helper,
// the events did not arrive here under Wine.
TEST_F(AccessibleObjectsTest, StateAndNameChangesReachAnOutOfContextHook) {
    TformMain& form = OpenMainForm();
    GEvents.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &EventSeen,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Double().FireSpeakingStarted();
    const std::string started =
        EventsUntil({Event("state", form.btSpeak), Event("state", form.btPause), Event("state", form.btStop)});
    EXPECT_NE(started.find(Event("state", form.btStop)), std::string::npos) << started;

    Double().SetSpeakingFlag(1);
    Click(form.btPause);
    const std::string paused = EventsUntil({Event("name", form.btPause), Event("state", form.btStop)});
    UnhookWinEvent(hook);
    EXPECT_NE(paused.find(Event("name", form.btPause)), std::string::npos) << paused;
    // Nothing is raised for a value set again unchanged, nor for the buttons that did not change.
    EXPECT_EQ(paused.find(Event("state", form.btSpeak)), std::string::npos) << paused;
}

TEST_F(AccessibleObjectsTest, AReferenceKeptAcrossTheWindowsEndFailsCleanly) {
    TformMain& form = OpenMainForm();
    ASSERT_EQ(FReader.Ask("keep " + TScreenReaderProcess::Handle(form.btSpeak->Handle())), "hr=00000000");
    EXPECT_EQ(FReader.Ask("kept"), "hr=00000000");
    // The same object kept in this process, as a client here would.
    IAccessible* local = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(form.btSpeak->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&local)),
              S_OK);
    DestroyApplication();
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(local->get_accName(self, &name), RPC_E_DISCONNECTED);
    EXPECT_EQ(name, nullptr);
    local->Release();
    // From the other process the call fails too; Wine's RPC tells it as an unknown interface
    // (800706B5) where Windows says RPC_E_DISCONNECTED.
    const std::string remote = FReader.Ask("kept");
    EXPECT_TRUE(remote == "hr=80010108" || remote == "hr=800706B5") << remote;
    EXPECT_EQ(FReader.Ask("kept"), remote);  // and the helper is still there to ask
}

}  // namespace
