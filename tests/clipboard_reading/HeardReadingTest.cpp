// With the real engine registered in the prefix: a copy made while a long text is spoken is
// heard instead of it, as the listener hears the null sink's monitor.
#include <gtest/gtest.h>

#include "MonitorRecorder.h"
#include "ReadingFixture.h"
#include "SoundServer.h"

namespace clipboard_reading_test {
namespace {

using program_test::LoudestOver;
using program_test::TMonitorRecorder;

constexpr int KHeard = 1000;  // flite's speech peaks far above this
constexpr int KSilent = 64;   // the monitor records zeros when nothing plays

const char KParagraph[] =
    "It tells of a river that runs through a quiet valley, past old mills and wide fields, "
    "and of the people who have lived beside it for many years. In spring the water rises "
    "and covers the lower meadows; in summer it is slow and warm, and children swim in it. ";
const char KShort[] = "A short text copied while the long one was being spoken.";

class HeardReadingTest : public ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        Double().Revoke();  // the real engine, as the program creates it
    }
};

TEST_F(HeardReadingTest, ACopyMadeWhileALongTextIsSpokenIsHeardInsteadOfIt) {
    TMonitorRecorder greeting;
    ASSERT_TRUE(greeting.StartCapturing()) << "no recording device for the sink's monitor, or it never records";
    TformMain& form = OpenMainForm();
    ASSERT_TRUE(PumpUntil([&] { return greeting.Peak() > KHeard; }))
        << "the greeting is not heard: loudest sample " << greeting.Peak() << " in " << greeting.Poll()
        << " tenths of a second recorded";
    ASSERT_TRUE(PumpUntil([&] { return form.tts->SpeakingFlag() == 0; }, 30000));
    CopyPicture();  // switching on then reads nothing
    SwitchMonitoring(true);

    std::string longText;  // minutes of speech
    for (int i = 0; i < 20; ++i) longText += KParagraph;
    CopyAsText(longText);
    TMonitorRecorder longSpeech;
    ASSERT_TRUE(longSpeech.Start());
    ASSERT_TRUE(PumpUntil([&] { return longSpeech.Peak() > KHeard; })) << "the long text is heard";

    CopyAsText(KShort);
    ASSERT_TRUE(PumpUntil([&] { return Editor() == KShort; }));
    // Past the stopped speech's last samples, what is heard is the new text... One recording
    // throughout: a second one could start capturing after the short text has ended.
    TMonitorRecorder shortSpeech;
    ASSERT_TRUE(shortSpeech.Start());
    ASSERT_TRUE(PumpUntil([&] { return shortSpeech.Poll() >= 3; }));
    shortSpeech.ForgetPeak();
    EXPECT_TRUE(PumpUntil([&] { return shortSpeech.Peak() > KHeard; })) << "the copied text is heard";
    // ...which ends within seconds, where the long text would have gone on for minutes.
    ASSERT_TRUE(PumpUntil([&] { return form.tts->SpeakingFlag() == 0; }, 60000));
    ASSERT_TRUE(PumpUntil([] { return testing_support::SinkQuiet(); }));
    const int afterwards = LoudestOver(10);
    EXPECT_GE(afterwards, 0);
    EXPECT_LT(afterwards, KSilent);
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

}  // namespace
}  // namespace clipboard_reading_test
