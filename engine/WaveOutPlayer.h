// Plays 16-bit mono PCM through waveOut. Blocks are copied, queued at once and reclaimed
// when the device has finished with them; the device signals an event for each one done.
// Writing and reclaiming happen on one worker thread; Reset/Pause/Restart may come from
// any thread and act on the audio at once.
// A device can go away while playing (the sound server stops): it then refuses blocks or
// stops returning them. The owner notices (Write fails, Stalled), gives up what is queued
// (Abandon) and may open the device again later (EnsureOpen).
// An open device keeps the sound system working even in silence, so the owner gives it back
// while idle or paused (Release): what a paused device has not played yet is kept, and blocks
// written while the device is closed are kept too; EnsureOpen opens the device again and
// queues them, so playback goes on where it stopped. Write never opens the device itself.
// A block may carry words, each at a sample of its own: TakeHeard hands out those whose sample
// the listener has heard by now, from any thread. The device's position runs ahead of what is
// heard by the sound system's own buffer (under Wine ~90 ms); the player takes that lead off.
#pragma once
#include "HeardWord.h"

#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TWaveOutPlayer {
public:
    // Throws std::runtime_error with a readable reason when there is no usable device.
    explicit TWaveOutPlayer(DWORD sampleRate);
    ~TWaveOutPlayer();
    TWaveOutPlayer(const TWaveOutPlayer&) = delete;
    TWaveOutPlayer& operator=(const TWaveOutPlayer&) = delete;

    // A device taken from the player, closed when this goes (outside the player's lock).
    class TReleased {
    public:
        TReleased() = default;
        explicit TReleased(HWAVEOUT device) : FDevice(device) {}
        TReleased(TReleased&& other) noexcept : FDevice(other.FDevice) { other.FDevice = nullptr; }
        TReleased& operator=(TReleased&& other) noexcept;
        ~TReleased();
        explicit operator bool() const { return FDevice != nullptr; }

    private:
        HWAVEOUT FDevice = nullptr;
    };

    // Opens the device if it is closed or was lost, and queues the blocks kept meanwhile;
    // throws std::runtime_error if it cannot.
    void EnsureOpen();
    // Takes the device away unless it is playing (blocks queued, not paused), opening or lost.
    // A paused device keeps what it has not played yet.
    [[nodiscard]] TReleased Release();
    bool IsOpen();
    // Kept for the next EnsureOpen while the device is closed; false: the device refused the
    // block or was lost.
    struct TMark {
        std::size_t Offset;  // samples into the block
        THeardWord Word;
    };
    bool Write(const std::int16_t* samples, std::size_t count, const std::vector<TMark>& marks = {});
    // Appends the words heard by now, in the order written; they are given out once only.
    void TakeHeard(std::vector<THeardWord>& out);
    // Appends every word not given out yet (a speech that has played out).
    void TakeAllWords(std::vector<THeardWord>& out);
    // How long until the next word is due to be heard; INFINITE when none waits or while paused.
    DWORD MsUntilNextWord();
    void Reset();    // drops everything queued, silent at once
    void Pause();
    // true: blocks are kept for a closed device, which EnsureOpen must open to play them.
    bool Restart();
    // Frees the blocks the device is done with; returns the samples still queued.
    std::size_t Reclaim();
    // Blocks are queued, playback is not paused, and none has come back for `limitMs`.
    bool Stalled(DWORD limitMs);
    // Gives up on the device: what it still holds is forgotten (kept alive, never reused) and
    // nothing counts as queued. Lost() is true until EnsureOpen succeeds.
    void Abandon();
    bool Lost();
    HANDLE BlockDoneEvent() const { return FBlockDone; }
    DWORD SampleRate() const { return FSampleRate; }

private:
    struct TBlock {
        WAVEHDR Header{};
        std::vector<std::int16_t> Samples;
        std::size_t Start = 0;  // the device's sample position at its first sample
        std::size_t Stream = 0;  // its first sample's place among all samples ever written
        void Aim();             // the header onto the samples, not yet prepared
    };
    HWAVEOUT OpenDevice();
    // FLock held: replaces a closed or lost device and queues the kept blocks.
    void Install(HWAVEOUT fresh);
    bool Send(TBlock& block);  // FLock held, device open
    void KeepUnplayed();       // FLock held: the device's blocks, less what was heard, unprepared
    void DropDone();           // FLock held, device open: frees the blocks the device is done with
    void Close();
    // FLock held: the place in the stream of all samples written that has been heard (before
    // the stream's start while the device's lead has not been played yet); false when the
    // device is not playing.
    bool HeardStream(long long& heard);
    struct TStreamMark {
        std::size_t Stream;
        THeardWord Word;
    };

    DWORD FSampleRate;
    HANDLE FBlockDone = nullptr;
    HWAVEOUT FDevice = nullptr;
    std::mutex FLock;  // guards the fields below and every waveOut call
    std::deque<std::unique_ptr<TBlock>> FQueued;
    std::size_t FQueuedSamples = 0;
    std::size_t FSent = 0;  // samples sent to the device since it was opened or reset
    std::size_t FStreamBase = 0;  // the stream's place at device position 0
    std::size_t FWritten = 0;     // samples ever written: the stream's end
    std::deque<TStreamMark> FMarks;
    std::size_t FLeadSamples;     // how far the device's position runs ahead of the sound
    bool FPaused = false;  // also while closed: a device opened then starts paused
    DWORD FLastProgress = 0;  // tick count of the last block done, first block queued or restart
    bool FLost = false;
    bool FOpening = false;  // EnsureOpen is opening the device, outside the lock
    std::condition_variable FOpenDone;
    // May still be referenced by a lost device: freed once it is closed.
    std::vector<std::unique_ptr<TBlock>> FAbandoned;
};
