// What Speak hands the engine: the editor's whole text, unless it is empty, converted by the
// ANSI code page of the thread's locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpeechCommandsFixture.h"

namespace speech_commands_test {
namespace {

using Texts = std::vector<std::wstring>;

class SpeakTextTest : public SpeechCommandsFixture {};

TEST_F(SpeakTextTest, PassesTheWholeTextEachTimeButNeverAnEmptyOne) {
    struct Case {
        const char* Editor;
        int Clicks;
        Texts Expected;
    };
    const Case cases[] = {
        {"", 1, {}},
        {"   ", 1, {L"   "}},
        {"\r\n\r\n", 1, {L"\r\n\r\n"}},
        {"First line\r\nsecond line", 1, {L"First line\r\nsecond line"}},
        // Pressed again before the engine reports speaking started.
        {"Twice", 2, {L"Twice", L"Twice"}},
    };
    TformMain& form = OpenMainForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.Editor)));
        form.memoContent->SetText(c.Editor);
        Double().ClearCalls();
        for (int i = 0; i < c.Clicks; ++i) Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts(), c.Expected);
        EXPECT_EQ(Double().Calls().size(), c.Expected.size()) << "Speak makes no other call";
        EXPECT_EQ(View(), KIdle) << "Speak changes no state";
    }
}

// The thread's locale decides, not the process's code page: the same bytes read differently.
TEST_F(SpeakTextTest, ConvertsByTheCodePageOfTheThreadsLocale) {
    struct Case {
        LCID Locale;
        const char* Editor;
        std::wstring Expected;
    };
    const Case cases[] = {
        {MAKELCID(0x0409, SORT_DEFAULT), "caf\xe9 \x80 \x9c", L"caf\u00e9 \u20ac \u0153"},  // 1252
        {MAKELCID(0x0419, SORT_DEFAULT), "\xcf\xf0\xe8\xe2\xe5\xf2", L"\u041f\u0440\u0438\u0432\u0435\u0442"},  // 1251
        {MAKELCID(0x0408, SORT_DEFAULT), "\xe1\xe2\xe3", L"\u03b1\u03b2\u03b3"},  // 1253
    };
    TformMain& form = OpenMainForm();
    struct LocaleKeeper {
        LCID Kept = GetThreadLocale();
        ~LocaleKeeper() { SetThreadLocale(Kept); }
    } keeper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Locale);
        ASSERT_TRUE(SetThreadLocale(c.Locale));
        form.memoContent->SetText(c.Editor);
        ASSERT_EQ(form.memoContent->Text(), c.Editor) << "the editor keeps the bytes";
        Double().ClearCalls();
        Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts(), Texts{c.Expected});
    }
}

}  // namespace
}  // namespace speech_commands_test
