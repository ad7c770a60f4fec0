// Another Windows process that changes the clipboard, as any program the user copies in would.
// Usage: clipboard_reading_copier text FILE      the file's bytes as CF_TEXT
//        clipboard_reading_copier unicode FILE   the file's UTF-8 as CF_UNICODETEXT only (an
//                                                unpaired surrogate as its three bytes)
//        clipboard_reading_copier bitmap         a small picture only, no text
//        clipboard_reading_copier burst N        N texts "copy i of N" as fast as it can
//        clipboard_reading_copier marked NAME VALUE FILE   the file's bytes as CF_TEXT, and the
//                                                registered format NAME holding the DWORD VALUE
// Exits with 0 once every copy is closed, non-zero when the clipboard could not be set.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ClipboardPut.h"
#include "Utf8.h"

namespace {

using testing_support::GlobalCopy;
using testing_support::PutOnClipboard;
using testing_support::PutTextOnClipboard;

bool PutText(const std::string& text) { return PutTextOnClipboard(text); }

// The text and the mark in one copy (a helper process: what a failure leaks goes with it).
bool PutMarkedText(const std::string& text, const char* mark, DWORD value) {
    const UINT format = RegisterClipboardFormatA(mark);
    if (!format || !testing_support::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; })) return false;
    EmptyClipboard();
    const bool set = SetClipboardData(CF_TEXT, GlobalCopy(text.c_str(), text.size() + 1)) &&
                     SetClipboardData(format, GlobalCopy(&value, sizeof value));
    CloseClipboard();
    return set;
}

bool PutUnicode(const std::string& utf8) {
    const std::wstring text = Wide(utf8);
    return PutOnClipboard(CF_UNICODETEXT, GlobalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
}

bool PutBitmap() {
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    return PutOnClipboard(CF_BITMAP, picture);
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string kind = argv[1];
    if (kind == "bitmap") return PutBitmap() ? 0 : 1;
    if (argc < 3) return 2;
    if (kind == "text") return PutText(ReadFile(argv[2])) ? 0 : 1;
    if (kind == "unicode") return PutUnicode(ReadFile(argv[2])) ? 0 : 1;
    if (kind == "marked" && argc >= 5)
        return PutMarkedText(ReadFile(argv[4]), argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10))) ? 0 : 1;
    if (kind == "burst") {
        const int count = std::atoi(argv[2]);
        for (int i = 1; i <= count; ++i)
            if (!PutText("copy " + std::to_string(i) + " of " + std::to_string(count))) return 1;
        return 0;
    }
    return 2;
}
