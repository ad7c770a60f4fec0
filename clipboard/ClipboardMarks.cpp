/*
 * Decides from marker formats beside the clipboard's content whether that content is to be left
 * alone. Two formats count by mere presence; two others carry a value, for which the clipboard
 * must be opened. A value that cannot be read counts as a request to leave the copy alone.
 */
#include "ClipboardMarks.h"

#include <cstring>

namespace {

// The clipboard open for reading; closed when this goes.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner) : FOpen(OpenClipboard(owner) != FALSE) {}
    ~TOpenClipboard() {
        if (FOpen) CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool IsOpen() const { return FOpen; }

private:
    bool FOpen;
};

bool Present(const wchar_t* formatName) {
    // Registering a known name returns its existing id, so this serves as a lookup; the
    // availability test needs no open clipboard.
    const UINT format = RegisterClipboardFormatW(formatName);
    return format != 0 && IsClipboardFormatAvailable(format);
}

// Only a readable non-zero DWORD lets the copy through.
bool HoldsZero(HANDLE data) {
    if (!data || GlobalSize(data) < sizeof(DWORD)) return true;
    const void* bytes = GlobalLock(data);
    if (!bytes) return true;
    DWORD value = 0;
    std::memcpy(&value, bytes, sizeof value);
    GlobalUnlock(data);
    return value == 0;
}

}  // namespace

bool ClipboardAsksToBeLeftAlone(HWND owner) {
    if (Present(L"ExcludeClipboardContentFromMonitorProcessing") || Present(L"Clipboard Viewer Ignore")) return true;
    const wchar_t* const valueMarks[] = {L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"};
    bool anyValueMark = false;
    for (const wchar_t* name : valueMarks) anyValueMark = anyValueMark || Present(name);
    if (!anyValueMark) return false;
    TOpenClipboard clipboard(owner);
    if (!clipboard.IsOpen()) return true;
    for (const wchar_t* name : valueMarks) {
        const UINT format = RegisterClipboardFormatW(name);
        // The clipboard owns this handle, so it is read while open and not freed. An absent mark
        // is skipped, not taken as zero.
        if (IsClipboardFormatAvailable(format) && HoldsZero(GetClipboardData(format))) return true;
    }
    return false;
}
