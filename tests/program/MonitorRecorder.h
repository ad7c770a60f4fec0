// Records what is played on the test services' null sink, through the waveIn device that Wine
// offers for the sink's monitor, and keeps the loudest sample heard since Start (and, once
// asked to, the samples themselves).
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "Wait.h"

namespace program_test {

class TMonitorRecorder {
public:
    TMonitorRecorder() : FSamples(KBuffers, std::vector<short>(KBufferSamples)), FHeaders(KBuffers) {}
    ~TMonitorRecorder() {
        if (!FHandle) return;
        waveInReset(FHandle);
        for (WAVEHDR& header : FHeaders) waveInUnprepareHeader(FHandle, &header, sizeof header);
        waveInClose(FHandle);
    }
    TMonitorRecorder(const TMonitorRecorder&) = delete;
    TMonitorRecorder& operator=(const TMonitorRecorder&) = delete;

    // False when there is no monitor device or it cannot record.
    bool Start() {
        int device = -1;
        for (UINT i = 0; i < waveInGetNumDevs() && device < 0; ++i) {
            WAVEINCAPSA caps{};
            if (waveInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR &&
                std::strstr(caps.szPname, "Monitor of Null Output"))
                device = static_cast<int>(i);
        }
        if (device < 0) return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = 16000;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = 32000;
        if (waveInOpen(&FHandle, static_cast<UINT>(device), &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return false;
        for (int i = 0; i < KBuffers; ++i) {
            FHeaders[i].lpData = reinterpret_cast<LPSTR>(FSamples[i].data());
            FHeaders[i].dwBufferLength = KBufferSamples * 2;
            if (waveInPrepareHeader(FHandle, &FHeaders[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
                waveInAddBuffer(FHandle, &FHeaders[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
                return false;
            FQueued.push_back(i);
        }
        return waveInStart(FHandle) == MMSYSERR_NOERROR;
    }

    // Takes the buffers recorded so far, hands them back for more, and tells how many there
    // were in all: capture has begun once this is above 0.
    // Buffers come back in the order they were queued.
    int Poll() {
        while (!FQueued.empty() && (FHeaders[FQueued.front()].dwFlags & WHDR_DONE)) {
            WAVEHDR& header = FHeaders[FQueued.front()];
            FQueued.pop_front();
            const short* samples = reinterpret_cast<const short*>(header.lpData);
            for (DWORD k = 0; k < header.dwBytesRecorded / 2; ++k) FPeak = std::max(FPeak, std::abs(samples[k]));
            if (FKeeping) FKept.insert(FKept.end(), samples, samples + header.dwBytesRecorded / 2);
            ++FRecorded;
            header.dwFlags &= ~WHDR_DONE;
            if (waveInAddBuffer(FHandle, &header, sizeof header) == MMSYSERR_NOERROR)
                FQueued.push_back(static_cast<int>(&header - FHeaders.data()));
        }
        return FRecorded;
    }
    // From now on the samples recorded are kept, in order.
    void Keep() {
        Poll();
        FKeeping = true;
    }
    std::vector<std::int16_t> Kept() {
        Poll();
        return FKept;
    }
    int Peak() {
        Poll();
        return FPeak;
    }
    // Start, then wait until the first buffer has come back: the sound server starts capturing
    // a moment after the device is opened, and a short sound played before that is never heard.
    bool StartCapturing() { return Start() && testing_support::PumpUntil([&] { return Poll() > 0; }); }
    // What was recorded so far no longer counts towards the peak.
    void ForgetPeak() {
        Poll();
        FPeak = 0;
    }

private:
    static constexpr int KBufferSamples = 1600;  // 0.1 s
    // 30 s in all: the test thread may not poll for seconds (while it opens a window), and what
    // the server captures while no buffer is queued is lost.
    static constexpr int KBuffers = 300;
    HWAVEIN FHandle = nullptr;
    std::vector<std::vector<short>> FSamples;
    std::vector<WAVEHDR> FHeaders;
    std::deque<int> FQueued;  // the buffers with the device, in its order
    bool FKeeping = false;
    std::vector<std::int16_t> FKept;
    int FPeak = 0;
    int FRecorded = 0;
};

// The loudest sample heard over the next `tenths` tenths of a second, pumping this thread's
// messages meanwhile; -1 without a monitor device.
inline int LoudestOver(int tenths) {
    TMonitorRecorder recorder;
    if (!recorder.Start()) return -1;
    if (!testing_support::PumpUntil([&] { return recorder.Poll() >= tenths; })) return -1;
    return recorder.Peak();
}

}  // namespace program_test
