// What the program's file carries for the window: the pictures embedded in its description and
// the hand cursor. The program's resource script is linked into this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "MainForm.h"

namespace {

std::string ResourceBytes(const char* name) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// The bytes of the first binary block that follows `property = {` in a description.
std::string BinaryProperty(const std::string& description, const std::string& property) {
    const size_t start = description.find(property + " = {");
    if (start == std::string::npos) return {};
    const size_t end = description.find('}', start);
    std::string digits;
    for (size_t i = start + property.size() + 4; i < end; ++i)
        if (std::isxdigit(static_cast<unsigned char>(description[i]))) digits += description[i];
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

// Remake the blocks with ui/update-description.py when the artwork changes.
TEST(DescriptionTest, TheStoredPicturesAreTheArtworkFiles) {
    const std::string description = ResourceBytes(KMainFormResource);
    ASSERT_FALSE(description.empty());
    const struct {
        const char* Property;
        const char* File;
    } blocks[] = {{"Picture.Data", "LOGO_FILE"}, {"Icon.Data", "ICON_FILE"}};
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.Property);
        const std::string file = ResourceBytes(block.File);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(BinaryProperty(description, block.Property), file);
    }
}

TEST(DescriptionTest, TheHandCursorIsTheProgramsOwnOrElseTheArrow) {
    struct Case {
        const char* Name;
        HMODULE Module;
        bool Own;
    };
    const Case cases[] = {
        {"program with the cursor", GetModuleHandleA(nullptr), true},
        {"module without it", GetModuleHandleA("kernel32.dll"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InstallHandPointCursor(c.Module);
        HCURSOR hand = Screen->Cursor(crHandPoint);
        ASSERT_NE(hand, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(hand, &info));
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (c.Own) {
            EXPECT_NE(hand, LoadCursorA(nullptr, IDC_ARROW));
            EXPECT_EQ(info.xHotspot, 6u);
            EXPECT_EQ(info.yHotspot, 0u);
            EXPECT_EQ(mask.bmWidth, 32);
            EXPECT_EQ(mask.bmHeight, 64);  // a monochrome cursor: AND mask over XOR mask
        } else {
            EXPECT_EQ(hand, LoadCursorA(nullptr, IDC_ARROW));
        }
    }
}

}  // namespace
