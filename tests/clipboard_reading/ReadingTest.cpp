// Monitoring the clipboard in the real main window: what each kind of copy made by another
// program does to the editor and the engine, and what switching, pausing and hiding change.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ReadingFixture.h"
#include "UnicodeTexts.h"
#include "Viewers.h"
#include "VuviClipBoardSpy.h"

namespace clipboard_reading_test {
namespace {

const std::string KTyped = "typed by the user";

TEST_F(ReadingTest, NothingHappensBeforeMonitoringAndSwitchingOnReadsTheClipboardAtOnce) {
    TformMain& form = OpenAndForgetGreeting();
    EXPECT_FALSE(form.actClipboard->Checked());
    form.memoContent->SetText(Wide(KTyped));
    CopyAsText("copied before monitoring");
    ASSERT_EQ(ClipboardText(), "copied before monitoring");
    testing_support::PumpMessages();
    EXPECT_EQ(Editor(), KTyped);
    EXPECT_EQ(EngineCalls(), Calls{});

    SwitchMonitoring(true);
    EXPECT_EQ(Editor(), "copied before monitoring");
    EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:copied before monitoring"}));
}

TEST_F(ReadingTest, SwitchingOnWithNoTextOnTheClipboardEmptiesTheEditorAndSpeaksNothing) {
    TformMain& form = OpenAndForgetGreeting();
    CopyPicture();
    form.memoContent->SetText(Wide(KTyped));
    SwitchMonitoring(true);
    EXPECT_EQ(Editor(), "");
    EXPECT_EQ(EngineCalls(), Calls{L"StopSpeech"});
}

enum class TCopy { Text, Unicode, Picture, Xclip };

struct TCopyCase {
    std::string Name;
    TCopy How;
    std::string Copied;  // code page 1252 bytes for Text, UTF-8 for Unicode and Xclip
    std::wstring Text;   // what the editor then holds and the engine is handed, exactly
    Calls Expected;
};

TCopyCase Spoken(const std::string& name, TCopy how, const std::string& copied, const std::wstring& text) {
    return {name, how, copied, text, {L"StopSpeech", L"SpeakText:" + text}};
}

// ASCII text: the same in the editor and, widened, at the engine.
TCopyCase Spoken(const char* name, TCopy how, const std::string& text) {
    return Spoken(name, how, text, std::wstring(text.begin(), text.end()));
}

// Every script arrives as the clipboard holds it: copied as Unicode by a Windows program, and
// as UTF-8 by a native Linux one (but for the unpaired surrogate, which UTF-8 cannot carry).
std::vector<TCopyCase> CopyCases() {
    std::vector<TCopyCase> cases = {
        Spoken("Sentence", TCopy::Text, "Copied in another program."),
        Spoken("LinesExactly", TCopy::Text, "first line\r\nsecond line\r\n\r\nlast"),
        Spoken("BlanksOnlyAreSpoken", TCopy::Text, "   \t  "),
        Spoken("LineBreaksOnlyAreSpoken", TCopy::Text, "\r\n\r\n"),
        Spoken("AnsiTextInItsCodePage", TCopy::Text, "Gr\xfc\xdf" "e \x80 5", L"Gr\u00fc\u00dfe \u20ac 5"),
        {"PictureOnlyEmptiesAndSpeaksNothing", TCopy::Picture, "", L"", {L"StopSpeech"}},
        Spoken("NativeLinuxProgram", TCopy::Xclip, "copied by xclip"),
    };
    for (const auto& t : testing_support::UnicodeTexts()) {
        cases.push_back(Spoken(std::string("Unicode") + t.Name, TCopy::Unicode, Utf8(t.Text), t.Text));
        if (std::string(t.Name) != "LoneSurrogate")
            cases.push_back(Spoken(std::string("Xclip") + t.Name, TCopy::Xclip, Utf8(t.Text), t.Text));
    }
    return cases;
}

class CopyTest : public ReadingTest, public testing::WithParamInterface<TCopyCase> {};

// Each change replaces whatever the editor held (the user's typing included) by exactly the
// clipboard's text, stops speech and hands the whole text on.
TEST_P(CopyTest, ReplacesTheEditorStopsAndSpeaks) {
    const TCopyCase& c = GetParam();
    ASSERT_EQ(GetACP(), 1252u) << "the cases' bytes are those of code page 1252";
    TformMain& form = OpenAndForgetGreeting();
    CopyAsText("the text before");
    SwitchMonitoring(true);
    form.memoContent->SetText(Wide(KTyped));
    Double().ClearCalls();

    switch (c.How) {
        case TCopy::Text: CopyAsText(c.Copied); break;
        case TCopy::Unicode: CopyAsUnicode(c.Copied); break;
        case TCopy::Picture: CopyPicture(); break;
        case TCopy::Xclip: CopyWithXclip(c.Copied); break;
    }
    if (c.How == TCopy::Xclip) {
        // Wine may announce such a copy more than once; each reading stops first, and no other
        // text is ever spoken.
        ASSERT_TRUE(PumpUntil([&] { return Count(c.Expected.back()) >= 1; }));
        const Calls seen = EngineCalls();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(Calls(seen.end() - 2, seen.end()), c.Expected);
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] == L"StopSpeech") continue;
            EXPECT_EQ(seen[i], c.Expected.back());
            EXPECT_TRUE(i > 0 && seen[i - 1] == L"StopSpeech");
        }
    } else {
        ASSERT_TRUE(PumpUntil([&] { return Count(L"StopSpeech") >= 1; }));
        EXPECT_EQ(EngineCalls(), c.Expected);
    }
    EXPECT_EQ(Editor(), Utf8(c.Text));
    EXPECT_TRUE(form.actClipboard->Checked());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyTest, testing::ValuesIn(CopyCases()),
                         [](const testing::TestParamInfo<TCopyCase>& info) { return info.param.Name; });

