// Open, Clear and Home Page through the real main window: the system's Open dialog answered by
// a second thread, real files, the standard error box, and the shell's browser under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LineBreakCases.h"
#include "MainFormFixture.h"
#include "OpenDialogDriver.h"
#include "TempFile.h"

namespace {

using testing_support::PumpUntil;
using namespace std::string_literals;

// GetTempPathA ends the folder with a backslash, so callers append a file name to the result
// directly.
std::string TempFolder() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

// A file of the temporary folder under a name the dialog shows.
class TempFile : public testing_support::TTempFile {
public:
    // The base class takes the bytes first and the name second; this constructor turns the order
    // round.
    TempFile(const std::string& leaf, const std::string& bytes) : TTempFile(bytes, leaf) {}
};

class FileCommandsTest : public MainFormFixture {
protected:
    // Presses Open and accepts `name` in the dialog; returns what the dialog proposed.
    std::string OpenThroughDialog(const std::optional<std::string>& name) {
        // The driver must exist before the click: its thread looks for the dialog while the modal
        // dialog keeps this thread inside its own message loop. The proposed name is copied into
        // the return value before the driver is destroyed and its thread joined.
        OpenDialogDriver driver(name);
        Click(Form().btOpen);
        EXPECT_TRUE(driver.Answered()) << "the Open dialog never appeared";
        EXPECT_EQ(driver.Owner(), Form().Handle());
        EXPECT_TRUE(driver.OwnerDisabled()) << "the dialog is modal";
        return driver.Proposed();
    }
    std::string EditorText() { return Form().memoContent->Text(); }
};

TEST_F(FileCommandsTest, LoadsEveryKindOfFileExactly) {
    // 12 MB in lines of 100 bytes.
    const std::string line = "The quick brown fox jumps over the lazy dog; " + std::string(54, 'x');
    std::string large, largeText;
    // Each line is 45 + 54 = 99 characters plus its break: 100 bytes in the file with LF, 101 in
    // the expected text with CR LF.
    for (int i = 0; i < 120'000; ++i) {
        large += line + "\n";
        largeText += line + "\r\n";
    }
    std::vector<testing_support::TLineBreakCase> cases = testing_support::LineBreakCases();
    cases.push_back({"large", large, largeText});
    TformMain& form = OpenMainForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Text left by the case before could hide a load that did nothing, so each case starts
        // from text that matches no expected result.
        form.memoContent->SetText("earlier text");
        TempFile file("lirrato-load.txt", c.Bytes);
        OpenThroughDialog(file.Name());
        const std::string text = EditorText();
        EXPECT_EQ(text.size(), c.Text.size());
        // Compared as a bool, so a mismatch does not print two texts of up to 12 MB; the sizes
        // above give the first hint.
        EXPECT_TRUE(text == c.Text) << "the editor's text differs";
    }
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

TEST_F(FileCommandsTest, TheDialogProposesTheFileAcceptedLastAndCancelKeepsTheText) {
    TformMain& form = OpenMainForm();
    TempFile file("lirrato-first.txt", "first\n");
    EXPECT_EQ(OpenThroughDialog(file.Name()), "") << "nothing is proposed the first time";
    ASSERT_EQ(EditorText(), "first\r\n");
    // The editor now differs from the file, so a cancel that loaded the file anyway would show.
    form.memoContent->SetText("kept");
    // The dialog opens in the file's folder and shows its name there.
    EXPECT_EQ(OpenThroughDialog(std::nullopt), "lirrato-first.txt");
    EXPECT_EQ(EditorText(), "kept");
    // An empty name is not a cancel: the driver types nothing and presses OK, which accepts the
    // name the dialog proposed. The file is therefore loaded again over "kept".
    EXPECT_EQ(OpenThroughDialog(""), "lirrato-first.txt") << "a cancel forgets nothing";
    EXPECT_EQ(EditorText(), "first\r\n") << "what was proposed is the file accepted before";
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

// Run as a child process by the test below: holds the file named in the environment open for
// writing until told to let go.
TEST(FileHolder, HoldsAFileOpenForWriting) {
    const char* name = std::getenv("LIRRATO_HOLD_FILE");
    // In an ordinary run the variable is not set and the test skips itself; only WritingProcess
    // sets it, for the child it starts.
    if (!name) GTEST_SKIP() << "only as the helper process of another test";
    // The sharing flags let others read and write, but the write access held here still conflicts
    // with any opener that does not itself share writing. That opener gets a sharing violation.
    HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Both events are created by the parent before it starts this process, so opening them by name
    // succeeds. Each is opened with just the right it needs: one to be set, the other to be waited
    // for.
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, "lirrato-filecmd-held");
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, "lirrato-filecmd-release");
    ASSERT_TRUE(held && release);
    // Signalled only now that the file is open, so the parent cannot try its own open too early.
    SetEvent(held);
    // The wait ends after two minutes at the latest, so the helper does not linger if its parent
    // dies without setting the event.
    WaitForSingleObject(release, 120000);
    CloseHandle(file);
}

