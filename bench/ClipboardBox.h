// The running program's "Clipboard" check box, found from another process by its class and
// caption.
#pragma once
#include "ProgramControl.h"

namespace clipboard_box {

// The box of another process's window, or null when there is none (yet).
inline HWND Find() { return program_control::Find(L"Button", L"Clipboard"); }

}  // namespace clipboard_box
