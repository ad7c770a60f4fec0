// The real engine registered in the prefix, end to end: what the buttons do is heard, or not,
// on the null sink's monitor.
#include <gtest/gtest.h>

#include "MonitorRecorder.h"
#include "SoundServer.h"
#include "SpeechCommandsFixture.h"

namespace speech_commands_test {
namespace {

using program_test::LoudestOver;
using program_test::TMonitorRecorder;
using testing_support::PumpMessages;
using testing_support::PumpUntil;

constexpr int KHeard = 1000;  // flite's speech peaks far above this
constexpr int KSilent = 64;   // the null sink's monitor records zeros when nothing plays

const wchar_t KLongText[] =
    L"This text is long enough to keep the engine speaking for the whole of the test. "
    "It tells of a river that runs through a quiet valley, past old mills and wide fields, "
    "and of the people who have lived beside it for many years. In spring the water rises "
    "and covers the lower meadows; in summer it is slow and warm, and children swim in it. "
    "In autumn the leaves fall on the water and drift away towards the sea. In winter the "
    "edges freeze, and the mills stand still. Then spring comes again, and the river rises "
    "once more, as it always has, and the people of the valley watch it from their doors.";

class HeardTest : public SpeechCommandsFixture {
protected:
    void SetUp() override {
        SpeechCommandsFixture::SetUp();
        Double().Revoke();  // the real engine, as the program creates it
    }

    static bool HeardSoon() {
        TMonitorRecorder recorder;
        return recorder.Start() && PumpUntil([&] { return recorder.Peak() > KHeard; });
    }
};

TEST_F(HeardTest, SpeakPauseResumeAndStopAsTheListenerHearsThem) {
    TMonitorRecorder greeting;
    ASSERT_TRUE(greeting.StartCapturing()) << "no recording device for the sink's monitor, or it never records";
    TformMain& form = OpenMainForm();
    ASSERT_TRUE(PumpUntil([&] { return greeting.Peak() > KHeard; }))
        << "the greeting is not heard: loudest sample " << greeting.Peak() << " in " << greeting.Poll()
        << " tenths of a second recorded";
    ASSERT_TRUE(PumpUntil([&] { return form.tts->SpeakingFlag() == 0 && View() == KIdle; }, 30000));
    PumpMessages();

    form.memoContent->SetText(KLongText);
    Click(form.btSpeak);
    TMonitorRecorder speech;
    ASSERT_TRUE(speech.Start());
    ASSERT_TRUE(PumpUntil([&] { return View() == KSpeaking && speech.Peak() > KHeard; }));

    Click(form.btPause);
    EXPECT_EQ(View(), KPaused);
    // What was already on its way to the listener has gone out once the stream is paused.
    ASSERT_TRUE(PumpUntil([] { return testing_support::SinkQuiet(); }));
    const int whilePaused = LoudestOver(10);
    EXPECT_GE(whilePaused, 0);
    EXPECT_LT(whilePaused, KSilent);
    EXPECT_EQ(View(), KPaused) << "the engine reports nothing while paused";

    Click(form.btPause);
    EXPECT_EQ(View(), KSpeaking);
    EXPECT_TRUE(HeardSoon()) << "resumed";

    Click(form.btStop);
    EXPECT_TRUE(PumpUntil([&] { return View() == KIdle; })) << "speaking done follows Stop";
    ASSERT_TRUE(PumpUntil([] { return testing_support::SinkQuiet(); }));
    const int afterStop = LoudestOver(10);
    EXPECT_GE(afterStop, 0);
    EXPECT_LT(afterStop, KSilent);
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

}  // namespace
}  // namespace speech_commands_test
