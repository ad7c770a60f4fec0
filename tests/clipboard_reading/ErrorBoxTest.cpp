// Errors raised while an error box is up, against a failing engine: the box's own message loop
// still runs the clipboard reading and would run any click that reached the window.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "KeyInput.h"
#include "MouseInput.h"
#include "ReadingFixture.h"

namespace clipboard_reading_test {
namespace {

class ErrorBoxTest : public ReadingTest {
protected:
    // Standard error boxes on screen now.
    static int BoxesShown() {
        int shown = 0;
        for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", LIRRATO_TITLE); box;
             box = FindWindowExA(nullptr, box, "#32770", LIRRATO_TITLE))
            if (IsWindowVisible(box)) ++shown;
        return shown;
    }
};

// Speak clicks and copies while the first box is up: one box at a time, the window disabled
// under each, and every error shown once the box before it is closed.
TEST_F(ErrorBoxTest, OneBoxAtATimeWithTheWindowDisabledAndNoErrorLost) {
    TformMain& form = OpenAndForgetGreeting();
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
    SwitchMonitoring(true);
    Double().Fail("SpeakText", E_FAIL, L"No voice is installed");
    const std::vector<std::string> copies = {"first copy", "second copy", "third copy"};
    std::vector<std::string> files;
    for (const std::string& text : copies) files.push_back(FileWith(text));

    std::atomic<int> mostAtOnce{0}, enabledUnder{0};
    std::atomic<bool> first{true};
    const auto look = [&] {
        mostAtOnce = std::max(mostAtOnce.load(), BoxesShown());
        if (IsWindowEnabled(form.Handle())) ++enabledUnder;
    };
    WatchErrorBoxes([&] {  // on the watcher's thread, while the box is up
        look();
        if (!first.exchange(false)) return;
        RECT box, button, overlap;
        GetWindowRect(FindWindowA("#32770", LIRRATO_TITLE), &box);
        GetWindowRect(form.btSpeak->Handle(), &button);
        EXPECT_FALSE(IntersectRect(&overlap, &box, &button)) << "the box covers the Speak button";
        testing_support::ClickWithMouse(form.btSpeak->Handle());
        testing_support::ClickWithMouse(form.btSpeak->Handle());
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(RunCopier("text \"" + files[i] + "\""), 0u);
            EXPECT_TRUE(PumpUntil([&] { return Editor() == copies[i]; })) << copies[i];
            look();
        }
    });
    form.memoContent->SetText(L"Speak this");
    Click(form.btSpeak);
    // The clicks made while the boxes were up are behind a key typed now in the same queue.
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
    ASSERT_TRUE(testing_support::SettleInput());

    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(enabledUnder, 0);
    EXPECT_EQ(ErrorBoxes().Texts(), std::vector<std::string>(1 + copies.size(), "No voice is installed."));
    EXPECT_EQ(Count(L"SpeakText:Speak this"), 1u);
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

}  // namespace
}  // namespace clipboard_reading_test
