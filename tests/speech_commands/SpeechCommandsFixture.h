// The main window's speech commands as the user sees them: the three buttons' enabled states
// and the Pause caption, and a log of every change to them interleaved with the engine calls.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "MainFormFixture.h"

namespace speech_commands_test {

// What the three speech buttons show.
struct TButtonsView {
    bool Speak;
    bool Pause;
    bool Stop;
    std::string PauseCaption;
    bool operator==(const TButtonsView&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TButtonsView& view) {
    return out << "{Speak " << (view.Speak ? "on" : "off") << ", Pause " << (view.Pause ? "on" : "off")
               << ", Stop " << (view.Stop ? "on" : "off") << ", \"" << view.PauseCaption << "\"}";
}

inline const TButtonsView KIdle{true, false, false, "&Pause"};
inline const TButtonsView KSpeaking{false, true, true, "&Pause"};
inline const TButtonsView KPaused{false, true, false, "&Resume"};
// After speech ended while paused, the caption stays "&Resume".
inline const TButtonsView KIdleResume{true, false, false, "&Resume"};
inline const TButtonsView KSpeakingResume{false, true, true, "&Resume"};

// Records, on this thread, each change the buttons are told about after it is handled:
// "Speak on", "Stop off", "Pause: Resume" ..., each with the number of engine calls made by
// then, so that changes and calls can be put in one order.
class TButtonsLog {
public:
    TButtonsLog(TformMain& form, tts_double::TtsDouble& engine) : FEngine(engine) {
        FNames = {{form.btSpeak->Handle(), "Speak"}, {form.btPause->Handle(), "Pause"}, {form.btStop->Handle(), "Stop"}};
        Active = this;
        FHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &HookProc, nullptr, GetCurrentThreadId());
    }
    ~TButtonsLog() {
        if (FHook) UnhookWindowsHookEx(FHook);
        Active = nullptr;
    }
    TButtonsLog(const TButtonsLog&) = delete;
    TButtonsLog& operator=(const TButtonsLog&) = delete;

    bool Hooked() const { return FHook != nullptr; }

    // Engine calls (by method name) and button changes in the order they happened.
    std::vector<std::string> Timeline() const {
        const std::vector<tts_double::Call> calls = FEngine.Calls();
        std::vector<std::string> timeline;
        size_t next = 0;
        for (const TChange& change : FChanges) {
            for (; next < change.CallsBefore && next < calls.size(); ++next) timeline.push_back(calls[next].Method);
            timeline.push_back(change.What);
        }
        for (; next < calls.size(); ++next) timeline.push_back(calls[next].Method);
        return timeline;
    }

private:
    struct TChange {
        size_t CallsBefore;
        std::string What;
    };
    struct TName {
        HWND Button;
        const char* Name;
    };

    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && Active) Active->Seen(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Seen(const CWPRETSTRUCT& message) {
        for (const TName& name : FNames) {
            if (name.Button != message.hwnd) continue;
            std::string what;
            if (message.message == WM_ENABLE) {
                what = std::string(name.Name) + (message.wParam ? " on" : " off");
            } else if (message.message == WM_SETTEXT) {
                char text[64] = {};
                GetWindowTextA(message.hwnd, text, sizeof text);
                what = std::string(name.Name) + ": " + text;
            } else {
                return;
            }
            FChanges.push_back({FEngine.Calls().size(), what});
        }
    }

    static inline TButtonsLog* Active = nullptr;
    tts_double::TtsDouble& FEngine;
    std::vector<TName> FNames;
    std::vector<TChange> FChanges;
    HHOOK FHook = nullptr;
};

class SpeechCommandsFixture : public MainFormFixture {
protected:
    TButtonsView View() {
        TformMain& form = Form();
        char caption[64] = {};
        GetWindowTextA(form.btPause->Handle(), caption, sizeof caption);
        return {IsWindowEnabled(form.btSpeak->Handle()) != FALSE, IsWindowEnabled(form.btPause->Handle()) != FALSE,
                IsWindowEnabled(form.btStop->Handle()) != FALSE, caption};
    }
};

}  // namespace speech_commands_test
