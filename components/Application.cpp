/*
 * Runs the program's message loop around a hidden application window, which is created when Handle
 * is first called. Run shows the main form and then takes messages one at a time; keys are offered
 * to the form before they are translated and dispatched. Messages to the application window come
 * in through WndProc, which finds the object through the window's user data. Errors from either
 * path end in HandleException, which queues their texts and shows them one by one. Minimize and
 * Restore change the windows first and raise the events afterwards.
 */
#include "Application.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "AppEvnts.h"
#include "Dpi.h"
#include "Forms.h"
#include "Utf8.h"

TApplication* Application = nullptr;

namespace {
const wchar_t* const KWindowClass = L"LirratoApplication";

// The program's own file, however long its path.
std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves it complete. The buffer doubles until then: 260, 520, 1040
        // characters.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Rethrows the exception being handled to learn its type, so it must be called while a catch block
// is active; with no current exception, `throw` ends the process.
std::string CurrentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    FIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // wShowWindow has a meaning only when the flag is set; otherwise SW_SHOWNORMAL stays.
    if (startup.dwFlags & STARTF_USESHOWWINDOW) FShowCommand = startup.wShowWindow;
}

TApplication::~TApplication() {
    // The forms and all they own go before the application window and COM.
    DestroyComponents();
    // Destroying the window still sends messages through WndProc to this object, and those must
    // not find a form that is gone.
    FMainForm = nullptr;
    if (FHandle) DestroyWindow(FHandle);
    if (FComInitialized) CoUninitialize();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (FComInitialized) return;
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for COM already initialised on this thread, counts as success and also needs its
    // CoUninitialize. A failed call must not be balanced by one, so the flag records success only.
    FComInitialized = SUCCEEDED(result);
}

HWND TApplication::Handle() const {
    if (FHandle) return FHandle;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    // The class is registered once per process; a later application object finds it and reuses it.
    if (!GetClassInfoW(instance, KWindowClass, &windowClass)) {
        windowClass.lpfnWndProc = &TApplication::WndProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = FIcon;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = KWindowClass;
        RegisterClassW(&windowClass);
    }
    // A window of no size: it exists only for the taskbar button and to own the main window.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    FHandle = CreateWindowExW(0, KWindowClass, Wide(FTitle).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                              nullptr, nullptr, instance, const_cast<TApplication*>(this));
    if (!FHandle) throw Exception("Cannot create the application window");
    return FHandle;
}

LRESULT CALLBACK TApplication::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Stored here because Dispatch uses FHandle for the messages that arrive before
        // CreateWindowExW returns.
        static_cast<TApplication*>(create->lpCreateParams)->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Messages sent before WM_NCCREATE have no object yet and go to the default handling. So does
    // WM_NCDESTROY, the window's last message, after the pointer has been cleared.
    if (!self || message == WM_NCDESTROY) return DefWindowProcW(window, message, wParam, lParam);
    // An exception must not travel through the system code that called this procedure, so it is
    // shown here and the message counts as handled.
    try {
        return self->Dispatch(message, wParam, lParam);
    } catch (...) {
        self->HandleException(self);
        return 0;
    }
}

LRESULT TApplication::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF022
        // becomes 0xF020, SC_MINIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        }
        break;
    case WM_CLOSE:
        // The default handling would destroy the application window; instead the main form is
        // asked to close.
        if (FMainForm) FMainForm->Close();
        return 0;
    case WM_SETFOCUS:
        // The application window passes the focus on to the main window.
        if (FMainForm && FMainForm->HandleAllocated() && IsWindowVisible(FMainForm->Handle()) &&
            IsWindowEnabled(FMainForm->Handle()))
            SetFocus(FMainForm->Handle());
        return 0;
    case WM_ENDSESSION:
        // wParam is zero when the session is not ending after all, and then the program carries
        // on.
        if (wParam) Terminate();
        return 0;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

HICON TApplication::IconOfSize(int width, int height) const {
    if (!FIcon) return nullptr;
    // Looking up a new size adds an empty entry, which is filled below. If loading fails the entry
    // stays empty and the next call tries again.
    TIconHandle& icon = FSizedIcons[{width, height}];
    if (!icon)
        icon.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, width, height, 0)));
    return icon.Get();
}

void TApplication::SetWindowIcons(HWND window, int dpi) const {
    // Without these the system shrinks or stretches the class icon, drawn for another size.
    const HICON bigIcon = IconOfSize(MetricForDpi(SM_CXICON, dpi), MetricForDpi(SM_CYICON, dpi));
    const HICON smallIcon = IconOfSize(MetricForDpi(SM_CXSMICON, dpi), MetricForDpi(SM_CYSMICON, dpi));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

void TApplication::SetTitle(const std::string& title) {
    FTitle = title;
    // Before the window exists the title is only stored; Handle passes it on when it creates the
    // window.
    if (FHandle) SetWindowTextW(FHandle, Wide(FTitle).c_str());
}

void TApplication::ShowMainForm() {
    if (!FMainForm) return;
    HWND handle = Handle();
    if (FShowCommand == SW_SHOWMINNOACTIVE) {
        Minimize();
        return;
    }
    // Shown without activation, so that the main form, shown next, can become the active window.
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    if (FShowCommand == SW_SHOWMAXIMIZED) FMainForm->SetWindowState(wsMaximized);
    FMainForm->Show();
}

void TApplication::Run() {
    try {
        ShowMainForm();
    } catch (...) {
        HandleException(this);
    }
    // FTerminated is tested first: if showing the form already called Terminate, no further
    // message is waited for.
    while (!FTerminated && HandleMessage()) {
    }
}

bool TApplication::HandleMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    if (result == 0) FTerminated = true;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error. Both end the loop, but only WM_QUIT
    // marks the application as terminated.
    if (result <= 0) return false;
    ProcessMessage(message);
    return true;
}

