// Speak, Pause/Resume and Stop through the real buttons, and the engine's notifications, in each
// state the commands can show: the engine calls and button changes in the order they happen,
// what the buttons show after, and the error box when the engine fails.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ClipboardPut.h"
#include "SpeechCommandsFixture.h"
#include "Utf8.h"

namespace speech_commands_test {
namespace {

using testing_support::PumpUntil;
using tts_double::Delivery;
using Timeline = std::vector<std::string>;

// The order follows Reach, where each state after Idle is reached by carrying on from the one
// before it.
enum class TStart { Idle, Speaking, Paused, IdleResume, SpeakingResume };
enum class TEvent { ClickSpeak, ClickPause, ClickStop, SpeakingStarted, SpeakingDone, ClipboardCopy, CloseWindow };

// One scripted notification: the double fires Id when the program calls Method. With Nested it
// arrives inside that call, so its button changes land before anything the program does once the
// call returns.
struct TFireOn {
    const char* Method;
    DISPID Id;
    Delivery How = Delivery::Nested;
};

struct TCase {
    const char* Name;
    TStart Start;
    TEvent Event;
    Timeline Expected;
    TButtonsView View;
    LONG Flag = 1;  // what SpeakingFlag reads during the event
    std::vector<TFireOn> Fires = {};
    const char* Failing = nullptr;  // the engine call that fails during the event
    const wchar_t* Text = L"Hello";  // the editor's text
};

// Failure messages name the case, not its bytes.
void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

constexpr DISPID Started = tts::DISPID_SpeakingStarted;
constexpr DISPID Done = tts::DISPID_SpeakingDone;
// Beyond the code page, as an engine's message in the user's language may be: the box shows it.
const wchar_t KFailure[] = L"The engine cannot do that now: \u201eZo\u00eb\u201c \u2264 5 \U0001F600";

class TransitionTest : public SpeechCommandsFixture, public testing::WithParamInterface<TCase> {
protected:
    // Walks the open form to the wanted state with real notifications and a real click, returning
    // as soon as it is there. SpeakingResume takes the whole path: started, Pause clicked, done,
    // started again. The caption remains "&Resume" from the click on, because neither notification
    // touches it.
    void Reach(TStart start) {
        TformMain& form = Form();
        if (start == TStart::Idle) return;
        Double().FireSpeakingStarted();
        if (start == TStart::Speaking) return;
        // The click must find the flag at 1, or it would resume instead of pause. It also needs
        // the started notification above, which enables the Pause button.
        Double().SetSpeakingFlag(1);
        Click(form.btPause);
        if (start == TStart::Paused) return;
        Double().FireSpeakingDone();
        if (start == TStart::IdleResume) return;
        Double().FireSpeakingStarted();
    }

    static TButtonsView ViewOf(TStart start) {
        switch (start) {
        case TStart::Idle: return KIdle;
        case TStart::Speaking: return KSpeaking;
        case TStart::Paused: return KPaused;
        case TStart::IdleResume: return KIdleResume;
        case TStart::SpeakingResume: return KSpeakingResume;
        }
        // Reached only by a value outside the enum, since each named state returns above.
        return {};
    }

    // A click on a disabled button is still attempted; its row then expects an empty timeline.
    // WM_CLOSE is sent, not posted, so it has been handled on return, whereas the effect of a
    // clipboard copy may need messages pumped by the caller.
    void Act(TEvent event) {
        TformMain& form = Form();
        switch (event) {
        case TEvent::ClickSpeak: Click(form.btSpeak); break;
        case TEvent::ClickPause: Click(form.btPause); break;
        case TEvent::ClickStop: Click(form.btStop); break;
        case TEvent::SpeakingStarted: Double().FireSpeakingStarted(); break;
        case TEvent::SpeakingDone: Double().FireSpeakingDone(); break;
        case TEvent::ClipboardCopy: CopyText(form.Handle(), "Copied elsewhere"); break;
        case TEvent::CloseWindow: SendMessageA(form.Handle(), WM_CLOSE, 0, 0); break;
        }
    }

