// The engine when its audio device goes away or is not there: speech ends with "done" or
// creation fails with a reason; never a hang, never a crash. Each case runs in a child test
// process that has a sound server of its own (or none), so the server shared by the other
// tests is never touched. The child is this executable, started through Unix (Wine only) so
// that it gets its own PULSE_SERVER.
#include "ErrorInfo.h"
#include "RecordingListener.h"
#include "RunFolder.h"
#include "SoundServer.h"
#include "SpeechEngine.h"
#include "Wait.h"
#include "WaveOutPlayer.h"
#include "speech/TtsContract.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;
using testing_support::RunUnixProgram;
using testing_support::SinkHasAStream;
using testing_support::SinkQuiet;

constexpr const char* ChildVariable = "LIRRATO_AUDIO_DEVICE_CHILD";
constexpr const char* NoServer = "none";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What the child is for: the private server's folder, NoServer, or "" in the parent.
std::string ChildRole() { return Variable(ChildVariable); }

// Runs one child test case with `role`, bounded in time, under `prefix` (a wrapper or nothing).
int RunChild(const std::string& testName, const std::string& role, std::vector<std::string> prefix) {
    std::string loader = Variable("WINELOADER");
    if (loader.empty()) loader = "wine";
    std::vector<std::string> args = std::move(prefix);
    for (const std::string& a : {std::string("timeout"), std::string("180"), std::string("/usr/bin/env"),
                                 std::string(ChildVariable) + "=" + role, loader, std::string(TEST_EXE_UNIX_PATH),
                                 "--gtest_filter=" + testName})
        args.push_back(a);
    return RunUnixProgram(std::move(args));
}

// A folder name of its own in the run's folder, for the private server's socket and state.
class TPrivateServerFolder {
public:
    TPrivateServerFolder() : FPlaceholder(testing_support::NewRunFile()) {}
    ~TPrivateServerFolder() { DeleteFileA(testing_support::WindowsName(FPlaceholder).c_str()); }
    TPrivateServerFolder(const TPrivateServerFolder&) = delete;
    TPrivateServerFolder& operator=(const TPrivateServerFolder&) = delete;
    std::string Name() const { return FPlaceholder + ".pulse"; }

private:
    std::string FPlaceholder;  // keeps the name taken
};

// Runs one child test case with a sound server of its own; the child's exit status.
int RunWithPrivateServer(const std::string& testName) {
    const TPrivateServerFolder server;
    const std::string folder = server.Name();
    if (folder == ".pulse") return -1;  // no run folder
    return RunChild(testName, folder, {PRIVATE_PULSE_UNIX_PATH, "run", folder});
}

std::u16string LongText() {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"This sentence is spoken while the sound server is taken away. ";
    return text;
}

TEST(AudioDevice, SpeechEndsWithDoneWhenTheSoundServerGoesAway) {
    if (!ChildRole().empty()) GTEST_SKIP() << "parent only";
    EXPECT_EQ(RunWithPrivateServer("AudioDeviceChild.SoundServerGoesAway"), 0);
}

TEST(AudioDeviceChild, SoundServerGoesAway) {
    const std::string folder = ChildRole();
    if (folder.empty() || folder == NoServer) GTEST_SKIP() << "child only";
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(LongText());
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; })) << listener.Events();
    ASSERT_EQ(RunUnixProgram({PRIVATE_PULSE_UNIX_PATH, "kill", folder}), 0);

    EXPECT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000)) << listener.Events();
    // With the server still gone, more text is refused with the reason; the engine stays usable.
    try {
        engine.Speak(u"Is anybody there?");
        ADD_FAILURE() << "text accepted with no device to play it";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("audio output device"), std::string::npos) << e.what();
    }
    engine.Stop();
    EXPECT_EQ(listener.Events(), "S0D0");
}

TEST(AudioDevice, TheDeviceIsGivenBackWhileIdleAndTakenAgainForTheNextSpeech) {
    if (!ChildRole().empty()) GTEST_SKIP() << "parent only";
    EXPECT_EQ(RunWithPrivateServer("AudioDeviceChild.DeviceGivenBackWhileIdle"), 0);
}

TEST(AudioDeviceChild, DeviceGivenBackWhileIdle) {
    const std::string folder = ChildRole();
    if (folder.empty() || folder == NoServer) GTEST_SKIP() << "child only";
    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(u"Short.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000)) << listener.Events();
    EXPECT_TRUE(PumpUntil([] { return !SinkHasAStream(); }, 60000)) << "the device is still held while idle";

    // Taken again for the next speech, which is heard to its end.
    listener.Clear();
    engine.Speak(u"Spoken again after a rest.");
    EXPECT_TRUE(SinkHasAStream());
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000)) << listener.Events();
    EXPECT_GT(listener.Audio().size(), 16000u / 2);
    ASSERT_TRUE(PumpUntil([] { return !SinkHasAStream(); }, 60000));

    // Paused while the device is closed: the device opened for the next text starts paused.
    listener.Clear();
    engine.Pause();
    engine.Speak(u"This text waits for the pause to end. It has a second sentence as well.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; }, 60000)) << listener.Events();
    EXPECT_TRUE(SinkQuiet());
    EXPECT_EQ(listener.Events(), "S0");
    engine.Resume();
    EXPECT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000)) << listener.Events();
}

