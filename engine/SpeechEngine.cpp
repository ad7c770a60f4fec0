#include "SpeechEngine.h"

#include "SilenceTrim.h"
#include "TextPrep.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Audio kept queued ahead of what is heard: enough to ride over the synthesis of the next
// utterance, little enough to keep memory flat whatever the length of the text.
constexpr DWORD AheadMs = 3000;
// A playing device returns a block every few tens of milliseconds; one that returns none for
// this long has gone away (its sound server stopped) and will not come back.
constexpr DWORD StallMs = 5000;
// An open device keeps the sound system busy even in silence (under Wine, a timer thread of
// its own and the sound server); it is given back once speech has been over for this long.
constexpr DWORD ReleaseAfterMs = 2000;
// Sooner when the speech played to its end: under Wine a stream that ran dry plays silence
// before its next write (12 to 25 ms), and a device opened again starts without it. A stopped
// stream was reset and starts at once, so it is kept. The wait lets the last block be heard.
constexpr DWORD ReleaseAfterPlayedOutMs = 200;

}  // namespace

TSpeechEngine::TSpeechEngine(TListener& listener, TLanguage interfaceLanguage, std::filesystem::path languageFolder)
    : FListener(listener), FVoices(std::move(languageFolder), interfaceLanguage), FPlayer(static_cast<DWORD>(FVoices.Default().SampleRate())) {
    FWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    FWordsWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FWake || !FWordsWake) {
        if (FWake) CloseHandle(FWake);
        if (FWordsWake) CloseHandle(FWordsWake);
        throw std::runtime_error("Cannot create an event for the speech worker");
    }
    FWorker = std::thread([this] { Run(); });
    FWords = std::thread([this] { RunWords(); });
}

TSpeechEngine::~TSpeechEngine() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FQuit = true;
        ++FGeneration;
        FQueue.clear();
        FPlayer.Reset();
    }
    SetEvent(FWake);
    FWorker.join();
    FWordsQuit = true;
    SetEvent(FWordsWake);
    FWords.join();
    CloseHandle(FWake);
    CloseHandle(FWordsWake);
}

// A device given back while idle is opened here while the worker already synthesises the
// first sound, so most of the opening overlaps that work.
void TSpeechEngine::Speak(std::u16string text, unsigned number) {
    // After a lost device the text is refused if no device can be had: opened first, so that a
    // refused text is never started by the worker meanwhile.
    if (FPlayer.Lost()) OpenDevice();
    {
        std::lock_guard<std::mutex> lock(FLock);
        FQueue.push_back({std::move(text), FGeneration, number});
    }
    SetEvent(FWake);
    OpenDevice();
}

void TSpeechEngine::Speak(const char16_t* text, std::size_t length, unsigned number) {
    std::u16string copy;
    {
        std::lock_guard<std::mutex> lock(FLock);
        copy.swap(FSpare);
    }
    copy.assign(text, length);
    Speak(std::move(copy), number);
}

// Worker thread, after a text: the larger storage is kept, the other freed outside the lock.
void TSpeechEngine::KeepStorage(std::u16string&& text) {
    std::u16string dropped;
    std::lock_guard<std::mutex> lock(FLock);
    if (text.capacity() > FSpare.capacity()) FSpare.swap(text);
    dropped.swap(text);
}

// Outside the lock: opening takes a while, and Stop or Pause meanwhile must not wait for it.
void TSpeechEngine::OpenDevice() {
    try {
        FPlayer.EnsureOpen();
    } catch (const std::runtime_error&) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            DeviceLost();
        }
        SetEvent(FWake);
        throw;
    }
}

void TSpeechEngine::Stop() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        ++FGeneration;
        FQueue.clear();
        FPlayer.Reset();
        if (FPaused) FPlayer.Restart();
        FPaused = false;
    }
    SetEvent(FWake);
    SetEvent(FWordsWake);
}

void TSpeechEngine::Pause() {
    std::lock_guard<std::mutex> lock(FLock);
    FPlayer.Pause();
    FPaused = true;
}

// A device given back during the pause is opened again with what it had not played yet.
void TSpeechEngine::Resume() {
    bool reopen = false;
    {
        std::lock_guard<std::mutex> lock(FLock);
        reopen = FPlayer.Restart();
        FPaused = false;
    }
    if (reopen) OpenDevice();
    SetEvent(FWake);  // the paused worker waits for news only
    SetEvent(FWordsWake);
}

bool TSpeechEngine::Paused() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FPaused;
}

unsigned TSpeechEngine::Generation() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FGeneration;
}

bool TSpeechEngine::Current(unsigned generation) const {
    std::lock_guard<std::mutex> lock(FLock);
    return !FQuit && generation == FGeneration;
}

