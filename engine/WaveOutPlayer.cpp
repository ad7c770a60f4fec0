/*
 * Plays 16-bit mono PCM as a queue of blocks on a waveOut device, and tells from the device's
 * position which words have been heard. Write queues a block and sends it at once when a device is
 * open; otherwise it waits until EnsureOpen has one and Install sends the queue. FSent counts
 * samples given to the present device since its position was zero, FWritten those of the whole
 * stream, and FStreamBase ties the two together. FLock guards this state and is let go while a
 * device is being opened.
 */
#include "WaveOutPlayer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// How far waveOutGetPosition runs ahead of what is heard. Under Wine it counts what was handed
// to the sound server, whose buffer is heard later (measured in heard-bench); on Windows it
// counts what the device has played.
constexpr DWORD WinePositionLeadMs = 120;

DWORD PositionLeadMs() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and Windows' does not.
    return ntdll && GetProcAddress(ntdll, "wine_get_version") ? WinePositionLeadMs : 0;
}

std::string DeviceError(const char* what, MMRESULT rc) {
    char text[MAXERRORLENGTH] = {};
    waveOutGetErrorTextA(rc, text, sizeof text);
    return std::string(what) + (text[0] ? std::string(": ") + text : " (error " + std::to_string(rc) + ")");
}

}  // namespace

// At 16000 samples a second the lead under Wine is 16000 * 120 / 1000 = 1920 samples; on Windows
// it is 0.
TWaveOutPlayer::TWaveOutPlayer(DWORD sampleRate)
    : FSampleRate(sampleRate), FLeadSamples(static_cast<std::size_t>(sampleRate) * PositionLeadMs() / 1000) {
    // Auto-reset: blocks finishing close together may give a single wake-up, which is why DropDone
    // takes every finished block at the front and not just one.
    FBlockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!FBlockDone) throw std::runtime_error("Cannot create an event for the audio output");
    try {
        FDevice = OpenDevice();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the event is closed here.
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
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = FSampleRate * 2;
    HWAVEOUT device = nullptr;
    const MMRESULT rc = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(FBlockDone), 0,
                                    CALLBACK_EVENT);
    if (rc != MMSYSERR_NOERROR) throw std::runtime_error(DeviceError("The audio output device cannot be opened", rc));
    return device;
}

TWaveOutPlayer::TReleased& TWaveOutPlayer::TReleased::operator=(TReleased&& other) noexcept {
    if (this != &other) {
        // The device held so far is closed first, else its handle would be lost; the other object
        // is emptied so that it does not close the same device again.
        if (FDevice) waveOutClose(FDevice);
        FDevice = other.FDevice;
        other.FDevice = nullptr;
    }
    return *this;
}

TWaveOutPlayer::TReleased::~TReleased() {
    if (FDevice) waveOutClose(FDevice);
}

void TWaveOutPlayer::TBlock::Aim() {
    // A fresh header also clears the prepared and done flags, so this must not run while a device
    // holds the block. It is needed again whenever Samples changes. The length is in bytes: 1600
    // samples make 3200.
    Header = WAVEHDR{};
    Header.lpData = reinterpret_cast<LPSTR>(Samples.data());
    Header.dwBufferLength = static_cast<DWORD>(Samples.size() * sizeof(std::int16_t));
}

