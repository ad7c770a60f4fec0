// The engine's inside: a queue of texts spoken one after another by a worker thread that
// synthesises utterance by utterance and plays them through waveOut.
//
// A "speech" runs from the first sample of a queue to the moment its last sample has been
// played, or to a stop. Each stop starts a new generation; the listener is told the
// generation, so that news of a stopped speech can be told apart from news of the next one.
// Each word is told when its first sample is heard, from a thread of its own (the worker may be
// deep in a synthesis then), in the order of the text; a paused speech holds its words and a
// stopped one drops them: nothing of a speech is told after the stop that ended it.
// The listener is called on those two threads, never at once: it must only hand the news on.
#pragma once
#include "TextPrep.h"
#include "VoiceChooser.h"
#include "WaveOutPlayer.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class TSpeechEngine {
public:
    class TListener {
    public:
        virtual ~TListener() = default;
        virtual void SpeechStarted(unsigned generation) = 0;
        virtual void SpeechDone(unsigned generation) = 0;
        // Every block handed to the device (for measurements).
        virtual void AudioWritten(const std::int16_t* /*samples*/, std::size_t /*count*/) {}
        // A word whose first sample is being heard: its place in the text numbered `textNumber`.
        virtual void WordHeard(const THeardWord& /*word*/) {}
    };

    // Throws std::runtime_error when there is no voice or no audio device. A text whose
    // language cannot be told is read in `interfaceLanguage`. The voices' files are in
    // `languageFolder`.
    explicit TSpeechEngine(TListener& listener, TLanguage interfaceLanguage = TVoiceChooser::UserInterfaceLanguage(),
                           std::filesystem::path languageFolder = TVoiceChooser::DefaultLanguageFolder());
    ~TSpeechEngine();
    TSpeechEngine(const TSpeechEngine&) = delete;
    TSpeechEngine& operator=(const TSpeechEngine&) = delete;

    // Queued after what is playing; returns at once. Throws std::runtime_error when the audio
    // device (given back while idle, or lost) cannot be opened again.
    // `number` is told with each of its words.
    void Speak(std::u16string text, unsigned number = 0);
    // The same for a text the caller keeps: copied, into the storage of a text spoken before
    // when it has room (a fresh block of megabytes is slow to fill the first time).
    void Speak(const char16_t* text, std::size_t length, unsigned number = 0);
    void Stop();                      // silent at once, queue emptied, no longer paused
    void Pause();
    // Throws std::runtime_error when a device given back during the pause cannot be opened again.
    void Resume();
    bool Paused() const;
    unsigned Generation() const;

    // Utterance lengths (see TextPrep.h).
    static constexpr std::size_t FirstBareUtteranceChars = textprep::FirstBareUtteranceChars;
    static constexpr std::size_t UtteranceChars = textprep::UtteranceChars;

private:
    struct TText {
        std::u16string Text;
        unsigned Generation;
        unsigned Number;
    };
    void Run();
    void WarmUp();
    bool NothingWaits() const;
    bool SpeakText(const TText& item);
    void TellNothingHeard(unsigned generation);
    void KeepStorage(std::u16string&& text);
    bool SpeakParagraph(textprep::TUtteranceSplitter& splitter, const TText& item, std::size_t at);
    void RunWords();
    void TellWords(bool all);
    bool WaitForRoom(unsigned generation);
    bool Current(unsigned generation) const;
    DWORD WaitForNews(DWORD timeoutMs);
    void WaitWhileSpeaking();
    void OpenDevice();
    void ReleaseDevice();
    bool CheckDevice();
    void DeviceLost();

    TListener& FListener;
    TVoiceChooser FVoices;
    TWaveOutPlayer FPlayer;
    HANDLE FWake;  // set on new text, stop and shutdown
    HANDLE FWordsWake;  // set on new words, resume, stop and shutdown
    std::atomic<bool> FWordsQuit{false};
    std::mutex FWordsLock;  // taken before FLock: words are taken and told in one go

    mutable std::mutex FLock;  // guards the fields below and orders writes against Stop
    std::deque<TText> FQueue;
    std::u16string FSpare;  // a spoken text's storage, kept while the device is open
    unsigned FGeneration = 0;
    bool FPaused = false;
    bool FQuit = false;

    // Worker thread only.
    bool FPreloadPending = true;
    bool FSpeaking = false;
    bool FPlayedOut = false;  // the last speech played to its end, and no text came since
    unsigned FSpeakingGeneration = 0;

    std::thread FWorker;
    std::thread FWords;
};