    // ASSERT_TRUE needs a function returning void. If it fails it leaves only this function, and
    // the test is marked as failed while Act carries on.
    static void CopyText(HWND owner, const char* text) { ASSERT_TRUE(testing_support::PutTextOnClipboard(text, owner)); }
};

TEST_P(TransitionTest, CallsAndButtonsFollowTheTable) {
    const TCase& c = GetParam();
    TformMain& form = OpenMainForm();
    if (c.Event == TEvent::ClipboardCopy) {
        form.actClipboard->Execute();
        ASSERT_TRUE(form.actClipboard->Checked());
    }
    Reach(c.Start);
    ASSERT_EQ(View(), ViewOf(c.Start));
    form.memoContent->SetText(c.Text);

    Double().ClearCalls();
    Double().SetSpeakingFlag(c.Flag);
    for (const TFireOn& fire : c.Fires) Double().FireOn(fire.Method, fire.Id, fire.How);
    if (c.Failing) Double().Fail(c.Failing, E_FAIL, KFailure);
    {
        TButtonsLog log(form, Double());
        ASSERT_TRUE(log.Hooked());
        Act(c.Event);
        PumpUntil([&] { return log.Timeline() == c.Expected && View() == c.View; }, 10000);
        EXPECT_EQ(log.Timeline(), c.Expected);
    }
    EXPECT_EQ(View(), c.View);
    EXPECT_EQ(form.actPause->Caption(), c.View.PauseCaption);
    const std::vector<std::string> boxes =
        c.Failing ? std::vector<std::string>{Utf8(KFailure) + "."} : std::vector<std::string>{};
    EXPECT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() >= boxes.size(); }));
    EXPECT_EQ(ErrorBoxes().Texts(), boxes);

    if (c.Failing) {  // the program goes on: the next notification and Pause work as ever
        Double().ClearScript();
        Double().ClearCalls();
        Double().SetSpeakingFlag(1);
        Double().FireSpeakingStarted();
        Click(form.btPause);
        EXPECT_EQ(Double().Calls(), (std::vector<tts_double::Call>{{"SpeakingFlag", L""}, {"PauseAudio", L""}}));
        EXPECT_EQ(View(), KPaused);
    }
}

