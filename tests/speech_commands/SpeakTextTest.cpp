// What Speak hands the engine: the editor's whole text, exactly, unless it is empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyInput.h"
#include "SpeechCommandsFixture.h"
#include "UnicodeTexts.h"

namespace speech_commands_test {
namespace {

using Texts = std::vector<std::wstring>;

class SpeakTextTest : public SpeechCommandsFixture {};

TEST_F(SpeakTextTest, PassesTheWholeTextEachTimeButNeverAnEmptyOne) {
    struct Case {
        const wchar_t* Editor;
        int Clicks;
        Texts Expected;
    };
    const Case cases[] = {
        {L"", 1, {}},
        {L"   ", 1, {L"   "}},
        {L"\r\n\r\n", 1, {L"\r\n\r\n"}},
        {L"First line\r\nsecond line", 1, {L"First line\r\nsecond line"}},
        // Pressed again before the engine reports speaking started.
        {L"Twice", 2, {L"Twice", L"Twice"}},
    };
    TformMain& form = OpenMainForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Editor)));
        form.memoContent->SetText(c.Editor);
        Double().ClearCalls();
        for (int i = 0; i < c.Clicks; ++i) Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts(), c.Expected);
        EXPECT_EQ(Double().Calls().size(), c.Expected.size()) << "Speak makes no other call";
        EXPECT_EQ(View(), KIdle) << "Speak changes no state";
    }
}

// Whatever the script, set or typed, the engine is handed exactly the editor's text, lines
// joined by CR LF, with no code page in between.
TEST_F(SpeakTextTest, HandsTheEngineEveryScriptExactlyAsSetOrTyped) {
    TformMain& form = OpenInFront();
    for (const auto& t : testing_support::UnicodeTexts()) {
        SCOPED_TRACE(t.Name);
        const std::wstring lines = t.Text + L"\r\n" + t.Text;
        form.memoContent->SetText(lines);
        ASSERT_EQ(form.memoContent->Text(), lines);
        Double().ClearCalls();
        Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts(), Texts{lines});

        form.memoContent->Clear();
        form.memoContent->SetFocus();
        ASSERT_TRUE(testing_support::PumpUntil([&] { return GetFocus() == form.memoContent->Handle(); }));
        ASSERT_TRUE(testing_support::TypeCharactersAndSettle(t.Text));
        ASSERT_TRUE(testing_support::TypeAndSettle({VK_RETURN}));
        ASSERT_TRUE(testing_support::TypeCharactersAndSettle(t.Text));
        EXPECT_EQ(form.memoContent->Text(), lines) << "typed";
        Double().ClearCalls();
        Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts(), Texts{lines}) << "typed";
    }
}

}  // namespace
}  // namespace speech_commands_test
