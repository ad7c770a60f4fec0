// Text files that begin with a byte-order mark (UTF-8, UTF-16 little- or big-endian), as
// editors save "Unicode" text, converted for the editor, which holds 8-bit text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The text after the mark in the ANSI code page (characters it lacks become what the
// system's conversion makes of them); none when `bytes` begin with no mark. Throws
// std::bad_alloc or std::length_error when the result cannot be held.
std::optional<std::string> AnsiFromMarkedText(std::string_view bytes);
