#include "TextFile.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "Classes.h"
#include "OleError.h"
#include "TextDecoding.h"
#include "Utf8.h"

namespace {

const char* const KCapacityMessage = "Text exceeds memo capacity";
// The most characters an edit control can hold: a larger file can never be shown, so it is
// refused before anything is allocated for it.
constexpr unsigned long long KEditorMostCharacters = 0x7FFFFFFE;

Exception CannotOpen(const std::wstring& fileName, DWORD error) {
    // The system's reason loses its trailing blanks, control characters and periods.
    return Exception("Cannot open file \"" + Utf8(fileName) + "\". " + SystemErrorText(static_cast<HRESULT>(error)));
}

std::wstring FromAnsi(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (bytes.size() > INT_MAX) throw std::length_error("text");
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) throw std::length_error("text");
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}

}  // namespace

// Windows takes a long path only in the \\?\ form, which it passes on unparsed: so the path is
// made full (no "..", no "/") before the prefix goes on.
std::wstring OpenablePath(const std::wstring& path) {
    if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;  // CreateFile gives the reason
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

TTextFile::TTextFile(const std::wstring& fileName)
    : FFileName(fileName),
      FHandle(CreateFileW(OpenablePath(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (FHandle == INVALID_HANDLE_VALUE) throw CannotOpen(fileName, GetLastError());
}

TTextFile::~TTextFile() { CloseHandle(FHandle); }

// Reading starts at the handle's current position and moves it, so a second call does not start
// over.
std::string TTextFile::ReadAll() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(FHandle, &size)) throw CannotOpen(FFileName, GetLastError());
    std::string bytes;
    try {
        const auto fileSize = static_cast<unsigned long long>(size.QuadPart);
        if (fileSize > KEditorMostCharacters || fileSize > bytes.max_size()) throw std::length_error("size");
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        throw Exception(KCapacityMessage);
    } catch (const std::length_error&) {
        throw Exception(KCapacityMessage);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // ReadFile counts in a DWORD, so each request is capped at 16 MiB; 40 MiB takes at least
        // three.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, size_t{1} << 24));
        DWORD read = 0;
        if (!ReadFile(FHandle, bytes.data() + done, chunk, &read, nullptr)) throw CannotOpen(FFileName, GetLastError());
        if (read == 0) break;  // the file shrank while it was read
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::wstring EditorText(std::string_view file) {
    try {
        return EditorTextOf(file, FromAnsi);
    } catch (const std::bad_alloc&) {
        throw Exception(KCapacityMessage);
    } catch (const std::length_error&) {
        throw Exception(KCapacityMessage);
    }
}
