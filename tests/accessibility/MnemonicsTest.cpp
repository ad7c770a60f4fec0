// Every command of the main window from the keyboard, by real key input: Alt with the letter
// runs a speech command while it is enabled, also from the editor; the letter alone does so only
// where the focused control takes no characters.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "KeyInput.h"
#include "MainFormFixture.h"

namespace {

using testing_support::TypeAndSettle;

class MnemonicsTest : public MainFormFixture {
protected:
    // The main window in the foreground, the focus on the editor, the greeting forgotten.
    TformMain& OpenActive() {
        TformMain& form = OpenInFront();
        Focus(form.memoContent);
        Double().ClearCalls();
        return form;
    }
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> methods;
        for (const tts_double::Call& call : Double().Calls()) methods.push_back(call.Method);
        Double().ClearCalls();
        return methods;
    }
};

using Methods = std::vector<std::string>;

TEST_F(MnemonicsTest, AltWithTheLetterRunsEachSpeechCommandWhileEnabledFromTheEditor) {
    TformMain& form = OpenActive();
    form.memoContent->SetText(L"spoken");
    const struct {
        const char* What;
        std::function<void()> Before;
        WORD Letter;
        Methods Calls;
        const char* PauseCaption;
    } steps[] = {
        {"Alt+T: Stop is disabled while idle", [] {}, 'T', {}, "&Pause"},
        {"Alt+S speaks", [] {}, 'S', {"SpeakText"}, "&Pause"},
        {"Alt+S: Speak is disabled while speaking", [&] { Double().FireSpeakingStarted(); }, 'S', {}, "&Pause"},
        {"Alt+P pauses", [&] { Double().SetSpeakingFlag(1); }, 'P', {"SpeakingFlag", "PauseAudio"}, "&Resume"},
        {"Alt+R resumes", [&] { Double().SetSpeakingFlag(0); }, 'R', {"SpeakingFlag", "ResumeAudio"}, "&Pause"},
        {"Alt+T stops", [] {}, 'T', {"StopSpeech"}, "&Pause"},
        {"Alt+P: Pause is disabled while idle", [&] { Double().FireSpeakingDone(); }, 'P', {}, "&Pause"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        step.Before();
        TakeCalls();
        ASSERT_TRUE(TypeAndSettle({VK_MENU, step.Letter}));
        EXPECT_EQ(TakeCalls(), step.Calls);
        EXPECT_EQ(form.actPause->Caption(), step.PauseCaption);
        EXPECT_EQ(form.memoContent->Text(), L"spoken");
        EXPECT_EQ(GetFocus(), form.memoContent->Handle());  // the flat buttons never take it
    }
    ASSERT_TRUE(TypeAndSettle({VK_MENU, 'C'}));
    EXPECT_EQ(form.memoContent->Text(), L"");
}

TEST_F(MnemonicsTest, TheLetterAloneIsTextInTheEditorAndACommandOnTheCheckBox) {
    TformMain& form = OpenActive();
    ASSERT_TRUE(TypeAndSettle({'S'}));
    ASSERT_TRUE(TypeAndSettle({'C'}));
    EXPECT_EQ(form.memoContent->Text(), L"sc");
    EXPECT_EQ(TakeCalls(), Methods{});

    Focus(form.cbClipboard);
    ASSERT_TRUE(TypeAndSettle({'S'}));
    EXPECT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"sc"});
    ASSERT_TRUE(TypeAndSettle({'C'}));
    EXPECT_EQ(form.memoContent->Text(), L"");
    EXPECT_FALSE(form.actClipboard->Checked());
}

}  // namespace
