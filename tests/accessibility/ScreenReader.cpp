// Another process that reads windows as a screen reader or voice control does: through the
// accessible objects that AccessibleObjectFromWindow gives.
// Commands come one a line on standard input; each gets one line of answer on standard output.
//   read HWND    name=..|role=..|state=..|shortcut=..|action=..|location=l,t,w,h
//   press HWND   hr=XXXXXXXX of accDoDefaultAction
//   keep HWND    keeps the window's object; hr=XXXXXXXX
//   kept         hr=XXXXXXXX of get_accName on the kept object
// HWND is decimal. A missing text reads "-". Ends at the end of its input.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const UINT KCommandMessage = WM_APP + 1;
DWORD GMainThread = 0;
IAccessible* GKept = nullptr;

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string Narrow(BSTR text) {
    if (!text) return "-";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
    SysFreeString(text);
    return result;
}

IAccessible* ObjectOf(const std::string& window, HRESULT& hr) {
    IAccessible* object = nullptr;
    HWND handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(window.c_str(), nullptr, 10)));
    hr = AccessibleObjectFromWindow(handle, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                    reinterpret_cast<void**>(&object));
    return SUCCEEDED(hr) ? object : nullptr;
}

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string Number(HRESULT hr, const VARIANT& value) {
    if (FAILED(hr)) return "error " + Hex(hr);
    return value.vt == VT_I4 ? std::to_string(value.lVal) : "-";
}

std::string Read(const std::string& window) {
    HRESULT hr;
    IAccessible* object = ObjectOf(window, hr);
    if (!object) return "error=" + Hex(hr);
    const VARIANT self = Self();
    std::ostringstream out;
    BSTR text = nullptr;
    VARIANT value;
    VariantInit(&value);
    object->get_accName(self, &text);
    out << "name=" << Narrow(text);
    hr = object->get_accRole(self, &value);
    out << "|role=" << Number(hr, value);
    hr = object->get_accState(self, &value);
    out << "|state=" << Number(hr, value);
    text = nullptr;
    object->get_accKeyboardShortcut(self, &text);
    out << "|shortcut=" << Narrow(text);
    text = nullptr;
    object->get_accDefaultAction(self, &text);
    out << "|action=" << Narrow(text);
    LONG left = 0, top = 0, width = 0, height = 0;
    hr = object->accLocation(&left, &top, &width, &height, self);
    out << "|location=" << left << "," << top << "," << width << "," << height;
    object->Release();
    return out.str();
}

std::string Press(const std::string& window) {
    HRESULT hr;
    IAccessible* object = ObjectOf(window, hr);
    if (!object) return "hr=" + Hex(hr);
    hr = object->accDoDefaultAction(Self());
    object->Release();
    return "hr=" + Hex(hr);
}

std::string Keep(const std::string& window) {
    HRESULT hr;
    if (GKept) GKept->Release();
    GKept = ObjectOf(window, hr);
    return "hr=" + Hex(hr);
}

std::string Kept() {
    if (!GKept) return "hr=none";
    BSTR name = nullptr;
    const HRESULT hr = GKept->get_accName(Self(), &name);
    SysFreeString(name);
    return "hr=" + Hex(hr);
}

std::string Answer(const std::string& line) {
    std::istringstream in(line);
    std::string command, argument;
    in >> command >> argument;
    if (command == "read") return Read(argument);
    if (command == "press") return Press(argument);
    if (command == "keep") return Keep(argument);
    if (command == "kept") return Kept();
    return "unknown";
}

// Standard input is read on its own thread; the main thread keeps a message loop, as a client
// of COM's single-threaded apartment must.
DWORD WINAPI ReadCommands(void*) {
    std::string line;
    while (std::getline(std::cin, line))
        PostThreadMessageA(GMainThread, KCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    PostThreadMessageA(GMainThread, WM_QUIT, 0, 0);
    return 0;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    GMainThread = GetCurrentThreadId();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the reader posts
    HANDLE reader = CreateThread(nullptr, 0, &ReadCommands, nullptr, 0, nullptr);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == KCommandMessage) {
            std::string* line = reinterpret_cast<std::string*>(msg.lParam);
            std::cout << Answer(*line) << std::endl;
            delete line;
            continue;
        }
        DispatchMessageA(&msg);
    }
    if (GKept) GKept->Release();
    if (reader) CloseHandle(reader);
    CoUninitialize();
    return 0;
}
