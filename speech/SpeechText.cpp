/*
 * Converts the editor's bytes to UTF-16 in two passes, measuring and then filling, with the code
 * page of the thread's locale rather than the process-wide one.
 */
#include "SpeechText.h"

#include <windows.h>

#include <cstdlib>

#include "Classes.h"

namespace {
UINT ThreadAnsiCodePage() {
    char digits[8] = {};
    if (!GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits)) return CP_ACP;
    const UINT codePage = static_cast<UINT>(std::strtoul(digits, nullptr, 10));
    // A locale without an ANSI code page reports "0".
    return codePage ? codePage : CP_ACP;
}
}  // namespace

std::wstring SpeechTextFromAnsi(const std::string& text) {
    if (text.empty()) return {};
    const UINT codePage = ThreadAnsiCodePage();
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // The text is not empty here, so a zero length can only mean failure.
    if (length <= 0) throw Exception("Cannot convert the text for speech");
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}