// Wine announces some copies made by X programs again from inside the paste, while the
// clipboard is being read: the editor still ends with the text once, spoken once.
WNDPROC GEditorProc = nullptr;
LRESULT CALLBACK AnnouncingAgainOnPaste(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PASTE) SendMessageA(GetClipboardViewer(), WM_DRAWCLIPBOARD, 0, 0);
    return CallWindowProcA(GEditorProc, window, message, wParam, lParam);
}

TEST_F(ReadingTest, AChangeAnnouncedDuringThePasteIsReadOnceItEnds) {
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    const HWND editor = form.memoContent->Handle();
    GEditorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnnouncingAgainOnPaste)));
    Double().ClearCalls();
    CopyAsText("announced twice");
    ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:announced twice") >= 1; }));
    SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GEditorProc));
    EXPECT_EQ(Editor(), "announced twice");
    EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:announced twice"}));
}

// Password managers mark their copies so that monitors leave them alone. Such a copy is not
// read, neither as it is made nor when monitoring is switched on over it: the editor keeps its
// text and nothing reaches the engine (speech goes on); the viewer after ours still gets the
// notification, and the next plain copy is read as usual.
TEST_F(ReadingTest, ACopyMarkedPrivateIsNeverRead) {
    struct TCase {
        const char* Mark;
        DWORD Value;
        bool Read;
    } cases[] = {
        {"ExcludeClipboardContentFromMonitorProcessing", 1, false},
        {"Clipboard Viewer Ignore", 1, false},
        {"CanIncludeInClipboardHistory", 0, false},
        {"CanUploadToCloudClipboard", 0, false},
        {"CanIncludeInClipboardHistory", 1, true},
        {"CanUploadToCloudClipboard", 1, true},
    };
    const std::string secret = "correct horse battery staple";
    auto viewer = JoinViewer(ViewerKind::OtherProcess, 0);
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Mark) + " = " + std::to_string(c.Value));
        form.memoContent->SetText(Wide(KTyped));
        Double().ClearCalls();
        const int draws = viewer->Draws();
        CopyMarked(c.Mark, c.Value, secret);
        ASSERT_TRUE(PumpUntil([&] { return viewer->Draws() == draws + 1; }));
        const Calls read{L"StopSpeech", L"SpeakText:" + std::wstring(secret.begin(), secret.end())};
        EXPECT_EQ(Editor(), c.Read ? secret : KTyped);
        EXPECT_EQ(EngineCalls(), c.Read ? read : Calls{});

        form.memoContent->SetText(Wide(KTyped));
        Double().ClearCalls();
        SwitchMonitoring(false);
        SwitchMonitoring(true);
        EXPECT_EQ(Editor(), c.Read ? secret : KTyped);
        EXPECT_EQ(EngineCalls(), c.Read ? read : Calls{});

        // Nothing reads the marked copy later either: the plain copy is all that is spoken.
        if (!c.Read) {
            CopyAsText("a plain copy");
            ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:a plain copy") == 1; }));
            EXPECT_EQ(Editor(), "a plain copy");
            EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:a plain copy"}));
        }
    }
}

