// The sound server the tests play to (PULSE_SERVER), as the server itself sees it: Unix
// programs (pactl) started from the test under Wine, waited for.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Runs a Unix program and waits for it: its exit status, or -1 when not under Wine.
inline int RunUnixProgram(std::vector<std::string> args) {
    using TUnixSpawn = LONG(WINAPI*)(char* const argv[], int wait);
    const auto spawn = reinterpret_cast<TUnixSpawn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn) return -1;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return static_cast<int>(spawn(argv.data(), 1));
}

inline bool SinkCommandSucceeds(const std::string& shellCommand) {
    return RunUnixProgram({"/bin/sh", "-c", "export LC_ALL=C; " + shellCommand}) == 0;
}

// Some program's stream is on the server (open, playing or not).
inline bool SinkHasAStream() { return SinkCommandSucceeds("pactl list short sink-inputs | grep -q ."); }
inline bool SinkHasAPausedStream() { return SinkCommandSucceeds("pactl list sink-inputs | grep -q 'Corked: yes'"); }
// Nothing can be heard any more: every stream is paused or gone. What was queued before a
// pause or a stop has then left the server, so a listener's silence starts here.
inline bool SinkQuiet() { return SinkCommandSucceeds("! pactl list sink-inputs | grep -q 'Corked: no'"); }

}  // namespace testing_support