DWORD TSpeechEngine::WaitForNews(DWORD timeoutMs) {
    const HANDLE events[] = {FWake, FPlayer.BlockDoneEvent()};
    return WaitForMultipleObjects(2, events, FALSE, timeoutMs);
}

// Worker thread, after a rest: silent, or paused (what is not played yet is kept). Decided under
// the lock Speak and Resume take, so a text or a resume comes either before (and keeps the
// device) or after (and opens it again); the device is closed after the lock is let go.
void TSpeechEngine::ReleaseDevice() {
    TWaveOutPlayer::TReleased released;
    std::u16string spare;
    std::lock_guard<std::mutex> lock(FLock);
    if (FQuit || (!FPaused && !FQueue.empty())) return;
    released = FPlayer.Release();
    spare.swap(FSpare);
}

// Worker thread, speaking. Playing: woken by each block done, and every 100 ms to notice a
// stall. Paused: nothing comes back, so only news wakes it, and the device is given back after
// the same rest as a silent one.
void TSpeechEngine::WaitWhileSpeaking() {
    if (!Paused()) {
        WaitForNews(100);
    } else if (!FPlayer.IsOpen()) {
        WaitForNews(INFINITE);
    } else if (WaitForNews(ReleaseAfterMs) == WAIT_TIMEOUT) {
        ReleaseDevice();
    }
}

// Worker thread, FLock held: the device refuses blocks or stopped returning them. What it
// holds is given up and the rest of the speech dropped, so the speech ends as if its last
// sample had played.
void TSpeechEngine::DeviceLost() {
    FQueue.clear();
    FPlayer.Abandon();
}

// Worker thread: false once the device has been given up.
bool TSpeechEngine::CheckDevice() {
    if (FPlayer.Stalled(StallMs)) {
        std::lock_guard<std::mutex> lock(FLock);
        DeviceLost();
    }
    return !FPlayer.Lost();
}

bool TSpeechEngine::NothingWaits() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FQueue.empty() && !FQuit;
}

// Worker thread, before any text: the first synthesis of a process pays for bringing the
// voice's tables into memory; paid here, the first text (the greeting) is as quick as any.
// Given up as soon as a text waits.
void TSpeechEngine::WarmUp() {
    FVoices.Default().Speak(u"Ready.", [this](const std::int16_t*, std::size_t) { return NothingWaits(); });
}

void TSpeechEngine::Run() {
    // Synthesis must keep ahead of the device and a new text must be heard soon, even while
    // the program or the machine is busy.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    WarmUp();
    for (;;) {
        bool haveText = false;
        TText item;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FQuit) break;
            if (FSpeaking && FSpeakingGeneration != FGeneration) FSpeaking = false;  // stopped
            if (!FQueue.empty()) {
                item = std::move(FQueue.front());
                FQueue.pop_front();
                haveText = true;
            }
        }
        if (haveText) {
            FPlayedOut = false;
            SpeakText(item);
            if (!FSpeaking) TellNothingHeard(item.Generation);
            KeepStorage(std::move(item.Text));
            continue;
        }
        // Nothing left to synthesise (the greeting may still be playing): the interface
        // language's voice is loaded now rather than by its first text, and given up for a new one.
        if (FPreloadPending) {
            FPreloadPending = !FVoices.Preload([this] { return NothingWaits(); });
            continue;
        }
        std::size_t queued = FPlayer.Reclaim();
        if (FSpeaking && !CheckDevice()) queued = 0;
        if (FSpeaking && queued == 0) {
            // The queue has run out and the last sample has been played: its words first.
            TellWords(true);
            std::lock_guard<std::mutex> lock(FLock);
            if (FQueue.empty()) {
                FSpeaking = false;
                FPlayedOut = true;
                if (FSpeakingGeneration == FGeneration) FListener.SpeechDone(FSpeakingGeneration);
            }
            continue;
        }
        if (!FSpeaking && FPlayer.IsOpen()) {
            if (WaitForNews(FPlayedOut ? ReleaseAfterPlayedOutMs : ReleaseAfterMs) == WAIT_TIMEOUT) ReleaseDevice();
            continue;
        }
        if (FSpeaking) WaitWhileSpeaking();
        else WaitForNews(INFINITE);
    }
}

// Worker thread: a text that gave no sound (nothing any voice could read, or a voice that
// failed before its first) and started no speech still had its turn: started and done at once,
// so that no caller waits for a done that never comes.
void TSpeechEngine::TellNothingHeard(unsigned generation) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FQuit || generation != FGeneration) return;
    FListener.SpeechStarted(generation);
    FListener.SpeechDone(generation);
}

