// Loading a text file for the editor: every byte, read as its writer meant it, line breaks as
// CR LF, up to the first zero, and the system's reason when the file cannot be opened.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Classes.h"
#include "TempFile.h"
#include "TextFile.h"
#include "TextFileCases.h"
#include "Utf8.h"

namespace {

using testing_support::TTempFile;

TEST(TextFileTest, EachFileIsReadAsItsWriterMeantIt) {
    ASSERT_EQ(GetACP(), 1252u) << "some cases' texts are written out for code page 1252";
    for (const auto& c : testing_support::TextFileCases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EditorText(c.Bytes), c.Text);
    }
}

TEST(TextFileTest, ReadsEveryByteWithoutConversion) {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    TTempFile file(bytes);
    TTextFile text(Wide(file.Name()));
    EXPECT_EQ(text.ReadAll(), bytes);
}

// Past the classic 260 characters, in folders beyond the code page.
TEST(TextFileTest, AFileOfAPathLongerThan260CharactersIsRead) {
    std::string folder;
    while (folder.size() < 500) folder += (folder.empty() ? "" : "\\") + std::string("\xd0\x94\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb9 ") + std::to_string(folder.size());
    TTempFile file("long \xe2\x86\x92 path\n", "Zo\xc3\xab.txt", folder);
    const std::wstring name = Wide(file.Name());
    ASSERT_GT(name.size(), 260u);
    ASSERT_EQ(OpenablePath(name).rfind(L"\\\\?\\", 0), 0u);
    TTextFile text(name);
    EXPECT_EQ(EditorText(text.ReadAll()), L"long \u2192 path\r\n");
}

// The message names the file and ends with the system's reason, without its final period.
void ExpectCannotOpen(const std::string& fileName) {
    try {
        TTextFile text(Wide(fileName));
        ADD_FAILURE() << "opened " << fileName;
    } catch (const Exception& e) {
        const std::string prefix = "Cannot open file \"" + fileName + "\". ";
        const std::string message = e.Message();
        ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
        ASSERT_GT(message.size(), prefix.size()) << "no reason given";
        const unsigned char last = static_cast<unsigned char>(message.back());
        EXPECT_TRUE(last > ' ' && last != '.') << message;
    }
}

TEST(TextFileTest, AMissingFileCannotBeOpened) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    ExpectCannotOpen(std::string(folder) + "lirrato-no-such-file.txt");
    ExpectCannotOpen(std::string(folder) + "Zo\xc3\xab \xe2\x89\xa4 \xce\xb1\xce\xb2 \xf0\x9f\x98\x80.txt");
}

TEST(TextFileTest, AFileOpenForWritingCannotBeOpened) {
    TTempFile file("text");
    HANDLE writer = CreateFileA(file.Name().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ExpectCannotOpen(file.Name());
    CloseHandle(writer);
    TTextFile text(Wide(file.Name()));
    EXPECT_EQ(text.ReadAll(), "text");
}

}  // namespace
