// A voice of the Pico synthesiser for one language, speaking from that language's two files
// (text analysis and signal generation). Each voice has its own instance of the module, so a
// fault in one ends only that voice; once faulted, it fails every utterance.
// Pico says nothing of where its words are: marks in its text find them (PicoWords.h).
#pragma once
#include "Voice.h"
#include "PicoWords.h"
#include "pico/PicoModule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

class TPicoVoice : public TVoice {
public:
    // Thrown when `keepGoing` said no between the steps of loading.
    struct TGivenUp : std::runtime_error {
        TGivenUp() : std::runtime_error("Loading the voice was given up") {}
    };
    // Throws std::runtime_error when a file is missing or damaged or Pico refuses it.
    TPicoVoice(const std::filesystem::path& folder, const std::string& language,
               const std::function<bool()>& keepGoing = {});
    ~TPicoVoice() override;
    TPicoVoice(const TPicoVoice&) = delete;
    TPicoVoice& operator=(const TPicoVoice&) = delete;

    int SampleRate() const override { return 16000; }
    using TVoice::Speak;
    bool Speak(std::u16string_view utterance, const TChunkSink& sink, const TWordSink& words) override;
    bool Faulted() const { return FModule == nullptr; }

    // The two files of a language ("de-DE"); empty names for a language Pico does not have.
    static std::string TextAnalysisFile(const std::string& language);
    static std::string SignalFile(const std::string& language);

protected:
    // Calls an export; false after a fault, which gives the module up.
    bool Call(TPicoFunction function, std::initializer_list<std::uint32_t> args, std::int32_t& result);
    // The module's address of a scratch area for the calls' results.
    std::uint32_t Scratch() const { return FScratch; }
    // Pico's engine handle, for calls made directly (measurements).
    std::uint32_t Engine();
    // The module's memory; each throws std::runtime_error outside it.
    std::uint8_t* MemoryAt(std::uint32_t address, std::size_t size);
    std::uint32_t Word(std::uint32_t address);
    std::int16_t Short(std::uint32_t address);
    std::uint32_t PutString(std::uint32_t address, const std::string& s);

private:
    void Load(const std::filesystem::path& file, const std::string& name, std::uint32_t resourceSlot);
    bool Synthesise(const std::string& text, const TChunkSink& sink, TPicoWords* words, const TWordSink& tell);
    void Fault();

    std::string FLanguage;
    TPicoModule* FModule = nullptr;
    std::uint32_t FScratch = 0;  // handles and small results
    std::uint32_t FText = 0;     // the utterance handed over
    std::uint32_t FOutput = 0;   // audio taken out
};
