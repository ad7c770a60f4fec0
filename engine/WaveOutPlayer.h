// Plays 16-bit mono PCM through waveOut. Blocks are copied, queued at once and reclaimed
// when the device has finished with them; the device signals an event for each one done.
// Writing and reclaiming happen on one worker thread; Reset/Pause/Restart may come from
// any thread and act on the audio at once.
#pragma once
#include <windows.h>
#include <mmsystem.h>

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

    void Write(const std::int16_t* samples, std::size_t count);
    void Reset();    // drops everything queued, silent at once
    void Pause();
    void Restart();
    // Frees the blocks the device is done with; returns the samples still queued.
    std::size_t Reclaim();
    HANDLE BlockDoneEvent() const { return FBlockDone; }
    DWORD SampleRate() const { return FSampleRate; }

private:
    struct TBlock {
        WAVEHDR Header{};
        std::vector<std::int16_t> Samples;
    };
    DWORD FSampleRate;
    HANDLE FBlockDone = nullptr;
    HWAVEOUT FDevice = nullptr;
    std::mutex FLock;  // guards FQueued and every waveOut call
    std::deque<std::unique_ptr<TBlock>> FQueued;
    std::size_t FQueuedSamples = 0;
};