// This test program, run again as the holder of `fileName`; lets go when this goes.
class WritingProcess {
public:
    // The initialisers create both events before the body starts the child, which opens them by
    // name. They are manual-reset and start unsignalled, so once set they stay set however often
    // they are checked.
    explicit WritingProcess(const std::string& fileName)
        : FHeld(CreateEventA(nullptr, TRUE, FALSE, "lirrato-filecmd-held")),
          FRelease(CreateEventA(nullptr, TRUE, FALSE, "lirrato-filecmd-release")) {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        // The quotes keep a path with spaces in one piece. The filter confines the child to the
        // holder test; without it the child would run the whole suite and start children of its
        // own.
        std::string command = "\""s + self + "\" --gtest_filter=FileHolder.*";
        // The child gets a copy of this process's environment when it is created, so the variable
        // must be set before that and can be removed straight after. Processes started later do
        // not inherit it.
        SetEnvironmentVariableA("LIRRATO_HOLD_FILE", fileName.c_str());
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // The thread handle is not needed and is closed at once; the process handle is kept for
        // the destructor to wait on. If the start fails it stays null, which Holding() and the
        // destructor both check.
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FProcess))
            CloseHandle(FProcess.hThread);
        SetEnvironmentVariableA("LIRRATO_HOLD_FILE", nullptr);
    }
    // Waits for the child to exit, not just for the signal to be sent, so that the file is closed
    // by the time the caller goes on to open it.
    ~WritingProcess() {
        SetEvent(FRelease);
        if (FProcess.hProcess) {
            WaitForSingleObject(FProcess.hProcess, 60000);
            CloseHandle(FProcess.hProcess);
        }
        CloseHandle(FHeld);
        CloseHandle(FRelease);
    }
    WritingProcess(const WritingProcess&) = delete;
    WritingProcess& operator=(const WritingProcess&) = delete;

    // Polls the event without blocking while messages are pumped, for up to a minute. False if the
    // child never started or never reported the file open.
    bool Holding() {
        return FProcess.hProcess && PumpUntil([&] { return WaitForSingleObject(FHeld, 0) == WAIT_OBJECT_0; }, 60000);
    }

private:
    HANDLE FHeld;
    HANDLE FRelease;
    PROCESS_INFORMATION FProcess{};
};

TEST_F(FileCommandsTest, AFileThatCannotBeOpenedIsNamedWithTheSystemsReason) {
    TformMain& form = OpenMainForm();
    const std::string missing = TempFolder() + "lirrato-no-such-file.txt";
    form.memoContent->SetText("kept");
    OpenThroughDialog(missing);
    // The count runs on through the test: one box for the missing file here, two after the sharing
    // violation below.
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts().back(), "Cannot open file \"" + missing + "\". File not found.");
    EXPECT_EQ(EditorText(), "kept");

    TempFile written("lirrato-written.txt", "being written\n");
    {
        // The inner scope sets how long the file is held: leaving it releases the child, and only
        // then is the file opened again.
        WritingProcess writer(written.Name());
        ASSERT_TRUE(writer.Holding());
        OpenThroughDialog(written.Name());
        ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 2; }));
        EXPECT_EQ(ErrorBoxes().Texts().back(), "Cannot open file \"" + written.Name() + "\". Sharing violation.");
        EXPECT_EQ(EditorText(), "kept");
    }
    OpenThroughDialog(written.Name());
    EXPECT_EQ(EditorText(), "being written\r\n") << "readable again once the writer closed it";
}

TEST_F(FileCommandsTest, AFileTooLargeToHoldIsRefusedLikeTextTheEditorCannotTake) {
    TformMain& form = OpenMainForm();
    const std::string name = TempFolder() + "lirrato-huge.txt";
    {
        // Sparse: costs no disk space.
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        // 6 x 2^30 is 6,442,450,944 bytes, more than a 32-bit size can express. The LL suffix
        // matters, as the shift would overflow an int.
        size.QuadPart = 6LL << 30;
        EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        // The handle shares nothing, so it must be closed before the program can open the file.
        CloseHandle(file);
    }
    form.memoContent->SetText("kept");
    OpenThroughDialog(name);
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts().back(), "Text exceeds memo capacity.");
    EXPECT_EQ(EditorText(), "kept");
    DeleteFileA(name.c_str());
}

TEST_F(FileCommandsTest, ClearEmptiesTheEditorAndNeitherCommandTouchesSpeech) {
    TformMain& form = OpenMainForm();
    form.memoContent->SetText("being read aloud");
    Double().ClearCalls();
    Click(form.btSpeak);
    Double().FireSpeakingStarted();
    testing_support::PumpMessages();
    ASSERT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"being read aloud"});
    // Starting speech made calls of its own; dropping them leaves only what Open and Clear cause
    // for the check at the end.
    Double().ClearCalls();

    TempFile file("lirrato-while-speaking.txt", "new text\n");
    OpenThroughDialog(file.Name());
    EXPECT_EQ(EditorText(), "new text\r\n");
    Click(form.btClear);
    EXPECT_EQ(EditorText(), "");
    // The message is evaluated only when the check fails, that is when the list has a first call
    // to name, so front() is not reached on an empty list.
    EXPECT_TRUE(Double().Calls().empty()) << Double().Calls().front().Method;
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

}  // namespace
