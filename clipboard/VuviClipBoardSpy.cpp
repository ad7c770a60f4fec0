#include "VuviClipBoardSpy.h"

#include "Application.h"

TVuviClipBoardSpy::TVuviClipBoardSpy(TComponent* AOwner)
    : TComponent(AOwner),
      FWindow(AllocateHWnd([this](TMessage& Message) { WndProc(Message); })),
      FNextViewer(nullptr),
      FActive(false) {}

TVuviClipBoardSpy::~TVuviClipBoardSpy() {
    DetachFromOwner();
    // Leave the chain while the window is still alive, so the chain is repaired.
    Deactivate();
    DeallocateHWnd(FWindow);
}

void TVuviClipBoardSpy::Activate() {
    if (FActive) return;
    // The system sends the joining notification from inside this call, before the next
    // viewer is known, so that one goes to nobody.
    FNextViewer = SetClipboardViewer(FWindow);
    FActive = true;
}

void TVuviClipBoardSpy::Deactivate() {
    if (!FActive) return;
    ChangeClipboardChain(FWindow, FNextViewer);
    // Out of the chain there is no next viewer; keeping the old one would hand the joining
    // notification of a later Activate to a window that did not ask for it.
    FNextViewer = nullptr;
    FActive = false;
}

void TVuviClipBoardSpy::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DRAWCLIPBOARD:
        DrawClipboard(Message);
        break;
    case WM_CHANGECBCHAIN:
        ChangeCbChain(Message);
        break;
    default:
        Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
    }
}

void TVuviClipBoardSpy::DrawClipboard(TMessage& Message) {
    // The windows after this one get the notification whatever the handler does, and before
    // any error box it causes.
    std::exception_ptr failure;
    try {
        if (FOnChange) FOnChange(this);
    } catch (...) {
        failure = std::current_exception();
    }
    Message.Result = SendToNextViewer(WM_DRAWCLIPBOARD, 0, 0);
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        if (Application) Application->HandleException(this);
    }
}

void TVuviClipBoardSpy::ChangeCbChain(TMessage& Message) {
    try {
        if (reinterpret_cast<HWND>(Message.WParam) == FNextViewer) {
            FNextViewer = reinterpret_cast<HWND>(Message.LParam);
            Message.Result = 0;
        } else {
            Message.Result = SendToNextViewer(WM_CHANGECBCHAIN, Message.WParam, Message.LParam);
        }
    } catch (...) {
        if (Application) Application->HandleException(this);
    }
}

// A next viewer that has stopped answering (hung, or stopped in a debugger) must not freeze
// this thread, and with it the program's window: it is given up after a bounded wait, as if
// it had answered 0. It stays our next viewer and gets later messages once it answers again.
LRESULT TVuviClipBoardSpy::SendToNextViewer(UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(FNextViewer, message, wParam, lParam, SMTO_ABORTIFHUNG, KNextViewerLimitMs, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}