TEST(AudioDevice, APausedDeviceIsGivenBackAndTakenAgainOnResume) {
    if (!ChildRole().empty()) GTEST_SKIP() << "parent only";
    EXPECT_EQ(RunWithPrivateServer("AudioDeviceChild.DeviceGivenBackWhilePaused"), 0);
}

// A program left paused must not keep the sound system busy; the speech goes on when resumed.
TEST(AudioDeviceChild, DeviceGivenBackWhilePaused) {
    const std::string folder = ChildRole();
    if (folder.empty() || folder == NoServer) GTEST_SKIP() << "child only";
    {
        // The player keeps what the paused device had not played, and what is written while it
        // is closed, and plays all of it once the device is there again.
        constexpr std::size_t Block = 1600;  // 0.1 s
        const std::vector<std::int16_t> silence(Block, 0);
        TWaveOutPlayer player(16000);
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(player.Write(silence.data(), Block));
        ASSERT_TRUE(PumpUntil([&] { return player.Reclaim() <= 25 * Block; }));  // some was heard
        player.Pause();
        const std::size_t queued = player.Reclaim();
        EXPECT_TRUE(player.Release());
        EXPECT_FALSE(player.IsOpen());
        EXPECT_TRUE(PumpUntil([] { return !SinkHasAStream(); })) << "the device was not closed";
        const std::size_t kept = player.Reclaim();
        EXPECT_LE(kept, queued);
        EXPECT_GE(kept + 2 * Block, queued) << "more was dropped than the device can have played";
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(player.Write(silence.data(), Block));
        EXPECT_FALSE(player.IsOpen()) << "a write opened the device (under the engine's lock)";
        EXPECT_EQ(player.Reclaim(), kept + 5 * Block);
        EXPECT_TRUE(player.Restart()) << "the kept blocks need the device";
        player.EnsureOpen();
        EXPECT_TRUE(SinkHasAStream());
        EXPECT_TRUE(PumpUntil([&] { return player.Reclaim() == 0; }, 30000)) << player.Reclaim();
        EXPECT_FALSE(player.Stalled(5000));
    }

    TRecordingListener listener;
    TSpeechEngine engine(listener);
    engine.Speak(u"This speech is paused in its first sentence. It goes on after the pause, "
                 u"to the end of its second sentence.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0"; }, 60000)) << listener.Events();
    engine.Pause();
    EXPECT_TRUE(PumpUntil([] { return !SinkHasAStream(); }, 30000)) << "the device is still held while paused";
    EXPECT_TRUE(engine.Paused());
    EXPECT_EQ(listener.Events(), "S0");

    engine.Resume();
    EXPECT_TRUE(SinkHasAStream());
    EXPECT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0"; }, 60000)) << listener.Events();

    // Paused with nothing to say: given back all the same.
    ASSERT_TRUE(PumpUntil([] { return !SinkHasAStream(); }, 60000));
    engine.Speak(u"Short.");
    ASSERT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0S0D0"; }, 60000)) << listener.Events();
    engine.Pause();
    EXPECT_TRUE(PumpUntil([] { return !SinkHasAStream(); }, 30000)) << "the device is still held while paused";
    engine.Resume();
    engine.Speak(u"Heard after the pause.");
    EXPECT_TRUE(PumpUntil([&] { return listener.Events() == "S0D0S0D0S0D0"; }, 60000)) << listener.Events();
}

TEST(AudioDevice, CreationFailsWithAReasonWhenNoSoundServerIsReachable) {
    if (!ChildRole().empty()) GTEST_SKIP() << "parent only";
    EXPECT_EQ(RunChild("AudioDeviceChild.NoSoundServer", NoServer,
                       {"/usr/bin/env", "PULSE_SERVER=unix:/nonexistent/lirrato/native"}),
              0);
}

TEST(AudioDeviceChild, NoSoundServer) {
    if (ChildRole() != NoServer) GTEST_SKIP() << "child only";
    TRecordingListener listener;
    try {
        TSpeechEngine engine(listener);
        ADD_FAILURE() << "the engine was made without a sound server";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("audio output device"), std::string::npos) << e.what();
    }

    // As the host meets it: creation fails, and the error object says why.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IUnknown* control = nullptr;
    const HRESULT hr =
        CoCreateInstance(tts::CLSID_TextToSpeech, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                         reinterpret_cast<void**>(&control));
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(ErrorDescription().find(L"audio output device"), std::wstring::npos);
    if (control) control->Release();
    CoUninitialize();
}

}  // namespace
