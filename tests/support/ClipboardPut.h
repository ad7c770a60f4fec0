// Replaces the clipboard's content by one format, as a program copying would. Another process
// (the program under test reading it, say) may hold the clipboard open for a moment: this
// waits for it, pumping this thread's messages meanwhile, up to a limit.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

#include "Wait.h"

namespace testing_support {

// A movable global block holding `bytes` of `data`; null when there is no memory.
inline HGLOBAL GlobalCopy(const void* data, size_t bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return nullptr;
    std::memcpy(GlobalLock(memory), data, bytes);
    GlobalUnlock(memory);
    return memory;
}

// Puts `data` (a global block, or an HBITMAP for CF_BITMAP) on the clipboard for `owner` (may
// be null). The clipboard owns it on success; on failure it is freed here. False when the
// clipboard stayed busy past `limitMs` or refused the data.
inline bool PutOnClipboard(UINT format, HANDLE data, HWND owner = nullptr, DWORD limitMs = 20000) {
    const auto release = [&] {
        if (format == CF_BITMAP) DeleteObject(data);
        else GlobalFree(data);
    };
    if (!data) return false;
    if (!PumpUntil([&] { return OpenClipboard(owner) != FALSE; }, limitMs)) {
        release();
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(format, data) != nullptr;
    CloseClipboard();
    if (!set) release();
    return set;
}

// `text` as CF_TEXT (the system offers the other text formats from it).
inline bool PutTextOnClipboard(const std::string& text, HWND owner = nullptr, DWORD limitMs = 20000) {
    return PutOnClipboard(CF_TEXT, GlobalCopy(text.c_str(), text.size() + 1), owner, limitMs);
}

}  // namespace testing_support