bool TSpeechEngine::WaitForRoom(unsigned generation) {
    const std::size_t ahead = static_cast<std::size_t>(FPlayer.SampleRate()) * AheadMs / 1000;
    while (FPlayer.Reclaim() > ahead) {
        if (!Current(generation) || !CheckDevice()) return false;
        WaitWhileSpeaking();
    }
    return Current(generation);
}

// Each paragraph is spoken by the voice chosen for it. Only the start of a paragraph is looked
// at before its first sound (enough to tell its language); its end is found as it is spoken,
// so that a paragraph of a million characters is heard as soon as a sentence.
bool TSpeechEngine::SpeakText(const TText& item) {
    const std::u16string_view text(item.Text);
    for (std::size_t at = 0; at < text.size();) {
        auto paragraph = textprep::TUtteranceSplitter::Paragraph(text.substr(at), LanguageGuessChars);
        if (!SpeakParagraph(paragraph, item, at)) return false;
        at += paragraph.Rest();
    }
    return true;
}

// Words thread: each word as the device's position reaches it.
void TSpeechEngine::RunWords() {
    // It only looks at the device's position, and is late by as long as it waits for a processor.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    while (!FWordsQuit) {
        WaitForSingleObject(FWordsWake, FPlayer.MsUntilNextWord());
        TellWords(false);
    }
}

// The words heard by now (all that are left, at a speech's end), if their speech still goes on.
void TSpeechEngine::TellWords(bool all) {
    std::vector<THeardWord> words;
    std::lock_guard<std::mutex> telling(FWordsLock);
    if (all) FPlayer.TakeAllWords(words);
    else FPlayer.TakeHeard(words);
    if (words.empty()) return;
    std::lock_guard<std::mutex> lock(FLock);
    for (const THeardWord& word : words)
        if (!FQuit && word.Generation == FGeneration) FListener.WordHeard(word);
}

bool TSpeechEngine::SpeakParagraph(textprep::TUtteranceSplitter& splitter, const TText& item, std::size_t at) {
    const unsigned generation = item.Generation;
    TVoice& voice = FVoices.VoiceFor(splitter.Start());
    std::u16string utterance;
    std::vector<std::int16_t> trimmed;
    struct TToldWord {
        std::size_t Sample;
        THeardWord Word;
    };
    std::vector<TToldWord> words;
    std::vector<TWaveOutPlayer::TMark> marks;
    for (;;) {
        // A new speech (nothing playing) starts without leading silence, and early when it must be
        // cut at a blank.
        const bool fresh = !FSpeaking;
        if (!splitter.Next(UtteranceChars, utterance, fresh ? FirstBareUtteranceChars : UtteranceChars)) return true;
        if (!WaitForRoom(generation)) return false;
        TLeadingSilenceTrim trim(SpeechSilenceThreshold, FPlayer.SampleRate() * SpeechLeadInMs / 1000);
        // Words the voice told, by their sample in its output, until the block that holds it.
        const std::size_t utteranceAt = at + splitter.UtteranceStart();
        words.clear();
        std::size_t told = 0;        // of `words`, tied to a block
        std::size_t voiceSamples = 0;  // handed by the voice so far
        const auto tell = [&](const TVoice::TWord& word) {
            words.push_back({word.Sample, {generation, item.Number, utteranceAt + word.Position, word.Length}});
        };
        const bool spoken = voice.Speak(utterance, [&](const std::int16_t* samples, std::size_t count) {
            voiceSamples += count;
            if (fresh && !trim.SoundStarted()) {
                trimmed.clear();
                trim.Feed(samples, count, trimmed);
                samples = trimmed.data();
                count = trimmed.size();
                if (count == 0) return Current(generation);
            }
            std::lock_guard<std::mutex> lock(FLock);
            // Checked under the lock Stop takes, so nothing of a stopped speech is written after it.
            if (FQuit || generation != FGeneration) return false;
            // The block ends where the voice's chunk ends; a word in the silence trimmed before
            // it starts with it.
            const std::size_t blockStart = voiceSamples - count;
            marks.clear();
            for (; told < words.size() && words[told].Sample < voiceSamples; ++told)
                marks.push_back({words[told].Sample > blockStart ? words[told].Sample - blockStart : 0, words[told].Word});
            if (!FPlayer.Write(samples, count, marks)) {
                DeviceLost();
                return false;
            }
            FListener.AudioWritten(samples, count);
            if (!marks.empty()) SetEvent(FWordsWake);
            if (!FSpeaking) {
                FSpeaking = true;
                FSpeakingGeneration = generation;
                FListener.SpeechStarted(generation);
            }
            return true;
        }, tell);
        // Stopped, the device lost, or the voice failed (a fault inside a synthesiser): the text
        // ends there, and what was made plays out.
        if (!spoken) return false;
    }
}
