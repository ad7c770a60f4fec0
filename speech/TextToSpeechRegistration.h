// Makes the engine control a class that window descriptions can name ("TTextToSpeech").
#pragma once

// Idempotent; call before reading a description that holds the control.
void RegisterTextToSpeechClass();