// A viewer after ours that stops answering (a hung program, one stopped in a debugger) is
// given up after a bounded wait: the copy is read, our window takes posted input again, and
// once the viewer answers again it gets later notifications. Another thread posts the click
// while our window is passing the notification on (it still answers sent messages then, so
// it is watched through the editor's text); it wakes the viewer if the click is not taken in
// time, so that a window stuck for good fails here instead of hanging the test.
TEST_F(ReadingTest, AHungViewerAfterOursIsGivenUpAndTheWindowTakesInputAgain) {
    const std::string copied = "copied past a hung viewer";
    auto viewer = JoinViewer(ViewerKind::OtherProcess, 0);
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    const HWND editor = form.memoContent->Handle();
    const HWND clear = form.btClear->Handle();
    RECT area;
    GetClientRect(clear, &area);
    const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    viewer->Hang();

    std::atomic<bool> clickPosted{false}, clearedInTime{false}, finished{false};
    std::thread clicker([&] {
        const auto editorText = [&] {
            char text[64] = {};
            GetWindowTextA(editor, text, sizeof text);
            return std::string(text);
        };
        if (PumpUntil([&] { return editorText() == copied; }, 60000)) {
            PostMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, middle);
            PostMessageA(clear, WM_LBUTTONUP, 0, middle);
            clickPosted = true;
            clearedInTime =
                PumpUntil([&] { return editorText().empty(); }, TVuviClipBoardSpy::KNextViewerLimitMs + 15000);
        }
        viewer->Wake();
        finished = true;
    });
    CopyAsText(copied);
    const bool ended = PumpUntil([&] { return finished.load(); }, 120000);
    clicker.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(clickPosted);
    EXPECT_TRUE(clearedInTime);
    EXPECT_EQ(Count(L"SpeakText:" + std::wstring(copied.begin(), copied.end())), 1u);

    const int draws = viewer->Draws();
    CopyAsText("after the viewer woke");
    ASSERT_TRUE(PumpUntil([&] { return viewer->Draws() == draws + 1; }));
    EXPECT_EQ(Editor(), "after the viewer woke");
}

