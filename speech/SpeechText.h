// The editor's 8-bit text as the engine takes it.
#pragma once
#include <string>

// UTF-16 by the ANSI code page of the calling thread's locale.
std::wstring SpeechTextFromAnsi(const std::string& text);