// Blocks kept for the next device (never prepared) stay queued.
void TWaveOutPlayer::Close() {
    if (!FDevice) return;
    // Makes the device give back every block; one still playing can be neither unprepared nor left
    // behind by a successful close.
    waveOutReset(FDevice);
    const auto unprepare = [this](TBlock& block) {
        if (block.Header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(FDevice, &block.Header, sizeof(WAVEHDR));
    };
    for (auto& block : FQueued) unprepare(*block);
    // If the close below fails, these blocks stay in memory, as the driver may still read them.
    for (auto& block : FAbandoned) unprepare(*block);
    // Once closed, the device can no longer touch what it was given.
    if (waveOutClose(FDevice) == MMSYSERR_NOERROR) FAbandoned.clear();
    FDevice = nullptr;
    FSent = 0;
}

bool TWaveOutPlayer::Send(TBlock& block) {
    block.Aim();
    block.Start = FSent;
    // The first block sent fixes where the device's position 0 lies in the stream: if 48000
    // samples came before it, position 100 is stream sample 48100.
    if (FSent == 0) FStreamBase = block.Stream;
    if (waveOutPrepareHeader(FDevice, &block.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(FDevice, &block.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        // Undone so that the caller may free or keep the block; FSent grows only for blocks the
        // device took.
        waveOutUnprepareHeader(FDevice, &block.Header, sizeof(WAVEHDR));
        return false;
    }
    FSent += block.Samples.size();
    return true;
}

void TWaveOutPlayer::Install(HWAVEOUT fresh) {
    Close();  // a lost device
    FDevice = fresh;
    FLost = false;
    FSent = 0;
    // Before the first block is sent, else a paused player would start to sound on its new device.
    if (FPaused) waveOutPause(FDevice);
    for (auto& block : FQueued) {
        if (!Send(*block)) {
            FLost = true;  // the owner gives up what is queued, as for a refused write
            break;
        }
    }
    // Time spent opening does not count as a stall.
    FLastProgress = GetTickCount();
}

// Opening takes a while (a new stream on the sound server), so it runs outside the lock: the
// worker meanwhile synthesises, and what it writes is kept until the device is there. A lost
// device is closed only once a new one is open (a server that went away refuses the new one).
void TWaveOutPlayer::EnsureOpen() {
    std::unique_lock<std::mutex> lock(FLock);
    // One caller opens at a time; those waiting find the device there and return, or try
    // themselves if the opening failed.
    FOpenDone.wait(lock, [this] { return !FOpening; });
    if (FDevice && !FLost) return;
    // While this is set and the lock is free, Write only queues, Release declines and HeardStream
    // has no answer.
    FOpening = true;
    lock.unlock();
    HWAVEOUT fresh = nullptr;
    try {
        fresh = OpenDevice();
    } catch (...) {
        // Without this a failed opening would leave other callers waiting for good.
        lock.lock();
        FOpening = false;
        FOpenDone.notify_all();
        throw;
    }
    lock.lock();
    FOpening = false;
    // Woken callers still need the lock, so they see the state only after Install has finished.
    FOpenDone.notify_all();
    Install(fresh);
}

// Cuts the queue down to what has not played, for the next device to go on from. The caller holds
// the lock and has a device.
void TWaveOutPlayer::KeepUnplayed() {
    DropDone();
    if (FQueued.empty()) return;
    MMTIME position{};
    position.wType = TIME_SAMPLES;
    std::size_t heard = 0;
    // Asked before the reset, which sets the position back to zero. If it fails, nothing is cut
    // and the front block will play again from its start.
    if (waveOutGetPosition(FDevice, &position, sizeof position) == MMSYSERR_NOERROR) {
        if (position.wType == TIME_SAMPLES) heard = position.u.sample;
        else if (position.wType == TIME_BYTES) heard = position.u.cb / sizeof(std::int16_t);
    }
    waveOutReset(FDevice);
    for (auto& block : FQueued) waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR));
    while (!FQueued.empty()) {
        TBlock& block = *FQueued.front();
        // With blocks of 1000 samples starting at 0 and 1000 and a position of 1300, the first is
        // dropped and the second loses 300.
        if (heard <= block.Start) break;
        const std::size_t played = heard - block.Start;
        if (played < block.Samples.size()) {
            block.Samples.erase(block.Samples.begin(), block.Samples.begin() + static_cast<std::ptrdiff_t>(played));
            // Moved along with the cut, so that word marks, which are stream positions, still
            // match the samples.
            block.Stream += played;
            FQueuedSamples -= played;
            break;
        }
        FQueuedSamples -= block.Samples.size();
        FQueued.pop_front();
    }
    // The reset marked these blocks done, and the cut changed a length; both need a fresh header.
    for (auto& block : FQueued) block->Aim();
    FSent = 0;
}

TWaveOutPlayer::TReleased TWaveOutPlayer::Release() {
    std::lock_guard<std::mutex> lock(FLock);
    // A device that is playing is kept; a paused or idle one may go.
    if (!FDevice || FOpening || FLost || (!FPaused && !FQueued.empty())) return {};
    KeepUnplayed();
    // Passed out to the caller, so that the close, which may be slow, happens after the lock is
    // released.
    TReleased released(FDevice);
    FDevice = nullptr;
    return released;
}

bool TWaveOutPlayer::IsOpen() {
    std::lock_guard<std::mutex> lock(FLock);
    return FDevice != nullptr;
}

TWaveOutPlayer::~TWaveOutPlayer() {
    // Before the event is closed, because the device signals it.
    Close();
    CloseHandle(FBlockDone);
}

bool TWaveOutPlayer::Write(const std::int16_t* samples, std::size_t count, const std::vector<TMark>& marks) {
    if (count == 0) return true;
    auto block = std::make_unique<TBlock>();
    block->Samples.assign(samples, samples + count);
    std::lock_guard<std::mutex> lock(FLock);
    block->Stream = FWritten;
    // Without a device the block is kept unprepared and the call succeeds. A refused block returns
    // false with the counts, the queue and the marks untouched.
    if (FOpening || !FDevice) {
        block->Aim();
    } else if (FLost || !Send(*block)) {
        return false;
    }
    FWritten += count;
    for (const TMark& mark : marks) {
        // Held within the block: with 1600 samples, an offset of 2000 becomes 1599. The early
        // return for a count of 0 keeps count - 1 from wrapping.
        const std::size_t at = block->Stream + std::min(mark.Offset, count - 1);
        FMarks.push_back({at, mark.Word});
        FMarks.back().Word.Sample = at;
    }
    // Only for an empty queue: restarting the clock at each write would hide a device that has
    // stopped taking blocks.
    if (FQueued.empty()) FLastProgress = GetTickCount();
    FQueuedSamples += count;
    // The block stays at its heap address, which the driver holds, however the queue moves its
    // pointers.
    FQueued.push_back(std::move(block));
    return true;
}

void TWaveOutPlayer::Reset() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) {
        waveOutReset(FDevice);  // every block it has comes back done
        DropDone();
        // The reset put the device's position at zero; the next block sent sets FStreamBase anew.
        // FWritten runs on, so stream positions are not used twice.
        FSent = 0;
    }
    FMarks.clear();
    // Blocks kept for a device not there yet are last in the queue.
    while (!FQueued.empty() && !(FQueued.back()->Header.dwFlags & WHDR_PREPARED)) {
        FQueuedSamples -= FQueued.back()->Samples.size();
        FQueued.pop_back();
    }
}

