// Picks the voice that speaks a paragraph. Today every paragraph is spoken by flite.
#pragma once
#include "Voice.h"

#include <string_view>

class TVoiceChooser {
public:
    // Throws std::runtime_error when no voice can be loaded.
    TVoiceChooser();
    // The voice used when nothing else fits; its sample rate is every voice's.
    TVoice& Default() const { return FDefault; }
    TVoice& VoiceFor(std::u16string_view paragraph) const;

private:
    TVoice& FDefault;
};
