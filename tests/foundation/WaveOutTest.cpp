// Wine gives this machine's programs a real-time audio device (the private PulseAudio of the
// test services): a tone played through waveOut is heard on the sink's monitor, which Wine
// offers as a waveIn device.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Wait.h"

namespace {

constexpr int kRate = 16000;
constexpr double kToneHz = 440.0;
constexpr int kToneSamples = kRate;  // one second
constexpr short kAmplitude = 8000;

WAVEFORMATEX Pcm(int rate, int channels, int bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = static_cast<WORD>(bits);
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

bool Done(const WAVEHDR& h) { return (*static_cast<volatile const DWORD*>(&h.dwFlags) & WHDR_DONE) != 0; }

struct WaveOut {
    HWAVEOUT handle = nullptr;
    ~WaveOut() {
        if (handle) {
            waveOutReset(handle);
            waveOutClose(handle);
        }
    }
};

struct WaveIn {
    HWAVEIN handle = nullptr;
    ~WaveIn() {
        if (handle) {
            waveInReset(handle);
            waveInClose(handle);
        }
    }
};

int FindInputDevice(const char* namePart) {
    for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
        WAVEINCAPSA caps{};
        if (waveInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && std::strstr(caps.szPname, namePart))
            return static_cast<int>(i);
    }
    return -1;
}

TEST(WaveOut, DevicesExistAndOpenForSpeechFormat) {
    EXPECT_GT(waveOutGetNumDevs(), 0u) << "Wine sees no audio output: is PULSE_SERVER set?";
    const struct {
        const char* name;
        int rate, channels, bits;
    } formats[] = {{"16 kHz mono 16-bit", 16000, 1, 16}, {"22 kHz mono 16-bit", 22050, 1, 16}, {"8 kHz mono 8-bit", 8000, 1, 8}};
    for (const auto& f : formats) {
        WAVEFORMATEX format = Pcm(f.rate, f.channels, f.bits);
        WaveOut out;
        EXPECT_EQ(waveOutOpen(&out.handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR) << f.name;
    }
}

TEST(WaveOut, PlayedToneIsHeardOnTheSinkMonitor) {
    const int monitor = FindInputDevice("Monitor");
    ASSERT_GE(monitor, 0) << "no waveIn device for the sink's monitor";
    WAVEFORMATEX format = Pcm(kRate, 1, 16);

    // Record in short buffers so the recording can be judged as it arrives.
    constexpr int kBufferSamples = kRate / 10;
    constexpr int kBuffers = 100;
    std::vector<std::vector<short>> recorded(kBuffers, std::vector<short>(kBufferSamples));
    std::vector<WAVEHDR> inHeaders(kBuffers);
    WaveIn in;
    ASSERT_EQ(waveInOpen(&in.handle, static_cast<UINT>(monitor), &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    for (int i = 0; i < kBuffers; ++i) {
        inHeaders[i] = WAVEHDR{};
        inHeaders[i].lpData = reinterpret_cast<LPSTR>(recorded[i].data());
        inHeaders[i].dwBufferLength = kBufferSamples * 2;
        ASSERT_EQ(waveInPrepareHeader(in.handle, &inHeaders[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(in.handle, &inHeaders[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(in.handle), MMSYSERR_NOERROR);
    // Capture takes a moment to begin; a tone played before would go unheard.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return Done(inHeaders[0]); })) << "recording never started";

    std::vector<short> tone(kToneSamples);
    for (int i = 0; i < kToneSamples; ++i)
        tone[i] = static_cast<short>(kAmplitude * std::sin(2 * 3.14159265358979 * kToneHz * i / kRate));
    WaveOut out;
    ASSERT_EQ(waveOutOpen(&out.handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    WAVEHDR outHeader{};
    outHeader.lpData = reinterpret_cast<LPSTR>(tone.data());
    outHeader.dwBufferLength = kToneSamples * 2;
    ASSERT_EQ(waveOutPrepareHeader(out.handle, &outHeader, sizeof outHeader), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out.handle, &outHeader, sizeof outHeader), MMSYSERR_NOERROR);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return Done(outHeader); })) << "the tone never finished playing";

    // The tone was heard once most of its samples arrived loud on the monitor. On a machine
    // under heavy load the sound can stutter, so this asks for most, not all.
    auto loudSamples = [&] {
        int loud = 0;
        for (int i = 0; i < kBuffers && Done(inHeaders[i]); ++i)
            for (DWORD k = 0; k < inHeaders[i].dwBytesRecorded / 2; ++k)
                if (std::abs(recorded[i][k]) > kAmplitude / 4) ++loud;
        return loud;
    };
    // The share of a sine's samples above a quarter of its peak.
    const int expectedLoud = static_cast<int>(kToneSamples * (1 - 2 * std::asin(0.25) / 3.14159265358979));
    EXPECT_TRUE(testing_support::PumpUntil([&] { return loudSamples() >= expectedLoud * 6 / 10; }))
        << "heard only " << loudSamples() << " loud samples of " << expectedLoud;
    waveInReset(in.handle);

    // And it was the tone: the typical distance between rising zero crossings is its period
    // (the median, so gaps in a stuttering recording do not count).
    std::vector<short> heard;
    for (int i = 0; i < kBuffers; ++i)
        heard.insert(heard.end(), recorded[i].begin(), recorded[i].begin() + inHeaders[i].dwBytesRecorded / 2);
    std::vector<double> periods;
    long lastRise = -1;
    for (size_t i = 1; i < heard.size(); ++i) {
        if (heard[i - 1] < 0 && heard[i] >= 0) {
            if (lastRise >= 0) periods.push_back(double(long(i) - lastRise));
            lastRise = long(i);
        }
    }
    ASSERT_GT(periods.size(), 100u);
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double pitch = kRate / periods[periods.size() / 2];
    EXPECT_NEAR(pitch, kToneHz, 15.0);

    for (auto& h : inHeaders) waveInUnprepareHeader(in.handle, &h, sizeof(WAVEHDR));
    waveOutUnprepareHeader(out.handle, &outHeader, sizeof outHeader);
}

}  // namespace
