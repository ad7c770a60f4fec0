// Picks the voice that speaks a paragraph: the language guessed from its text, else the user's
// interface language, else English. English is flite's; German, French, Spanish and Italian are
// Pico's, every other language eSpeak NG's; their voices are loaded on first use from the `lang`
// folder beside the engine, the interface language's ahead of its first text (Preload). A
// language whose files are missing or damaged, or whose voice has faulted, is spoken by the
// interface language's voice (flite's when that has none either), without a word about it.
// Used by the speech worker only.
#pragma once
#include "LanguageGuess.h"
#include "Voice.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

class TEspeakVoice;
class TPicoVoice;

class TVoiceChooser {
public:
    // Throws std::runtime_error when flite's voice cannot be loaded.
    explicit TVoiceChooser(std::filesystem::path languageFolder = DefaultLanguageFolder(),
                           TLanguage interfaceLanguage = UserInterfaceLanguage());
    ~TVoiceChooser();
    TVoiceChooser(const TVoiceChooser&) = delete;
    TVoiceChooser& operator=(const TVoiceChooser&) = delete;

    // The voice used when nothing else fits; its sample rate is every voice's.
    TVoice& Default() const { return FDefault; }
    TVoice& VoiceFor(std::u16string_view paragraph);
    // The voice of a language (as VoiceFor chooses it when the language has none).
    TVoice& VoiceOf(TLanguage language);
    // Loads the interface language's voice (Pico's or eSpeak NG's) before any text needs it, checking
    // `keepGoing` between its steps: given up when it says no, and then false (loaded later, by
    // the next Preload or the first text that needs it). True when there is nothing left to do.
    bool Preload(const std::function<bool()>& keepGoing);

    // "lang" beside the module (DLL or program) this code is part of.
    static std::filesystem::path DefaultLanguageFolder();
    // The language of the user's interface, English when no voice has it.
    static TLanguage UserInterfaceLanguage();

private:
    TVoice& FDefault;
    std::filesystem::path FFolder;
    TLanguage FInterfaceLanguage;
    std::array<std::unique_ptr<TPicoVoice>, LanguageCount> FPico;
    std::array<std::unique_ptr<TEspeakVoice>, LanguageCount> FEspeak;
    std::array<bool, LanguageCount> FTried{};

    TVoice& Load(TLanguage language, const std::function<bool()>& keepGoing);
    TVoice* Own(TLanguage language, const std::function<bool()>& keepGoing);
};
