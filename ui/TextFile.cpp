/*
 * Reads a whole file into memory and turns its bytes into text for the editor. TTextFile owns the
 * handle and ReadAll collects the raw bytes through it; EditorText works on bytes alone, decoding
 * them if marked and unifying line breaks. Allocation and length failures in both become the same
 * capacity message, while system failures name the file.
 */
#include "TextFile.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "Classes.h"
#include "MarkedText.h"
#include "OleError.h"

namespace {

const char* const KCapacityMessage = "Text exceeds memo capacity";
// The most characters an edit control can hold: a larger file can never be shown, so it is
// refused before anything is allocated for it.
constexpr unsigned long long KEditorMostCharacters = 0x7FFFFFFE;

Exception CannotOpen(const std::string& fileName, DWORD error) {
    // The system's reason loses its trailing blanks, control characters and periods.
    return Exception("Cannot open file \"" + fileName + "\". " + SystemErrorText(static_cast<HRESULT>(error)));
}

}  // namespace

TTextFile::TTextFile(const std::string& fileName)
    : FFileName(fileName),
      FHandle(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // Throwing here means the destructor never runs, so CloseHandle sees only handles that were
    // opened.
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

std::string EditorText(const std::string& file) {
    std::string text;
    try {
        const std::optional<std::string> decoded = AnsiFromMarkedText(file);
        const std::string& bytes = decoded ? *decoded : file;
        // The zero is sought after decoding, since UTF-16 has zero bytes inside ordinary
        // characters. With none found, npos is the largest size_t and min gives the full size.
        const size_t end = std::min(bytes.find('\0'), bytes.size());
        text.reserve(end + end / 8);
        for (size_t i = 0; i < end; ++i) {
            const char c = bytes[i];
            if (c == '\r') {
                text += "\r\n";
                // The LF of a CR LF pair is skipped so that the pair yields one break: "a\r\n\rb"
                // becomes "a\r\n\r\nb".
                if (i + 1 < end && bytes[i + 1] == '\n') ++i;
            } else if (c == '\n') {
                text += "\r\n";
            } else {
                text += c;
            }
        }
    } catch (const std::bad_alloc&) {
        throw Exception(KCapacityMessage);
    } catch (const std::length_error&) {
        throw Exception(KCapacityMessage);
    }
    return text;
}
