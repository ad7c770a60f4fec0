// Open, Clear and Home Page through the real main window: the system's Open dialog answered by
// a second thread, real files, the standard error box, and the shell's browser under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MainFormFixture.h"
#include "OpenDialogDriver.h"
#include "TempFile.h"
#include "TextFileCases.h"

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
    TempFile(const std::string& leaf, const std::string& bytes, const std::string& folder = "")
        : TTempFile(bytes, leaf, folder) {}
};

class FileCommandsTest : public MainFormFixture {
protected:
    // Presses Open and accepts `name` in the dialog; returns what the dialog proposed.
    std::string OpenThroughDialog(const std::optional<std::string>& name) {
        OpenDialogDriver driver(name);
        Click(Form().btOpen);
        EXPECT_TRUE(driver.Answered()) << "the Open dialog never appeared";
        EXPECT_EQ(driver.Owner(), Form().Handle());
        EXPECT_TRUE(driver.OwnerDisabled()) << "the dialog is modal";
        return driver.Proposed();
    }
    std::wstring EditorText() { return Form().memoContent->Text(); }
};

TEST_F(FileCommandsTest, LoadsEveryKindOfFileExactly) {
    // 12 MB in lines of 100 bytes, in ASCII and in UTF-8 without a mark.
    const std::string line = "The quick brown fox jumps over the lazy dog; " + std::string(54, 'x');
    const std::wstring polish = L"Zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig. Łódź, Kraków, Gdańsk";
    const std::string polishLine = Utf8(polish);
    std::string large, largeUtf8;
    std::wstring largeText, largeUtf8Text;
    for (int i = 0; i < 120'000; ++i) {
        large += line + "\n";
        largeText += std::wstring(line.begin(), line.end()) + L"\r\n";
        largeUtf8 += polishLine + "\n";
        largeUtf8Text += polish + L"\r\n";
    }
    std::vector<testing_support::TTextFileCase> cases = testing_support::TextFileCases();
    cases.push_back({"large", large, largeText});
    cases.push_back({"large UTF-8", largeUtf8, largeUtf8Text});
    TformMain& form = OpenMainForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form.memoContent->SetText(L"earlier text");
        TempFile file("lirrato-load.txt", c.Bytes);
        OpenThroughDialog(file.Name());
        const std::wstring text = EditorText();
        EXPECT_EQ(text.size(), c.Text.size());
        EXPECT_TRUE(text == c.Text) << "the editor's text differs";
    }
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

TEST_F(FileCommandsTest, TheDialogProposesTheFileAcceptedLastAndCancelKeepsTheText) {
    TformMain& form = OpenMainForm();
    TempFile file("lirrato-first.txt", "first\n");
    EXPECT_EQ(OpenThroughDialog(file.Name()), "") << "nothing is proposed the first time";
    ASSERT_EQ(EditorText(), L"first\r\n");
    form.memoContent->SetText(L"kept");
    // The dialog opens in the file's folder and shows its name there.
    EXPECT_EQ(OpenThroughDialog(std::nullopt), "lirrato-first.txt");
    EXPECT_EQ(EditorText(), L"kept");
    EXPECT_EQ(OpenThroughDialog(""), "lirrato-first.txt") << "a cancel forgets nothing";
    EXPECT_EQ(EditorText(), L"first\r\n") << "what was proposed is the file accepted before";
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

// A folder and a name beyond the code page, as a user whose own name is outside it has them:
// the dialog, the file and the error box all keep them exactly.
TEST_F(FileCommandsTest, OpensAFileWhoseFolderAndNameAreBeyondTheCodePage) {
    TformMain& form = OpenMainForm();
    const std::string folder = "\xc5\x81\xc3\xb3d\xc5\xba \xd0\x94\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b";  // Łódź Документы
    const std::string leaf = "Zo\xc3\xab \xe2\x89\xa4 \xce\xb1\xce\xb2.txt";  // Zoë ≤ αβ.txt
    TempFile file(leaf, "\xe2\x89\xa4 5 \xe2\x82\xac\n", folder);
    ASSERT_EQ(GetFileAttributesW(Wide(file.Name()).c_str()) != INVALID_FILE_ATTRIBUTES, true) << file.Name();
    OpenThroughDialog(file.Name());
    EXPECT_EQ(EditorText(), L"\u2264 5 \u20ac\r\n");
    EXPECT_EQ(OpenThroughDialog(std::nullopt), leaf) << "the dialog proposes the name as it is";

    const std::string missing = file.Name().substr(0, file.Name().size() - 4) + " \xf0\x9f\x98\x80.txt";
    form.memoContent->SetText(L"kept");
    OpenThroughDialog(missing);
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts().back(), "Cannot open file \"" + missing + "\". File not found.");
    EXPECT_EQ(EditorText(), L"kept");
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
    form.memoContent->SetText(L"kept");
    OpenThroughDialog(missing);
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts().back(), "Cannot open file \"" + missing + "\". File not found.");
    EXPECT_EQ(EditorText(), L"kept");

    TempFile written("lirrato-written.txt", "being written\n");
    {
        WritingProcess writer(written.Name());
        ASSERT_TRUE(writer.Holding());
        OpenThroughDialog(written.Name());
        ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 2; }));
        EXPECT_EQ(ErrorBoxes().Texts().back(), "Cannot open file \"" + written.Name() + "\". Sharing violation.");
        EXPECT_EQ(EditorText(), L"kept");
    }
    OpenThroughDialog(written.Name());
    EXPECT_EQ(EditorText(), L"being written\r\n") << "readable again once the writer closed it";
}

TEST_F(FileCommandsTest, AFileTooLargeToHoldIsRefusedLikeTextTheEditorCannotTake) {
    TformMain& form = OpenMainForm();
    const std::string name = TempFolder() + "lirrato-huge.txt";
    {
        // Sparse: costs no disk space.
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 6LL << 30;
        EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    form.memoContent->SetText(L"kept");
    OpenThroughDialog(name);
    ASSERT_TRUE(PumpUntil([&] { return ErrorBoxes().Count() == 1; }));
    EXPECT_EQ(ErrorBoxes().Texts().back(), "Text exceeds memo capacity.");
    EXPECT_EQ(EditorText(), L"kept");
    DeleteFileA(name.c_str());
}

TEST_F(FileCommandsTest, ClearEmptiesTheEditorAndNeitherCommandTouchesSpeech) {
    TformMain& form = OpenMainForm();
    form.memoContent->SetText(L"being read aloud");
    Double().ClearCalls();
    Click(form.btSpeak);
    Double().FireSpeakingStarted();
    testing_support::PumpMessages();
    ASSERT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"being read aloud"});
    Double().ClearCalls();

    TempFile file("lirrato-while-speaking.txt", "new text\n");
    OpenThroughDialog(file.Name());
    EXPECT_EQ(EditorText(), L"new text\r\n");
    Click(form.btClear);
    EXPECT_EQ(EditorText(), L"");
    EXPECT_TRUE(Double().Calls().empty()) << Double().Calls().front().Method;
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

}  // namespace
