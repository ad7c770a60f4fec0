// The marks a program puts on a copy to keep clipboard monitors away from it (password
// managers do this for every password they copy).
#pragma once
#include <windows.h>

// True when the clipboard's current content asks not to be processed: one of the two
// presence marks, or a history/cloud mark holding a zero DWORD. A value mark that cannot be
// read counts as set. `owner` opens the clipboard for that read.
bool ClipboardAsksToBeLeftAlone(HWND owner);
