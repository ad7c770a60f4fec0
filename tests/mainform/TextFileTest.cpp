// Loading a text file for the editor: every byte, line breaks as CR LF, up to the first zero
// byte, and the system's reason when the file cannot be opened.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Classes.h"
#include "LineBreakCases.h"
#include "TempFile.h"
#include "TextFile.h"

namespace {

using testing_support::TTempFile;

TEST(TextFileTest, LineBreaksBecomeCrLfUpToTheFirstZeroByte) {
    for (const auto& c : testing_support::LineBreakCases()) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EditorText(c.Bytes), c.Text);
    }
}

TEST(TextFileTest, ReadsEveryByteWithoutConversion) {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    TTempFile file(bytes);
    TTextFile text(file.Name());
    EXPECT_EQ(text.ReadAll(), bytes);
}

// The message names the file and ends with the system's reason, without its final period.
void ExpectCannotOpen(const std::string& fileName) {
    try {
        TTextFile text(fileName);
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
}

TEST(TextFileTest, AFileOpenForWritingCannotBeOpened) {
    TTempFile file("text");
    HANDLE writer = CreateFileA(file.Name().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ExpectCannotOpen(file.Name());
    CloseHandle(writer);
    TTextFile text(file.Name());
    EXPECT_EQ(text.ReadAll(), "text");
}

}  // namespace