void TWaveOutPlayer::Pause() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) waveOutPause(FDevice);
    // Remembered without a device too, for Install to apply.
    FPaused = true;
}

bool TWaveOutPlayer::Restart() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) waveOutRestart(FDevice);
    FPaused = false;
    FLastProgress = GetTickCount();
    // True when sound is waiting but no device is there, so one has to be opened.
    return !FDevice && !FQueued.empty();
}

// The device returns blocks in the order they were written.
void TWaveOutPlayer::DropDone() {
    while (!FQueued.empty() && (FQueued.front()->Header.dwFlags & WHDR_DONE)) {
        TBlock& block = *FQueued.front();
        waveOutUnprepareHeader(FDevice, &block.Header, sizeof(WAVEHDR));
        FQueuedSamples -= block.Samples.size();
        FQueued.pop_front();
        FLastProgress = GetTickCount();
    }
}

std::size_t TWaveOutPlayer::Reclaim() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDevice) DropDone();
    // A block partly played still counts in full.
    return FQueuedSamples;
}

// A closed device is not stalled while it is being opened.
bool TWaveOutPlayer::Stalled(DWORD limitMs) {
    std::lock_guard<std::mutex> lock(FLock);
    // The unsigned difference survives the tick count's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    return !FPaused && !FOpening && !FQueued.empty() && GetTickCount() - FLastProgress > limitMs;
}