// The name becomes the last part of the test's name, so it must be unique within its table and is
// kept to letters and digits.
std::string NameOf(const testing::TestParamInfo<TCase>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(
    Speak, TransitionTest,
    testing::Values(TCase{"InIdle", TStart::Idle, TEvent::ClickSpeak, {"SpeakText"}, KIdle},
                    TCase{"WithAnEmptyEditor", TStart::Idle, TEvent::ClickSpeak, {}, KIdle, 1, {}, nullptr, L""},
                    TCase{"IsDisabledInSpeaking", TStart::Speaking, TEvent::ClickSpeak, {}, KSpeaking},
                    TCase{"IsDisabledInPaused", TStart::Paused, TEvent::ClickSpeak, {}, KPaused},
                    TCase{"FollowsANestedStarted",
                          TStart::Idle,
                          TEvent::ClickSpeak,
                          {"SpeakText", "Speak off", "Pause on", "Stop on"},
                          KSpeaking,
                          1,
                          {{"SpeakText", Started}}},
                    TCase{"FailsInIdle", TStart::Idle, TEvent::ClickSpeak, {"SpeakText"}, KIdle, 1, {}, "SpeakText"}),
    NameOf);

// Stop makes the one call and leaves the buttons alone until speaking done arrives. A failed
// StopSpeech therefore shows the same buttons as a successful one that is still waiting.
INSTANTIATE_TEST_SUITE_P(
    Stop, TransitionTest,
    testing::Values(TCase{"IsDisabledInIdle", TStart::Idle, TEvent::ClickStop, {}, KIdle},
                    TCase{"InSpeakingWaitsForDone", TStart::Speaking, TEvent::ClickStop, {"StopSpeech"}, KSpeaking},
                    TCase{"InSpeakingWithANestedDone",
                          TStart::Speaking,
                          TEvent::ClickStop,
                          {"StopSpeech", "Speak on", "Pause off", "Stop off"},
                          KIdle,
                          1,
                          {{"StopSpeech", Done}}},
                    TCase{"IsDisabledInPaused", TStart::Paused, TEvent::ClickStop, {}, KPaused},
                    TCase{"FailsInSpeaking", TStart::Speaking, TEvent::ClickStop, {"StopSpeech"}, KSpeaking, 1, {},
                          "StopSpeech"}),
    NameOf);

// The order is fixed: read the flag, set Stop, call the engine, then set the caption. The log
// holds only real changes, so WhileHeardInPaused has no "Stop off": Stop was off already. In
// WithDoneNestedInPauseAudio, Stop goes off, the nested done turns Speak on and Pause off, and the
// caption still changes afterwards, which gives KIdleResume.
INSTANTIATE_TEST_SUITE_P(
    Pause, TransitionTest,
    testing::Values(
        TCase{"IsDisabledInIdle", TStart::Idle, TEvent::ClickPause, {}, KIdle},
        TCase{"WhileHeardInSpeaking",
              TStart::Speaking,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio", "Pause: &Resume"},
              KPaused},
        TCase{"WhileHeardInPaused", TStart::Paused, TEvent::ClickPause, {"SpeakingFlag", "PauseAudio"}, KPaused},
        TCase{"WhileSilentInSpeaking", TStart::Speaking, TEvent::ClickPause, {"SpeakingFlag", "ResumeAudio"},
              KSpeaking, 0},
        TCase{"WhileSilentInPaused",
              TStart::Paused,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop on", "ResumeAudio", "Pause: &Pause"},
              KSpeaking,
              0},
        TCase{"WhileHeardAfterSpeechEndedPaused",
              TStart::SpeakingResume,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio"},
              KPaused},
        TCase{"WhileSilentAfterSpeechEndedPaused",
              TStart::SpeakingResume,
              TEvent::ClickPause,
              {"SpeakingFlag", "ResumeAudio", "Pause: &Pause"},
              KSpeaking,
              0},
        // A notification nested in the engine call overrides the enabled states set before
        // the call, never the caption set after it.
        TCase{"WithDoneNestedInPauseAudio",
              TStart::Speaking,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio", "Speak on", "Pause off", "Pause: &Resume"},
              KIdleResume,
              1,
              {{"PauseAudio", Done}}},
        TCase{"WithStartedNestedInPauseAudio",
              TStart::Speaking,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio", "Stop on", "Pause: &Resume"},
              KSpeakingResume,
              1,
              {{"PauseAudio", Started}}},
        TCase{"WithDoneNestedInResumeAudio",
              TStart::Paused,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop on", "ResumeAudio", "Speak on", "Pause off", "Stop off", "Pause: &Pause"},
              KIdle,
              0,
              {{"ResumeAudio", Done}}},
        TCase{"WithStartedNestedInResumeAudio",
              TStart::Paused,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop on", "ResumeAudio", "Pause: &Pause"},
              KSpeaking,
              0,
              {{"ResumeAudio", Started}}},
        // Failures: an unreadable flag changes nothing; a failing PauseAudio/ResumeAudio keeps
        // the enabled states set before it and the caption as it was.
        TCase{"FlagUnreadableInSpeaking", TStart::Speaking, TEvent::ClickPause, {"SpeakingFlag"}, KSpeaking, 1, {},
              "SpeakingFlag"},
        TCase{"FlagUnreadableInPaused", TStart::Paused, TEvent::ClickPause, {"SpeakingFlag"}, KPaused, 0, {},
              "SpeakingFlag"},
        TCase{"PauseAudioFails",
              TStart::Speaking,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio"},
              {false, true, false, "&Pause"},
              1,
              {},
              "PauseAudio"},
        TCase{"ResumeAudioFails",
              TStart::Paused,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop on", "ResumeAudio"},
              {false, true, true, "&Resume"},
              0,
              {},
              "ResumeAudio"},
        TCase{"PauseAudioFailsAfterANestedDone",
              TStart::Speaking,
              TEvent::ClickPause,
              {"SpeakingFlag", "Stop off", "PauseAudio", "Speak on", "Pause off"},
              {true, false, false, "&Pause"},
              1,
              {{"PauseAudio", Done}},
              "PauseAudio"}),
    NameOf);

// Notifications make no engine call and never alter the caption. Buttons already in the right
// state are not logged: done in Paused lacks "Stop off", and started in Speaking logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Notifications, TransitionTest,
    testing::Values(
        TCase{"StartedInIdle", TStart::Idle, TEvent::SpeakingStarted, {"Speak off", "Pause on", "Stop on"}, KSpeaking},
        TCase{"StartedInSpeaking", TStart::Speaking, TEvent::SpeakingStarted, {}, KSpeaking},
        TCase{"StartedInPausedKeepsResume", TStart::Paused, TEvent::SpeakingStarted, {"Stop on"}, KSpeakingResume},
        TCase{"StartedAfterSpeechEndedPaused", TStart::IdleResume, TEvent::SpeakingStarted,
              {"Speak off", "Pause on", "Stop on"}, KSpeakingResume},
        TCase{"DoneInIdle", TStart::Idle, TEvent::SpeakingDone, {}, KIdle},
        TCase{"DoneInSpeaking", TStart::Speaking, TEvent::SpeakingDone, {"Speak on", "Pause off", "Stop off"}, KIdle},
        TCase{"DoneInPausedKeepsResume", TStart::Paused, TEvent::SpeakingDone, {"Speak on", "Pause off"},
              KIdleResume}),
    NameOf);