TEST_F(ReadingTest, CopyingOrCuttingInTheOwnEditorIsRead) {
    struct TCase {
        UINT Message;
        const char* Left;  // the editor after a copy (or cut) of "two" is read
    } cases[] = {{WM_COPY, "two"}, {WM_CUT, "two"}};
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    for (const TCase& c : cases) {
        form.memoContent->SetText(L"one two three");
        SendMessageA(form.memoContent->Handle(), EM_SETSEL, 4, 7);
        Double().ClearCalls();
        SendMessageA(form.memoContent->Handle(), c.Message, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:two") == 1; })) << c.Message;
        EXPECT_EQ(Editor(), c.Left);
        EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:two"}));
    }
}

TEST_F(ReadingTest, SwitchingOffKeepsTextAndSpeechAndLaterCopiesAreIgnored) {
    OpenAndForgetGreeting();
    SwitchMonitoring(true);
    CopyAsText("read while on");
    ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:read while on") == 1; }));
    Double().ClearCalls();

    SwitchMonitoring(false);
    CopyAsText("copied while off");
    ASSERT_EQ(ClipboardText(), "copied while off");
    testing_support::PumpMessages();
    EXPECT_EQ(Editor(), "read while on");
    EXPECT_EQ(EngineCalls(), Calls{});

    // On again: the text copied meanwhile is read at once.
    SwitchMonitoring(true);
    EXPECT_EQ(Editor(), "copied while off");
    EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:copied while off"}));
}

TEST_F(ReadingTest, AChangeWhilePausedStopsAndSpeaksWithoutResumingAndKeepsTheCaption) {
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    form.memoContent->SetText(L"spoken first");
    Click(form.btSpeak);
    Double().FireSpeakingStarted();
    Double().SetSpeakingFlag(1);
    Click(form.btPause);
    ASSERT_EQ(form.actPause->Caption(), "&Resume");
    Double().ClearCalls();

    CopyAsText("copied while paused");
    ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:copied while paused") == 1; }));
    EXPECT_EQ(EngineCalls(), (Calls{L"StopSpeech", L"SpeakText:copied while paused"}));
    EXPECT_EQ(form.actPause->Caption(), "&Resume");
}

TEST_F(ReadingTest, ChangesAreReadWhileTheWindowIsHiddenAndItStaysHidden) {
    TformMain& form = OpenAndForgetGreeting();
    form.actHideForm->Execute();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(form.Handle()); }));
    CopyAsText("read while hidden");
    // Switched on from the tray menu's action while hidden: read at once.
    form.actClipboard->Execute();
    ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:read while hidden") == 1; }));
    ExpectControlsAgree();
    CopyAsText("copied while hidden");
    ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:copied while hidden") == 1; }));
    EXPECT_EQ(Editor(), "copied while hidden");
    testing_support::PumpMessages();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

// An engine failure ends the reading at that step; the error box comes only after the viewer
// after ours got the notification, and monitoring stays on.
TEST_F(ReadingTest, AnEngineFailureIsShownAfterTheNextViewerGotTheNotification) {
    struct TCase {
        const char* Failing;
        Calls Expected;
    } cases[] = {
        {"StopSpeech", {L"StopSpeech"}},
        {"SpeakText", {L"StopSpeech", L"SpeakText:to a failing engine"}},
    };
    auto viewer = JoinViewer(ViewerKind::OtherProcess, 0);
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Failing);
        const int drawsBefore = viewer->Draws();
        std::atomic<int> drawsWhenBoxSeen{-1};
        WatchErrorBoxes([&] { drawsWhenBoxSeen = viewer->Draws(); });
        Double().Fail(c.Failing, E_FAIL, L"The engine cannot speak now");
        Double().ClearCalls();

        CopyAsText("to a failing engine");
        ASSERT_TRUE(PumpUntil([&] { return drawsWhenBoxSeen != -1; }));
        EXPECT_EQ(drawsWhenBoxSeen, drawsBefore + 1);
        EXPECT_EQ(ErrorBoxes().Texts(), std::vector<std::string>{"The engine cannot speak now."});
        EXPECT_EQ(EngineCalls(), c.Expected);
        EXPECT_EQ(Editor(), "to a failing engine");
        EXPECT_TRUE(form.actClipboard->Checked());

        // Still monitoring: the next copy is read.
        Double().ClearScript();
        Double().ClearCalls();
        CopyAsText("after the failure");
        ASSERT_TRUE(PumpUntil([&] { return Count(L"SpeakText:after the failure") == 1; }));
        EXPECT_EQ(viewer->Draws(), drawsBefore + 2);
    }
}

}  // namespace
}  // namespace clipboard_reading_test
