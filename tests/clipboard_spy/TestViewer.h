// A well-behaved clipboard viewer made by the tests: it joins the chain, passes every
// notification on, repairs its link, and counts what it received. It answers queries by
// message, so one running in another process is observed exactly like one in this process.
#pragma once
#include <windows.h>

#include <string>

namespace viewer_protocol {
enum : UINT {
    kNext = WM_APP + 1,   // -> its next viewer
    kDraws,               // -> WM_DRAWCLIPBOARD received
    kChanges,             // -> WM_CHANGECBCHAIN received
    kLastRemoved,         // -> wParam of the last WM_CHANGECBCHAIN
    kLastSuccessor,       // -> lParam of the last WM_CHANGECBCHAIN
    kLeave,               // leaves the chain; -> what ChangeClipboardChain returned
    kVanish,              // destroys its window without leaving the chain
    kHang,                // posted: stops taking messages until woken (see ViewerEventName)
};

// The events of a hang of the viewer with window `viewer`: "hung" is set by the viewer as it
// stops, "wake" is set by the test to let it go on. The test creates both before posting kHang.
inline std::string ViewerEventName(const char* what, HWND viewer) {
    return "LirratoTestViewer-" + std::string(what) + "-" + std::to_string(reinterpret_cast<UINT_PTR>(viewer));
}
}

class TestViewer {
public:
    // `answer` is what it returns for the chain's messages.
    explicit TestViewer(LRESULT answer) : FAnswer(answer) {
        static const ATOM atom = Register();
        (void)atom;
        FWindow = CreateWindowExA(0, "LirratoTestViewer", "test viewer", WS_OVERLAPPED, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), this);
        // The joining notification comes from inside this call, before the next is known.
        FNext = SetClipboardViewer(FWindow);
        FJoined = true;
    }
    ~TestViewer() {
        if (!IsWindow(FWindow)) return;
        if (FJoined) ChangeClipboardChain(FWindow, FNext);
        SetWindowLongPtrA(FWindow, GWLP_USERDATA, 0);
        DestroyWindow(FWindow);
    }
    TestViewer(const TestViewer&) = delete;
    TestViewer& operator=(const TestViewer&) = delete;

    HWND Hwnd() const { return FWindow; }

private:
    static ATOM Register() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "LirratoTestViewer";
        return RegisterClassExA(&wc);
    }

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TestViewer*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (!self) return DefWindowProcA(wnd, msg, wParam, lParam);
        return self->Handle(wnd, msg, wParam, lParam);
    }

    LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        using namespace viewer_protocol;
        switch (msg) {
        case WM_DRAWCLIPBOARD: {
            ++FDraws;
            SendMessageA(FNext, WM_DRAWCLIPBOARD, wParam, lParam);
            return FAnswer;
        }
        case WM_CHANGECBCHAIN:
            ++FChanges;
            FLastRemoved = reinterpret_cast<HWND>(wParam);
            FLastSuccessor = reinterpret_cast<HWND>(lParam);
            if (FLastRemoved == FNext) FNext = FLastSuccessor;
            else SendMessageA(FNext, WM_CHANGECBCHAIN, wParam, lParam);
            return FAnswer;
        case kNext: return reinterpret_cast<LRESULT>(FNext);
        case kDraws: return FDraws;
        case kChanges: return FChanges;
        case kLastRemoved: return reinterpret_cast<LRESULT>(FLastRemoved);
        case kLastSuccessor: return reinterpret_cast<LRESULT>(FLastSuccessor);
        case kLeave:
            FJoined = false;
            return ChangeClipboardChain(FWindow, FNext);
        case kHang: {
            // Neither sent nor posted messages are taken meanwhile, as in a hung program. A
            // forgotten hang ends on its own after a while.
            HANDLE hung = OpenEventA(EVENT_MODIFY_STATE, FALSE, ViewerEventName("hung", wnd).c_str());
            HANDLE wake = OpenEventA(SYNCHRONIZE, FALSE, ViewerEventName("wake", wnd).c_str());
            if (hung && wake) {
                SetEvent(hung);
                WaitForSingleObject(wake, 120000);
            }
            if (hung) CloseHandle(hung);
            if (wake) CloseHandle(wake);
            return 0;
        }
        case kVanish:
            SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
            DestroyWindow(wnd);
            return 0;
        case WM_CLOSE:
            if (FJoined) ChangeClipboardChain(FWindow, FNext);
            FJoined = false;
            SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
            DestroyWindow(wnd);
            return 0;
        default:
            return DefWindowProcA(wnd, msg, wParam, lParam);
        }
    }

    HWND FWindow = nullptr;
    HWND FNext = nullptr;
    bool FJoined = false;
    LRESULT FAnswer;
    int FDraws = 0;
    int FChanges = 0;
    HWND FLastRemoved = nullptr;
    HWND FLastSuccessor = nullptr;
};