// A copy stops speech and then speaks the new text, whatever the state, and the buttons move only
// when notifications come. In CopyEndsPausedSpeechAndStartsNew the nested done enables Speak, then
// the posted started disables it again, with the caption still "&Resume". Closing only stops
// speech; the buttons are read after WM_CLOSE, so their windows must still exist then.
INSTANTIATE_TEST_SUITE_P(
    ClipboardAndClose, TransitionTest,
    testing::Values(
        TCase{"CopyInIdle", TStart::Idle, TEvent::ClipboardCopy, {"StopSpeech", "SpeakText"}, KIdle},
        TCase{"CopyInSpeaking", TStart::Speaking, TEvent::ClipboardCopy, {"StopSpeech", "SpeakText"}, KSpeaking},
        TCase{"CopyInPausedDoesNotResumeFirst", TStart::Paused, TEvent::ClipboardCopy, {"StopSpeech", "SpeakText"},
              KPaused},
        TCase{"CopyEndsPausedSpeechAndStartsNew",
              TStart::Paused,
              TEvent::ClipboardCopy,
              {"StopSpeech", "Speak on", "Pause off", "SpeakText", "Speak off", "Pause on", "Stop on"},
              KSpeakingResume,
              1,
              {{"StopSpeech", Done}, {"SpeakText", Started, Delivery::Posted}}},
        TCase{"CloseInIdle", TStart::Idle, TEvent::CloseWindow, {"StopSpeech"}, KIdle},
        TCase{"CloseInSpeaking", TStart::Speaking, TEvent::CloseWindow, {"StopSpeech"}, KSpeaking},
        TCase{"CloseInPaused", TStart::Paused, TEvent::CloseWindow, {"StopSpeech"}, KPaused}),
    NameOf);

}  // namespace
}  // namespace speech_commands_test
