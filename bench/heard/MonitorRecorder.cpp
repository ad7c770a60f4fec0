/*
 * Captures a waveIn device into one growing vector of samples and dates them by the moments their
 * buffers come back. A worker thread copies each finished buffer into the recording, notes the new
 * length with the clock and queues the buffer again. The waiting methods poll both vectors under
 * the same lock, and release it before pumping messages so that the worker can append. Sample
 * indexes count from the start of the recording and stay valid because nothing is removed from it.
 */
#include "MonitorRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr DWORD BufferMs = 10;
// Together 1000 ms of sound: the worker may lag by about that much before the device runs out of
// queued buffers.
constexpr int BufferCount = 100;
// Stamps within this distance bound a sample's time: wide enough to hold many buffers.
constexpr double OriginWindowMs = 1000;

UINT FindCaptureDevice(const wchar_t* namePart) {
    const UINT count = waveInGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPSW caps{};
        if (waveInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && wcsstr(caps.szPname, namePart))
            return id;
    }
    throw std::runtime_error("no capture device named like the sink's monitor");
}

// This thread's messages (the engine's control lives in this apartment) keep flowing while we wait.
void PumpFor(DWORD ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Returns early when a message arrives, so `ms` is only an upper limit and callers check the
    // clock themselves.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
}

}  // namespace

TMonitorRecorder::TMonitorRecorder(const wchar_t* namePart, DWORD sampleRate) : FRate(sampleRate) {
    const UINT id = FindCaptureDevice(namePart);
    FDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FDone) throw std::runtime_error("cannot create the capture event");
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = sampleRate * 2;
    if (waveInOpen(&FDevice, id, &format, reinterpret_cast<DWORD_PTR>(FDone), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        CloseHandle(FDone);
        throw std::runtime_error("cannot open the sink's monitor for capture");
    }
    FRecording.reserve(static_cast<std::size_t>(sampleRate) * 900);
    for (int i = 0; i < BufferCount; ++i) {
        // Held by pointer because the device keeps the header's address while FBuffers grows. At
        // 16000 Hz a buffer is 160 samples, 320 bytes.
        auto buffer = std::make_unique<TBuffer>();
        buffer->Samples.resize(sampleRate * BufferMs / 1000);
        buffer->Header.lpData = reinterpret_cast<LPSTR>(buffer->Samples.data());
        buffer->Header.dwBufferLength = static_cast<DWORD>(buffer->Samples.size() * sizeof(std::int16_t));
        waveInPrepareHeader(FDevice, &buffer->Header, sizeof(WAVEHDR));
        waveInAddBuffer(FDevice, &buffer->Header, sizeof(WAVEHDR));
        FBuffers.push_back(std::move(buffer));
    }
    FWorker = std::thread([this] { Run(); });
    waveInStart(FDevice);
}

TMonitorRecorder::~TMonitorRecorder() {
    // The flag goes up before the event, so the woken worker sees it. The join precedes the reset,
    // which hands every buffer back as done: a running worker would queue them again, and queued
    // buffers can be neither unprepared nor closed over.
    FQuit = true;
    SetEvent(FDone);
    FWorker.join();
    waveInReset(FDevice);
    for (auto& buffer : FBuffers) waveInUnprepareHeader(FDevice, &buffer->Header, sizeof(WAVEHDR));
    waveInClose(FDevice);
    CloseHandle(FDone);
}

void TMonitorRecorder::Run() {
    std::size_t next = 0;  // the device hands buffers back in the order they were added
    while (!FQuit) {
        WaitForSingleObject(FDone, 50);
        // One signal may stand for several finished buffers, so all that are done are drained
        // before the next wait.
        while (!FQuit && (FBuffers[next]->Header.dwFlags & WHDR_DONE)) {
            // Taken before the lock, so a reader holding it does not make the stamp later.
            const double at = Now();
            TBuffer& buffer = *FBuffers[next];
            const std::size_t count = buffer.Header.dwBytesRecorded / sizeof(std::int16_t);
            {
                std::lock_guard<std::mutex> lock(FLock);
                FRecording.insert(FRecording.end(), buffer.Samples.begin(), buffer.Samples.begin() + count);
                FStamps.push_back({FRecording.size(), at});
            }
            // Cleared before queueing: clearing afterwards could wipe out a new completion.
            buffer.Header.dwFlags &= ~WHDR_DONE;
            waveInAddBuffer(FDevice, &buffer.Header, sizeof(WAVEHDR));
            next = (next + 1) % FBuffers.size();
        }
    }
}

std::size_t TMonitorRecorder::Mark() {
    std::lock_guard<std::mutex> lock(FLock);
    return FRecording.size();
}

