// A voice of eSpeak NG for one language, speaking from the data in a folder (`espeak` in the
// engine's `lang` folder). Its output (22,050 Hz) is resampled to the engine's rate.
//
// Threading: eSpeak NG keeps its state in globals, so the process has one synthesiser, shared
// by every TEspeakVoice: each utterance takes it under one lock and switches it to its own
// language first. In the engine only the speech worker speaks. A fault inside eSpeak NG ends
// the utterance; the synthesiser is then given up for the process, and every eSpeak voice is
// faulted.
#pragma once
#include "Voice.h"

#include <filesystem>
#include <string>

class TEspeakVoice : public TVoice {
public:
    // Throws std::runtime_error when the data is missing or damaged or eSpeak NG refuses the
    // language.
    TEspeakVoice(std::filesystem::path dataFolder, std::string voiceName);

    int SampleRate() const override { return 16000; }
    using TVoice::Speak;
    bool Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) override;
    bool Faulted() const;

    // The folder of eSpeak NG's data in a language folder.
    static std::filesystem::path DataFolder(const std::filesystem::path& languageFolder) { return languageFolder / L"espeak"; }

private:
    std::filesystem::path FFolder;
    std::string FName;
};