void TApplication::ProcessMessage(MSG& message) {
    bool used = false;
    try {
        used = IsKeyMessage(message);
    } catch (...) {
        HandleException(this);
        // A key whose handling failed counts as used; otherwise it would go on to the window as
        // well.
        used = true;
    }
    if (used) return;
    // Every window procedure catches at its own boundary: nothing is thrown through here.
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool TApplication::IsKeyMessage(const MSG& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR: break;
    default: return false;
    }
    // The focused window, or the nearest window above it that is one of our controls.
    TControl* target = nullptr;
    // The climb stops at the first window without WS_CHILD, because GetParent would return the
    // owner of a popup, and a key typed in the popup would reach the owner's form.
    for (HWND window = message.hwnd; window && !target;
         window = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr)
        target = TControl::FromHandle(window);
    TForm* form = target ? target->ParentForm() : nullptr;
    return form && form->PreviewKey(target, message.message, message.wParam);
}

void TApplication::Terminate() {
    FTerminated = true;
    // The flag alone would not wake a loop waiting in GetMessageW; the quit message does.
    PostQuitMessage(0);
}

bool TApplication::Minimized() const { return FHandle && IsIconic(FHandle); }

void TApplication::Minimize() {
    HWND handle = Handle();
    // Already minimized means no second OnMinimize. Restore has the opposite test, so the two
    // events alternate.
    if (IsIconic(handle)) return;
    ShowWindow(handle, SW_MINIMIZE);
    ShowOwnedPopups(handle, FALSE);
    DoMinimize();
}

void TApplication::Restore() {
    HWND handle = Handle();
    if (!IsIconic(handle)) return;
    ShowWindow(handle, SW_RESTORE);
    ShowOwnedPopups(handle, TRUE);
    if (FMainForm) {
        // The form's own minimized state is separate from that of the application window and would
        // otherwise remain after the restore.
        if (FMainForm->WindowState() == wsMinimized) FMainForm->SetWindowState(wsNormal);
        FMainForm->RestoreFocus();
    }
    DoRestore();
}

void TApplication::DoMinimize() {
    // The loop runs over a copy, since a handler may change FEvents through AddEvents or
    // RemoveEvents.
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnMinimize) e->OnMinimize(this);
}

void TApplication::DoRestore() {
    const std::vector<TApplicationEvents*> events = FEvents;
    for (TApplicationEvents* e : events)
        if (e->OnRestore) e->OnRestore(this);
}

void TApplication::AddEvents(TApplicationEvents* events) { FEvents.push_back(events); }

void TApplication::RemoveEvents(TApplicationEvents* events) {
    FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), events), FEvents.end());
}

std::string TApplication::ErrorBoxText(const std::string& message) {
    // "Failed" becomes "Failed."; "Done." and "Stop!" stay, as "!" sorts before "."; "Why?"
    // becomes "Why?.". The cast makes bytes from 0x80 up, as in UTF-8 letters, sort after the
    // period instead of counting as negative.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

// The box's message loop still runs handlers: an error one of them raises while a box is up is
// shown once that box is closed, never in a box inside it.
void TApplication::HandleException(TObject*) {
    // The text is taken at once, while the exception is still current. If errors B and C arrive
    // while the box for A is up, the nested calls only queue them, and the outer loop then shows B
    // and C in that order.
    FPendingErrors.push_back(ErrorBoxText(CurrentExceptionMessage()));
    if (FShowingError) return;  // the box that is up shows it next
    FShowingError = true;
    while (!FPendingErrors.empty()) {
        const std::string text = std::move(FPendingErrors.front());
        FPendingErrors.pop_front();
        // No owner and task-modal: every window of the program is disabled while it is up.
        MessageBoxW(nullptr, Wide(text).c_str(), Wide(FTitle).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
    FShowingError = false;
}

std::string StartupFailureText(const std::string& className, const std::string& module, const void* address,
                               const std::string& message) {
    char location[32];
    // Two hex digits per byte of a pointer: in a 64-bit program 0x401000 prints as
    // 0000000000401000. That is 16 characters, well within the buffer.
    std::snprintf(location, sizeof location, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return "Exception " + className + " in module " + module + " at " + location + ".\n" +
           TApplication::ErrorBoxText(message);
}

// Must not be inlined: the return address would then belong to a function further out instead of
// the one that caught the error.
__attribute__((noinline)) int ReportStartupFailure() {
    const void* address = __builtin_return_address(0);
    std::string kind = "Exception";
    try {
        throw;
    } catch (const Exception& e) {
        kind = e.ClassName();
    } catch (...) {
    }
    // The inner catch has ended, but the caller's catch block is still active, so the same
    // exception can be rethrown once more.
    const std::string message = CurrentExceptionMessage();
    std::string module = Utf8(ModuleFileName());
    // Keeps what follows the last separator. Without one, npos + 1 wraps to 0 and the whole name
    // stays.
    module = module.substr(module.find_last_of("\\/") + 1);
    MessageBoxW(nullptr, Wide(StartupFailureText(kind, module, address, message)).c_str(), L"Application Error",
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return 1;
}
