/*
 * Feeds 16-bit mono samples to waveOut and keeps track of each block until the device hands it
 * back. Write copies the samples into a heap block, prepares it and queues it; the device signals
 * one shared event as blocks finish, and Reclaim then frees the finished ones from the front.
 * FLock guards the device handle, the queue and the flags, while FOpening and FOpenDone hold Write
 * back during an open that runs outside the lock. After Abandon, Write refuses blocks until
 * EnsureOpen has installed a new device.
 */
#include "WaveOutPlayer.h"

#include <stdexcept>
#include <string>

namespace {

// The buffer starts zeroed, so when the system supplies no text for the code, the message ends
// with the bare number instead.
std::string DeviceError(const char* what, MMRESULT rc) {
    char text[MAXERRORLENGTH] = {};
    waveOutGetErrorTextA(rc, text, sizeof text);
    return std::string(what) + (text[0] ? std::string(": ") + text : " (error " + std::to_string(rc) + ")");
}

}  // namespace

TWaveOutPlayer::TWaveOutPlayer(DWORD sampleRate) : FSampleRate(sampleRate) {
    // Auto-reset: one wait consumes the signal, and blocks that finish close together may cause a
    // single wake-up, so signals must not be counted as blocks.
    FBlockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FBlockDone) throw std::runtime_error("Cannot create an event for the audio output");
    try {
        FDevice = OpenDevice();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the event is closed here.
        CloseHandle(FBlockDone);
        throw;
    }
}

HWAVEOUT TWaveOutPlayer::OpenDevice() {
    if (waveOutGetNumDevs() == 0) throw std::runtime_error("No audio output device is available");
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = FSampleRate;
    format.wBitsPerSample = 16;
    // One channel of two bytes gives a 2-byte frame; 16000 samples a second would thus be 32000
    // bytes a second.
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
    // The reset comes first because a header still queued on the device cannot be unprepared, nor
    // the device closed.
    waveOutReset(FDevice);
    for (auto& block : FQueued) waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
    FQueued.clear();
    FQueuedSamples = 0;
    waveOutClose(FDevice);
    FDevice = nullptr;
}

void TWaveOutPlayer::Install(HWAVEOUT fresh) {
    Close();  // a lost device
    FDevice = fresh;
    FLost = false;
    // A pause requested while the device was closed or lost carries over to the new one.
    if (FPaused) waveOutPause(FDevice);
}

// Opening takes a while (a new stream on the sound server), so it runs outside the lock: the
// worker meanwhile synthesises, and only its first write waits for the device.
void TWaveOutPlayer::EnsureOpen() {
    std::unique_lock<std::mutex> lock(FLock);
    FOpenDone.wait(lock, [this] { return !FOpening; });
    // This also covers a caller that waited above while another thread opened the device.
    if (FDevice && !FLost) return;
    FOpening = true;
    lock.unlock();
    HWAVEOUT fresh = nullptr;
    try {
        fresh = OpenDevice();
    } catch (...) {
        lock.lock();
        FOpening = false;
        FOpenDone.notify_all();
        throw;
    }
    lock.lock();
    FOpening = false;
    FOpenDone.notify_all();
    Install(fresh);
}

void TWaveOutPlayer::Release() {
    HWAVEOUT device = nullptr;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FDevice || FOpening || FLost || FPaused || !FQueued.empty()) return;
        device = FDevice;
        FDevice = nullptr;
    }
    // Closing takes a while; nothing is queued on the device, so a stop or a new text need
    // not wait for it.
    waveOutClose(device);
}

bool TWaveOutPlayer::IsOpen() {
    std::lock_guard<std::mutex> lock(FLock);
    return FDevice != nullptr;
}

TWaveOutPlayer::~TWaveOutPlayer() {
    Close();
    CloseHandle(FBlockDone);
}

bool TWaveOutPlayer::Write(const std::int16_t* samples, std::size_t count) {
    if (count == 0) return true;
    // The block stays at one heap address when its pointer moves into the queue, so the header and
    // sample pointers given to the device remain valid.
    auto block = std::make_unique<TBlock>();
    block->Samples.assign(samples, samples + count);
    block->Header.lpData = reinterpret_cast<LPSTR>(block->Samples.data());
    block->Header.dwBufferLength = static_cast<DWORD>(count * sizeof(std::int16_t));
    std::unique_lock<std::mutex> lock(FLock);
    FOpenDone.wait(lock, [this] { return !FOpening; });
    if (FLost) return false;
    if (!FDevice) {
        try {
            Install(OpenDevice());
        } catch (const std::exception&) {
            return false;
        }
    }
    if (waveOutPrepareHeader(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
        return false;
    }
    // The stall clock starts with the first block of an empty queue; otherwise the idle time
    // before it would count as a stall.
    if (FQueued.empty()) FLastProgress = GetTickCount();
    FQueuedSamples += count;
    FQueued.push_back(std::move(block));
    return true;
}

void TWaveOutPlayer::Reset() {
    std::lock_guard<std::mutex> lock(FLock);
    // The device marks its blocks done, but they stay in FQueued until Reclaim frees them.
    if (FDevice) waveOutReset(FDevice);
}

void TWaveOutPlayer::Pause() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) waveOutPause(FDevice);
    FPaused = true;
}

void TWaveOutPlayer::Restart() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) waveOutRestart(FDevice);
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
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x64 gives 356
    // ms.
    return !FPaused && !FQueued.empty() && GetTickCount() - FLastProgress > limitMs;
}

void TWaveOutPlayer::Abandon() {
    std::lock_guard<std::mutex> lock(FLock);
    FLost = true;
    if (FDevice) waveOutReset(FDevice);
    for (auto& block : FQueued) {
        // A header that cannot be unprepared may still be in use by the device, so its block is
        // kept alive instead of freed.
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
