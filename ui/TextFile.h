// Reading a text file for the editor: 8-bit as it is, or decoded from its byte-order mark.
#pragma once
#include <windows.h>

#include <string>

// A file open for reading while others may read but not write it; closed when this goes.
class TTextFile {
public:
    // Fails with "Cannot open file "<name>". <the system's reason>".
    explicit TTextFile(const std::string& fileName);
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // All its bytes. A file too large to hold fails with "Text exceeds memo capacity".
    std::string ReadAll();

private:
    std::string FFileName;
    HANDLE FHandle;
};

// The text of a file's bytes for the editor: decoded when they begin with a byte-order mark,
// else the bytes as they are; up to its first zero, with every line break (CR LF, lone CR,
// lone LF) as CR LF.
std::string EditorText(const std::string& file);
