// The program's greeting as a listener should hear it: what the engine writes for it, and when
// a recording of it is complete.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RecordingListener.h"
#include "SpeechEngine.h"
#include "Wait.h"

namespace program_test {

// The greeting as the engine writes it, from an engine of this process's own.
inline std::vector<std::int16_t> WrittenGreeting() {
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(u"Quorvel Lirrato");
    if (!testing_support::PumpUntil([&] { return listener.Events() == "S0D0"; })) return {};
    return listener.Audio();
}

// True once the recording holds a sound followed by half a second of silence.
inline bool SoundedThenQuiet(const std::vector<std::int16_t>& recorded) {
    const auto loud = std::find_if(recorded.rbegin(), recorded.rend(), [](std::int16_t s) { return std::abs(int(s)) >= 64; });
    return loud != recorded.rend() && loud - recorded.rbegin() >= 8000;
}

}  // namespace program_test
