#include "WaveOutPlayer.h"

#include <stdexcept>
#include <string>

namespace {

std::string DeviceError(const char* what, MMRESULT rc) {
    char text[MAXERRORLENGTH] = {};
    waveOutGetErrorTextA(rc, text, sizeof text);
    return std::string(what) + (text[0] ? std::string(": ") + text : " (error " + std::to_string(rc) + ")");
}

}  // namespace

TWaveOutPlayer::TWaveOutPlayer(DWORD sampleRate) : FSampleRate(sampleRate) {
    FBlockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FBlockDone) throw std::runtime_error("Cannot create an event for the audio output");
    try {
        FDevice = Open();
    } catch (...) {
        CloseHandle(FBlockDone);
        throw;
    }
}

HWAVEOUT TWaveOutPlayer::Open() {
    if (waveOutGetNumDevs() == 0) throw std::runtime_error("No audio output device is available");
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = FSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = FSampleRate * 2;
    HWAVEOUT device = nullptr;
    const MMRESULT rc = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(FBlockDone), 0,
                                    CALLBACK_EVENT);
    if (rc != MMSYSERR_NOERROR) throw std::runtime_error(DeviceError("The audio output device cannot be opened", rc));
    return device;
}

void TWaveOutPlayer::Close() {
    if (!FDevice) return;
    waveOutReset(FDevice);
    for (auto& block : FQueued) waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
    FQueued.clear();
    FQueuedSamples = 0;
    waveOutClose(FDevice);
    FDevice = nullptr;
}

TWaveOutPlayer::~TWaveOutPlayer() {
    Close();
    CloseHandle(FBlockDone);
}

bool TWaveOutPlayer::Write(const std::int16_t* samples, std::size_t count) {
    if (count == 0) return true;
    auto block = std::make_unique<TBlock>();
    block->Samples.assign(samples, samples + count);
    block->Header.lpData = reinterpret_cast<LPSTR>(block->Samples.data());
    block->Header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
    std::lock_guard<std::mutex> lock(FLock);
    if (FLost || !FDevice) return false;
    if (waveOutPrepareHeader(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
        return false;
    }
    if (FQueued.empty()) FLastProgress = GetTickCount();
    FQueuedSamples += count;
    FQueued.push_back(std::move(block));
    return true;
}

void TWaveOutPlayer::Reset() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutReset(FDevice);
}

void TWaveOutPlayer::Pause() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutPause(FDevice);
    FPaused = true;
}

void TWaveOutPlayer::Restart() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutRestart(FDevice);
    FPaused = false;
    FLastProgress = GetTickCount();
}

std::size_t TWaveOutPlayer::Reclaim() {
    std::lock_guard<std::mutex> lock(FLock);
    // The device returns blocks in the order they were written.
    while (!FQueued.empty() && (FQueued.front()->Header.dwFlags & WHDR_DONE)) {
        TBlock& block = *FQueued.front();
        waveOutUnprepareHeader(FDevice, &block.Header, sizeof(WAVEHDR));
        FQueuedSamples -= block.Samples.size();
        FQueued.pop_front();
        FLastProgress = GetTickCount();
    }
    return FQueuedSamples;
}

bool TWaveOutPlayer::Stalled(DWORD limitMs) {
    std::lock_guard<std::mutex> lock(FLock);
    return !FPaused && !FQueued.empty() && GetTickCount() - FLastProgress > limitMs;
}

void TWaveOutPlayer::Abandon() {
    std::lock_guard<std::mutex> lock(FLock);
    FLost = true;
    waveOutReset(FDevice);
    for (auto& block : FQueued) {
        if (waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            FAbandoned.push_back(std::move(block));
    }
    FQueued.clear();
    FQueuedSamples = 0;
}

bool TWaveOutPlayer::Lost() {
    std::lock_guard<std::mutex> lock(FLock);
    return FLost;
}

void TWaveOutPlayer::Reopen() {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FLost) return;
    Close();
    FDevice = Open();
    FLost = false;
    FPaused = false;
}