double TMonitorRecorder::TimeOf(std::size_t index) {
    // Buffers ending up to this long after the sample still give useful bounds.
    const double horizonMs = OriginWindowMs;
    const double giveUp = Now() + 30000;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            // Finds the buffer holding the sample, End being one past its last: with buffers of
            // 160, index 160 belongs to the one with End 320.
            const auto first = std::lower_bound(FStamps.begin(), FStamps.end(), index + 1,
                                                [](const TStamp& s, std::size_t i) { return s.End < i; });
            // Waits for a full window of later stamps, so a sample just recorded takes about a
            // second to date.
            if (first != FStamps.end() && FStamps.back().At >= first->At + horizonMs) {
                double best = 1e300;
                // At 16000 Hz, for index 100: End 160 stamped at 50 ms leaves 59 samples after it,
                // a bound of 46.3 ms; End 320 stamped at 56 ms leaves 219, a bound of 42.3 ms,
                // which wins.
                for (auto it = first; it != FStamps.end() && it->At < first->At + horizonMs; ++it)
                    best = std::min(best, it->At - (it->End - 1 - index) * 1000.0 / FRate);
                return best;
            }
        }
        if (Now() > giveUp) throw std::runtime_error("the recording stopped");
        PumpFor(5);
    }
}

bool TMonitorRecorder::WaitCovered(double atMs, DWORD limitMs) {
    const double giveUp = Now() + limitMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (!FStamps.empty() && FStamps.back().At >= atMs) return true;
        }
        if (Now() > giveUp) return false;
        PumpFor(2);
    }
}

bool TMonitorRecorder::WaitQuiet(double quietMs, int threshold, DWORD limitMs) {
    const double giveUp = Now() + limitMs;
    const std::size_t span = static_cast<std::size_t>(quietMs * FRate / 1000);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            // A recording shorter than the span is not yet quiet; 400 ms at 16000 Hz needs 6400
            // samples.
            if (FRecording.size() >= span &&
                std::all_of(FRecording.end() - span, FRecording.end(),
                            [&](std::int16_t s) { return std::abs(static_cast<int>(s)) < threshold; }))
                return true;
        }
        if (Now() > giveUp) return false;
        PumpFor(5);
    }
}

std::optional<std::size_t> TMonitorRecorder::FirstLoud(std::size_t mark, int threshold, DWORD limitMs) {
    const double giveUp = Now() + limitMs;
    // `scanned` outlives each pass, so only newly recorded samples are examined; the one at `mark`
    // itself counts.
    for (std::size_t scanned = mark;;) {
        std::optional<std::size_t> loud;
        {
            std::lock_guard<std::mutex> lock(FLock);
            for (; scanned < FRecording.size() && !loud; ++scanned)
                if (std::abs(static_cast<int>(FRecording[scanned])) >= threshold) loud = scanned;
        }
        if (loud) return loud;
        if (Now() > giveUp) return std::nullopt;
        PumpFor(2);
    }
}

std::optional<double> TMonitorRecorder::LastLoud(std::size_t mark, double untilMs, int threshold) {
    if (!WaitCovered(untilMs)) return std::nullopt;
    std::optional<std::size_t> loud;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Every sample of a buffer back by `untilMs` was played by then.
        std::size_t end = mark;
        for (const TStamp& s : FStamps)
            if (s.At <= untilMs) end = std::max(end, s.End);
        // Counts down with i one above the sample examined, so the unsigned index cannot wrap when
        // `mark` is 0.
        for (std::size_t i = end; i > mark && !loud; --i)
            if (std::abs(static_cast<int>(FRecording[i - 1])) >= threshold) loud = i - 1;
    }
    if (!loud) return std::nullopt;
    // Called outside the block above because TimeOf takes FLock itself, and the mutex is not
    // recursive.
    return TimeOf(*loud);
}

double TMonitorRecorder::MedianDeliveryDelayMs() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStamps.empty()) return 0;
    std::vector<double> above;
    for (std::size_t i = 0; i < FStamps.size(); ++i) {
        double tightest = 1e300;
        // Starts at the buffer itself, so the difference is never negative. Offsets of 12, 10 and
        // 15 ms within one window give 2, 0 and 5, whose median is 2.
        for (std::size_t j = i; j > 0 && FStamps[j - 1].At >= FStamps[i].At - OriginWindowMs; --j)
            tightest = std::min(tightest, FStamps[j - 1].At - FStamps[j - 1].End * 1000.0 / FRate);
        above.push_back(FStamps[i].At - FStamps[i].End * 1000.0 / FRate - tightest);
    }
    std::sort(above.begin(), above.end());
    return above[above.size() / 2];
}

std::vector<std::int16_t> TMonitorRecorder::Samples(std::size_t from, std::size_t count) {
    std::lock_guard<std::mutex> lock(FLock);
    if (from >= FRecording.size()) return {};
    // Clamped before being added to `from`, so a huge `count` cannot overflow; the check above
    // keeps the subtraction from wrapping.
    const std::size_t n = std::min(count, FRecording.size() - from);
    return {FRecording.begin() + static_cast<std::ptrdiff_t>(from), FRecording.begin() + static_cast<std::ptrdiff_t>(from + n)};
}
