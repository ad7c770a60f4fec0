// The keyboard, by real key input: shortcuts, mnemonics, Tab, Enter and the first focus.
#include "KeyInput.h"
#include "TestForm.h"

namespace {

using testing_support::PressKeys;
using testing_support::PumpUntil;
using testing_support::TypeCharactersAndSettle;

class KeyboardTest : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        FForm = CreateMainForm();
        FApplication->ShowMainForm();
        SetForegroundWindow(FForm->Handle());
        // Real keys go to the foreground window, so no test may type before the form is there. The
        // base SetUp has to run first, because it makes the application that creates and shows the
        // form.
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == FForm->Handle(); }));
    }

    // ASSERT_TRUE leaves only the function it stands in, so a failure here is recorded but the
    // calling test goes on. TypeAndSettleOk returns the result instead, for a test that has to
    // stop at the call.
    void TypeAndSettle(const std::vector<WORD>& keys) { ASSERT_TRUE(testing_support::TypeAndSettle(keys)); }
    static bool TypeAndSettleOk(const std::vector<WORD>& keys) { return testing_support::TypeAndSettle(keys); }

    TformTest* FForm = nullptr;
};

TEST_F(KeyboardTest, FirstFocusGoesToTheFirstControlInTabOrder) {
    // The group box is described first, but the editor has the lowest TabOrder, 1.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == FForm->memoContent->Handle(); }));
}

TEST_F(KeyboardTest, EnterBreaksTheLineAndTabMovesTheFocus) {
    FForm->memoContent->SetFocus();
    TypeAndSettle({'A'});
    TypeAndSettle({VK_RETURN});
    TypeAndSettle({'B'});
    EXPECT_EQ(FForm->memoContent->Text(), L"a\r\nb");

    TypeAndSettle({VK_CONTROL, 'I'});  // the tab character, which the editor never takes
    EXPECT_EQ(FForm->memoContent->Text(), L"a\r\nb");
    TypeAndSettle({VK_TAB});
    EXPECT_EQ(GetFocus(), FForm->cbClipboard->Handle());
    EXPECT_EQ(FForm->memoContent->Text(), L"a\r\nb");
    TypeAndSettle({VK_TAB});  // the about box holds nothing that takes the focus
    EXPECT_EQ(GetFocus(), FForm->memoContent->Handle());
    TypeAndSettle({VK_SHIFT, VK_TAB});
    EXPECT_EQ(GetFocus(), FForm->cbClipboard->Handle());
}

TEST_F(KeyboardTest, ShortcutsAndMnemonics) {
    const struct {
        const char* What;
        bool InEditor;
        std::vector<WORD> Keys;
        int Opened, Exited;
        const wchar_t* EditorText;
    } cases[] = {
        {"Ctrl+O in the editor", true, {VK_CONTROL, 'O'}, 1, 0, L""},
        {"Alt+O in the editor", true, {VK_MENU, 'O'}, 1, 0, L""},
        {"O in the editor is text", true, {'O'}, 0, 0, L"o"},
        {"X in the editor is text", true, {'X'}, 0, 0, L"x"},
        {"Alt+X in the editor", true, {VK_MENU, 'X'}, 0, 1, L""},
        {"Ctrl+O on the check box", false, {VK_CONTROL, 'O'}, 1, 0, L""},
        {"O on the check box", false, {'O'}, 1, 0, L""},
        {"X on the check box", false, {'X'}, 0, 1, L""},
        {"Q on the check box", false, {'Q'}, 0, 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        FForm->memoContent->Clear();
        FForm->Opened = FForm->Exited = 0;
        (c.InEditor ? static_cast<TWinControl*>(FForm->memoContent) : FForm->cbClipboard)->SetFocus();
        ASSERT_TRUE(PumpUntil([&] {
            return GetFocus() == (c.InEditor ? FForm->memoContent->Handle() : FForm->cbClipboard->Handle());
        }));
        TypeAndSettle(c.Keys);
        EXPECT_EQ(FForm->Opened, c.Opened);
        EXPECT_EQ(FForm->Exited, c.Exited);
        EXPECT_EQ(FForm->memoContent->Text(), c.EditorText);
    }
    EXPECT_FALSE(FForm->actClipboard->Checked());
}

// Characters of any script, as an input method types them: text in the editor, and on the
// check box a mnemonic only when they are the letter itself (U+014F and U+0158 end in the bytes
// of "O" and "X"), in either case.
TEST_F(KeyboardTest, TypedCharactersBeyondAsciiAreTextAndNoMnemonic) {
    FForm->memoContent->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == FForm->memoContent->Handle(); }));
    ASSERT_TRUE(TypeCharactersAndSettle(L"\u014f\u0158 \u0142\u00f3d\u017a \U0001F600"));
    EXPECT_EQ(FForm->memoContent->Text(), L"\u014f\u0158 \u0142\u00f3d\u017a \U0001F600");

    FForm->memoContent->Clear();
    FForm->cbClipboard->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == FForm->cbClipboard->Handle(); }));
    ASSERT_TRUE(TypeCharactersAndSettle(L"\u014f\u0158\u00f6"));
    EXPECT_EQ(FForm->Opened, 0);
    EXPECT_EQ(FForm->Exited, 0);
    ASSERT_TRUE(TypeCharactersAndSettle(L"o"));
    EXPECT_EQ(FForm->Opened, 1);
    EXPECT_EQ(FForm->memoContent->Text(), L"");
}

TEST_F(KeyboardTest, AShortcutActsOnceAndItsKeyNeverReachesTheEditor) {
    // Each shortcut is on a key the editor would act on too: undo, or a typed letter.
    const struct {
        const char* What;
        TShortCut ShortCut;
        std::vector<WORD> Keys;
    } cases[] = {
        {"Ctrl+Z", scCtrl | 'Z', {VK_CONTROL, 'Z'}},
        {"a letter alone", 'Q', {'Q'}},
    };
    auto* action = new TAction(FForm);
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        action->SetShortCut(c.ShortCut);
        runs = 0;
        FForm->memoContent->Clear();
        FForm->memoContent->SetFocus();
        TypeAndSettle({'A'});  // something the editor could undo
        TypeAndSettle(c.Keys);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(FForm->memoContent->Text(), L"a");
    }
}

TEST_F(KeyboardTest, ShortcutOfADisabledActionDoesNothing) {
    FForm->actOpen->SetEnabled(false);
    FForm->memoContent->SetFocus();
    TypeAndSettle({VK_CONTROL, 'O'});
    EXPECT_EQ(FForm->Opened, 0);
}

TEST_F(KeyboardTest, MnemonicUnderlinesFollowTheKeyboardCues) {
    const auto cues = [&](WORD action) {
        // The low word says what to do and the high word which cue: UIS_SET with UISF_HIDEACCEL
        // hides the underlines, UIS_CLEAR brings them back.
        SendMessageA(FForm->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(action, UISF_HIDEACCEL), 0);
        testing_support::PumpMessages();
    };
    cues(UIS_SET);
    EXPECT_FALSE(FForm->btOpen->MnemonicShown());
    EXPECT_FALSE(FForm->btHomePage->MnemonicShown());  // inside the group box
    cues(UIS_CLEAR);
    EXPECT_TRUE(FForm->btOpen->MnemonicShown());
    EXPECT_TRUE(FForm->btHomePage->MnemonicShown());
    cues(UIS_SET);
    FForm->memoContent->SetFocus();
    ASSERT_TRUE(TypeAndSettleOk({VK_MENU}));  // Alt alone shows them
    EXPECT_TRUE(FForm->btOpen->MnemonicShown());
}

}  // namespace
