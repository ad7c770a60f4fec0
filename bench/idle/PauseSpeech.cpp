// Puts a long text in the running program's editor, speaks it and pauses once it has started,
// then returns, so a script can watch the program while a speech is paused.
#include "../ProgramControl.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Click(HWND button) {
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

int Fail(const char* why) {
    std::fprintf(stderr, "pause_speech: %s\n", why);
    return 1;
}

}  // namespace

int main() {
    using program_control::Find;
    using program_control::WaitUntil;
    HWND pause = nullptr, speak = nullptr, editor = nullptr;
    if (!WaitUntil(120000, [&] {
            return (pause = Find(L"LirratoSpeedButton", L"&Pause")) &&
                   (speak = Find(L"LirratoSpeedButton", L"&Speak")) && (editor = Find(L"Edit", nullptr));
        }))
        return Fail("the program's editor and buttons did not appear");
    // Far longer than any measurement: the speech is still paused at its end.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "This long sentence waits in a paused speech while the program is measured. ";
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Click(speak);
    if (!WaitUntil(60000, [&] { return IsWindowEnabled(pause) != FALSE; })) return Fail("the speech did not start");
    Click(pause);
    if (!WaitUntil(20000, [&] { return Find(L"LirratoSpeedButton", L"&Resume") != nullptr; }))
        return Fail("\"Pause\" did not pause");
    return 0;
}
