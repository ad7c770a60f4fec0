// Plays 16-bit mono PCM through waveOut. Blocks are copied, queued at once and reclaimed
// when the device has finished with them; the device signals an event for each one done.
// Writing and reclaiming happen on one worker thread; Reset/Pause/Restart may come from
// any thread and act on the audio at once.
// A device can go away while playing (the sound server stops): it then refuses blocks or
// stops returning them. The owner notices (Write fails, Stalled), gives up what is queued
// (Abandon) and may open the device again later (EnsureOpen).
// An open device keeps the sound system working even in silence, so the owner closes it while
// idle (Release); it is opened again by EnsureOpen or by the next Write.
#pragma once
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

    // Opens the device if it is closed or was lost; throws std::runtime_error if it cannot.
    void EnsureOpen();
    // Closes the device if nothing is queued and it is neither paused nor lost.
    void Release();
    bool IsOpen();
    // Opens a closed device first; false: the device refused the block or could not be opened.
    bool Write(const std::int16_t* samples, std::size_t count);
    void Reset();    // drops everything queued, silent at once
    void Pause();
    void Restart();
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
    };
    HWAVEOUT OpenDevice();
    void Install(HWAVEOUT fresh);  // FLock held: replaces a closed or lost device
    void Close();

    DWORD FSampleRate;
    HANDLE FBlockDone = nullptr;
    HWAVEOUT FDevice = nullptr;
    std::mutex FLock;  // guards the fields below and every waveOut call
    std::deque<std::unique_ptr<TBlock>> FQueued;
    std::size_t FQueuedSamples = 0;
    bool FPaused = false;  // also while closed: a device opened then starts paused
    DWORD FLastProgress = 0;  // tick count of the last block done, first block queued or restart
    bool FLost = false;
    bool FOpening = false;  // EnsureOpen is opening the device, outside the lock
    std::condition_variable FOpenDone;
    std::vector<std::unique_ptr<TBlock>> FAbandoned;  // may still be referenced by a lost device
};
