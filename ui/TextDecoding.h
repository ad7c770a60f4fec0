// What the editor makes of a text file's bytes. Plain C++ (the Windows side hands in the
// conversion from the ANSI code page), so the native fuzzing build can take it too.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#ifdef _WIN32
using TEditorText = std::wstring;  // UTF-16, as the editor holds it
#else
using TEditorText = std::u16string;
#endif

// Bytes in the ANSI code page as UTF-16.
using TAnsiDecoder = std::function<TEditorText(std::string_view bytes)>;

// The editor's text for a file's bytes. A byte-order mark (UTF-8, UTF-16 little- or big-endian)
// decides how the rest is read. Without one, the bytes up to the first zero byte are read as
// UTF-8 when they are valid UTF-8 holding at least one multi-byte sequence, else in the ANSI
// code page. The text ends at its first zero character; every line break (CR LF, lone CR,
// lone LF) becomes CR LF. Throws std::bad_alloc or std::length_error when it cannot be held.
TEditorText EditorTextOf(std::string_view file, const TAnsiDecoder& fromAnsi);
