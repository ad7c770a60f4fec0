#include "VoiceChooser.h"

#include "FliteVoice.h"

TVoiceChooser::TVoiceChooser() : FDefault(TFliteVoice::Instance()) {}

TVoice& TVoiceChooser::VoiceFor(std::u16string_view /*paragraph*/) const { return FDefault; }
