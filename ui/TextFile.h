// Reading a text file for the editor: its bytes, and the editor's text made of them.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// A file open for reading while others may read but not write it; closed when this goes.
class TTextFile {
public:
    // Any path, also one longer than the classic 260 characters. Fails with
    // "Cannot open file "<name>". <the system's reason>".
    explicit TTextFile(const std::wstring& fileName);
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // All its bytes. A file too large to hold fails with "Text exceeds memo capacity".
    std::string ReadAll();

private:
    std::wstring FFileName;
    HANDLE FHandle;
};

// The path as CreateFile takes it: one of MAX_PATH characters or more in its \\?\ form.
std::wstring OpenablePath(const std::wstring& path);

// The editor's text of a file's bytes (EditorTextOf, in the ANSI code page where no other
// encoding is meant). Fails with "Text exceeds memo capacity" when it cannot be held.
std::wstring EditorText(std::string_view file);
