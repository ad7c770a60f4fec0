// Loading a text file for the editor: every byte, line breaks as CR LF, up to the first zero
// byte, and the system's reason when the file cannot be opened.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Classes.h"
#include "TextFile.h"

namespace {

TEST(TextFileTest, LineBreaksBecomeCrLfUpToTheFirstZeroByte) {
    using namespace std::string_literals;
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Text;
    } cases[] = {
        {"empty", "", ""},
        {"LF only", "a\nb\n", "a\r\nb\r\n"},
        {"CR only", "a\rb\r", "a\r\nb\r\n"},
        {"CR LF stays", "a\r\nb", "a\r\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"CR CR LF", "\r\r\n", "\r\n\r\n"},
        {"zero byte ends the text", "ab\0cd\n"s, "ab"},
        {"UTF-16 shows its mark and first character", "\xFF\xFEH\0i\0"s, "\xFF\xFEH"},
        {"UTF-8 bytes stay as they are", "\xEF\xBB\xBFK\xC3\xA4se", "\xEF\xBB\xBFK\xC3\xA4se"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EditorText(c.Bytes), c.Text);
    }
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char folder[MAX_PATH], name[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "lrt", 0, name);
        FName = name;
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    ~TempFile() { DeleteFileA(FName.c_str()); }
    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

TEST(TextFileTest, ReadsEveryByteWithoutConversion) {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    TempFile file(bytes);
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
    TempFile file("text");
    HANDLE writer = CreateFileA(file.Name().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ExpectCannotOpen(file.Name());
    CloseHandle(writer);
    TTextFile text(file.Name());
    EXPECT_EQ(text.ReadAll(), "text");
}

}  // namespace
