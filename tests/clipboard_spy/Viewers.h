// Test-side handles to TestViewers, in this process or in a helper process, driven and
// observed through the same messages.
#pragma once
#include <windows.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "TestViewer.h"
#include "Wait.h"

enum class ViewerKind { InProcess, OtherProcess };

inline const char* ToString(ViewerKind kind) {
    return kind == ViewerKind::InProcess ? "InProcess" : "OtherProcess";
}
// googletest finds this overload by argument lookup and prints the name instead of the raw value.
inline void PrintTo(ViewerKind kind, std::ostream* os) { *os << ToString(kind); }

// A derived constructor must set FWindow before a query is made. The queries carry no pointers,
// just a message number and an integer result, and that is why the same code works across a
// process border.
class Viewer {
public:
    virtual ~Viewer() = default;
    HWND Hwnd() const { return FWindow; }
    HWND Next() const { return reinterpret_cast<HWND>(Ask(viewer_protocol::kNext)); }
    int Draws() const { return static_cast<int>(Ask(viewer_protocol::kDraws)); }
    int Changes() const { return static_cast<int>(Ask(viewer_protocol::kChanges)); }
    HWND LastRemoved() const { return reinterpret_cast<HWND>(Ask(viewer_protocol::kLastRemoved)); }
    HWND LastSuccessor() const { return reinterpret_cast<HWND>(Ask(viewer_protocol::kLastSuccessor)); }
    LRESULT Leave() { return Ask(viewer_protocol::kLeave); }
    // Destroys the viewer's window without leaving the chain.
    void Vanish() {
        // Posted rather than sent, so the call returns at once and the wait below can keep
        // messages moving until the handle stops being a window.
        PostMessageA(FWindow, viewer_protocol::kVanish, 0, 0);
        if (!testing_support::PumpUntil([&] { return !IsWindow(FWindow); }))
            throw std::runtime_error("the viewer's window stays");
    }

    // Makes the viewer stop taking messages (a hung program) and returns once it has.
    void Hang() {
        // Both events exist before kHang is posted, under names derived from the window, so
        // another process can open the same objects. They are manual-reset: once set they stay
        // set, so a Wake that comes before the viewer starts to wait is not lost.
        FHung.reset(CreateEventA(nullptr, TRUE, FALSE, viewer_protocol::ViewerEventName("hung", FWindow).c_str()));
        FWake.reset(CreateEventA(nullptr, TRUE, FALSE, viewer_protocol::ViewerEventName("wake", FWindow).c_str()));
        PostMessageA(FWindow, viewer_protocol::kHang, 0, 0);
        if (!testing_support::PumpUntil([&] { return WaitForSingleObject(FHung.get(), 0) == WAIT_OBJECT_0; }))
            throw std::runtime_error("the viewer does not stop");
    }
    // Lets a hung viewer go on; any thread may call this.
    void Wake() { SetEvent(FWake.get()); }

protected:
    // Waits up to 20 seconds for another thread's window. The answer comes back through result,
    // separate from the success flag, so a viewer that answers 0 is not mistaken for one that
    // failed to answer.
    LRESULT Ask(UINT what) const {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(FWindow, what, 0, 0, SMTO_NORMAL, 20000, &result))
            throw std::runtime_error("the viewer does not answer");
        return static_cast<LRESULT>(result);
    }
    HWND FWindow = nullptr;

private:
    struct TCloseEvent {
        void operator()(HANDLE event) const { CloseHandle(event); }
    };
    std::unique_ptr<void, TCloseEvent> FHung;
    std::unique_ptr<void, TCloseEvent> FWake;
};

class InProcessViewer : public Viewer {
public:
    explicit InProcessViewer(LRESULT answer) : FViewer(answer) {
        FWindow = FViewer.Hwnd();
    }

private:
    TestViewer FViewer;
};

// Runs clipboard_spy_viewer.exe, found next to the test program.
class ProcessViewer : public Viewer {
public:
    explicit ProcessViewer(LRESULT answer) {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string exe(path);
        exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "clipboard_spy_viewer.exe";
        // The quotes keep a path with spaces together as argv[0], so the answer stays argv[1] and
        // the process id argv[2]. The helper waits on that id and ends with this process.
        std::string command = "\"" + exe + "\" " + std::to_string(answer) + " " +
                              std::to_string(GetCurrentProcessId());
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &FProcess))
            throw std::runtime_error("cannot start " + exe);
        CloseHandle(FProcess.hThread);
        // It has joined once it heads the chain; its window answers only after it has
        // taken its next viewer.
        bool joined = testing_support::PumpUntil([&] {
            // Stays 0 when the chain is empty, which cannot equal the new process's id, so the
            // wait goes on.
            DWORD pid = 0;
            HWND head = GetClipboardViewer();
            if (head) GetWindowThreadProcessId(head, &pid);
            if (pid != FProcess.dwProcessId) return false;
            FWindow = head;
            return true;
        });
        if (!joined) throw std::runtime_error("the viewer process did not join the chain");
    }
    ~ProcessViewer() override {
        // A hung viewer has to be woken first or it would not take the WM_CLOSE below. If Hang was
        // not called, FWake is empty and SetEvent merely fails.
        Wake();
        if (IsWindow(FWindow)) PostMessageA(FWindow, WM_CLOSE, 0, 0);
        testing_support::PumpUntil([&] { return WaitForSingleObject(FProcess.hProcess, 0) == WAIT_OBJECT_0; });
        CloseHandle(FProcess.hProcess);
    }

private:
    PROCESS_INFORMATION FProcess{};
};

inline std::unique_ptr<Viewer> JoinViewer(ViewerKind kind, LRESULT answer) {
    if (kind == ViewerKind::InProcess) return std::make_unique<InProcessViewer>(answer);
    return std::make_unique<ProcessViewer>(answer);
}
