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
    if (waveOutGetNumDevs() == 0) throw std::runtime_error("No audio output device is available");
    FBlockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FBlockDone) throw std::runtime_error("Cannot create an event for the audio output");
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = sampleRate * 2;
    const MMRESULT rc = waveOutOpen(&FDevice, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(FBlockDone), 0,
                                    CALLBACK_EVENT);
    if (rc != MMSYSERR_NOERROR) {
        CloseHandle(FBlockDone);
        throw std::runtime_error(DeviceError("The audio output device cannot be opened", rc));
    }
}

TWaveOutPlayer::~TWaveOutPlayer() {
    waveOutReset(FDevice);
    for (auto& block : FQueued) waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
    waveOutClose(FDevice);
    CloseHandle(FBlockDone);
}

void TWaveOutPlayer::Write(const std::int16_t* samples, std::size_t count) {
    if (count == 0) return;
    auto block = std::make_unique<TBlock>();
    block->Samples.assign(samples, samples + count);
    block->Header.lpData = reinterpret_cast<LPSTR>(block->Samples.data());
    block->Header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
    std::lock_guard<std::mutex> lock(FLock);
    if (waveOutPrepareHeader(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
        return;
    }
    FQueuedSamples += count;
    FQueued.push_back(std::move(block));
}

void TWaveOutPlayer::Reset() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutReset(FDevice);
}

void TWaveOutPlayer::Pause() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutPause(FDevice);
}

void TWaveOutPlayer::Restart() {
    std::lock_guard<std::mutex> lock(FLock);
    waveOutRestart(FDevice);
}

std::size_t TWaveOutPlayer::Reclaim() {
    std::lock_guard<std::mutex> lock(FLock);
    // The device returns blocks in the order they were written.
    while (!FQueued.empty() && (FQueued.front()->Header.dwFlags & WHDR_DONE)) {
        TBlock& block = *FQueued.front();
        waveOutUnprepareHeader(FDevice, &block.Header, sizeof(WAVEHDR));
        FQueuedSamples -= block.Samples.size();
        FQueued.pop_front();
    }
    return FQueuedSamples;
}