void TWaveOutPlayer::Abandon() {
    std::lock_guard<std::mutex> lock(FLock);
    // From here Write refuses and EnsureOpen opens a new device, even if this one's reset achieves
    // nothing.
    FLost = true;
    if (FDevice) waveOutReset(FDevice);
    for (auto& block : FQueued) {
        // A block the device will not give back must outlive the queue, so it moves to FAbandoned
        // until a close succeeds.
        if ((block->Header.dwFlags & WHDR_PREPARED) &&
            waveOutUnprepareHeader(FDevice, &block->Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            FAbandoned.push_back(std::move(block));
    }
    FQueued.clear();
    FQueuedSamples = 0;
    FSent = 0;
    FMarks.clear();
}

bool TWaveOutPlayer::Lost() {
    std::lock_guard<std::mutex> lock(FLock);
    return FLost;
}

bool TWaveOutPlayer::HeardStream(long long& heard) {
    if (!FDevice || FOpening || FLost || FSent == 0) return false;
    MMTIME position{};
    position.wType = TIME_SAMPLES;
    if (waveOutGetPosition(FDevice, &position, sizeof position) != MMSYSERR_NOERROR) return false;
    std::size_t played = 0;
    // A driver may answer in another unit than the one asked for.
    if (position.wType == TIME_SAMPLES) played = position.u.sample;
    else if (position.wType == TIME_BYTES) played = position.u.cb / sizeof(std::int16_t);
    else return false;
    played = std::min(played, FSent);
    // Signed, since the lead can exceed what was played: 800 - 1920 gives -1120, and even a word
    // at sample 0 is not heard yet.
    heard = static_cast<long long>(FStreamBase + played) - static_cast<long long>(FLeadSamples);
    return true;
}

void TWaveOutPlayer::TakeHeard(std::vector<THeardWord>& out) {
    std::lock_guard<std::mutex> lock(FLock);
    long long heard = 0;
    if (FMarks.empty() || !HeardStream(heard)) return;
    // Only the front is looked at, so marks have to be written in stream order.
    while (!FMarks.empty() && static_cast<long long>(FMarks.front().Stream) <= heard) {
        out.push_back(FMarks.front().Word);
        FMarks.pop_front();
    }
}

void TWaveOutPlayer::TakeAllWords(std::vector<THeardWord>& out) {
    std::lock_guard<std::mutex> lock(FLock);
    // Handed out whether heard or not, without asking the device.
    for (const TStreamMark& mark : FMarks) out.push_back(mark.Word);
    FMarks.clear();
}

DWORD TWaveOutPlayer::MsUntilNextWord() {
    std::lock_guard<std::mutex> lock(FLock);
    // With no mark, or paused, waiting brings no word nearer.
    if (FMarks.empty() || FPaused) return INFINITE;
    long long heard = 0;
    // Not playing yet (opening, nothing sent): looked at again soon.
    if (!HeardStream(heard)) return 10;
    const long long ahead = static_cast<long long>(FMarks.front().Stream) - heard;
    if (ahead <= 0) return 0;
    // Rounded up, so that the wait does not end just short of the word: 100 samples at 16000 are
    // 6.25 ms and give 7.
    const long long ms = (ahead * 1000 + FSampleRate - 1) / FSampleRate;
    // At most 100 ms, after which the position is to be asked again.
    return static_cast<DWORD>(std::min<long long>(ms, 100));
}
