// Records the null sink's monitor (what a listener would hear) through waveIn, in this
// process, and places every recorded sample on the clock of Now().
//
// Alignment: each buffer is stamped when the device hands it back. A sample cannot have been
// played later than the stamp of any buffer that ends with or after it, less the samples that
// follow it in that buffer and those between: the smallest of these bounds is the sample's
// time. Lost capture data only loosens such a bound, never breaks it, so every time found here
// is at the latest when the sample was played: "until heard" errs on the long side, never the
// short; "last heard after a call" likewise.
#pragma once
#include "../BenchClock.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>


class TMonitorRecorder {
public:
    // Opens the first capture device whose name contains `namePart`; throws std::runtime_error.
    TMonitorRecorder(const wchar_t* namePart, DWORD sampleRate);
    ~TMonitorRecorder();
    TMonitorRecorder(const TMonitorRecorder&) = delete;
    TMonitorRecorder& operator=(const TMonitorRecorder&) = delete;

    // Where the recording is now: later calls look only at what comes after a mark.
    std::size_t Mark();
    // Waits until a buffer stamped at or after `atMs` has come back; false after `limitMs`.
    bool WaitCovered(double atMs, DWORD limitMs = 10000);
    // Waits until the last `quietMs` recorded stay below `threshold`.
    bool WaitQuiet(double quietMs, int threshold, DWORD limitMs = 30000);
    // The first sample after `mark` reaching `threshold`; waits for it up to `limitMs`.
    std::optional<std::size_t> FirstLoud(std::size_t mark, int threshold, DWORD limitMs = 10000);
    // The latest time sample `index` can have been played at (waits for the buffers bounding it).
    double TimeOf(std::size_t index);
    // Time of the last sample after `mark` reaching `threshold` among those played by `untilMs`.
    std::optional<double> LastLoud(std::size_t mark, double untilMs, int threshold);
    // A copy of recorded samples [from, from + count), fewer at the recording's end.
    std::vector<std::int16_t> Samples(std::size_t from, std::size_t count);
    // Median of how much later than the tightest bound near it each buffer came back (ms): how
    // much the capture path's delivery varies, for the report.
    double MedianDeliveryDelayMs();

private:
    struct TStamp {
        std::size_t End;  // samples recorded when the buffer came back
        double At;
    };
    struct TBuffer {
        WAVEHDR Header{};
        std::vector<std::int16_t> Samples;
    };
    void Run();

    DWORD FRate;
    HWAVEIN FDevice = nullptr;
    HANDLE FDone = nullptr;
    std::vector<std::unique_ptr<TBuffer>> FBuffers;
    std::atomic<bool> FQuit{false};
    mutable std::mutex FLock;
    std::vector<std::int16_t> FRecording;  // under FLock
    std::vector<TStamp> FStamps;           // under FLock
    std::thread FWorker;
};
