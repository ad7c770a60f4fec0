// The resources of the built program, the x86-64 one that runs here and the shipped i686 one,
// as the system finds them in each file (loaded as data). The program's resource script is also
// linked into this test, to see that the loader honours its manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "ResourceBytes.h"

namespace {

#pragma pack(push, 2)
// Starts both icon and cursor groups: type is 1 for icons and 2 for cursors. It takes 6 bytes and
// is followed directly by count entries.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Describes one image; the picture itself is a separate RT_ICON resource, found through id, whose
// length is bytesInRes.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
// Same length as an icon entry, but width and height are WORDs and take the place of the
// byte-sized sizes, colour count and reserved byte.
struct GroupCursorEntry {
    WORD width;
    WORD height;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)
// With default packing the DWORD would round each entry up to 16 bytes, and every entry after the
// first would be read from the wrong offset.
static_assert(sizeof(GroupIconEntry) == 14 && sizeof(GroupCursorEntry) == 14);

// One image of an icon or cursor resource: header, palette, colour bits, AND mask.
class DibImage {
public:
    // Copies the header but only views the rest, so the bytes must outlive this object. The caller
    // must first check that there are at least sizeof(BITMAPINFOHEADER) of them, since the copy
    // does not.
    explicit DibImage(std::span<const std::uint8_t> bytes) : FBytes(bytes) {
        std::memcpy(&FHeader, bytes.data(), sizeof FHeader);
    }
    const BITMAPINFOHEADER& Header() const { return FHeader; }
    LONG Width() const { return FHeader.biWidth; }
    // The stored height counts the colour rows and the mask rows together: a 32-pixel image says
    // 64.
    LONG Height() const { return FHeader.biHeight / 2; }

    // True where the screen shows through. Rows are stored bottom up, so y = 0 is the last one,
    // and the leftmost pixel is the highest bit of its byte: x = 10 is byte 1, shifted right by 5.
    // Coordinates are not checked; call FitsIn first.
    bool Transparent(LONG x, LONG y) const {
        const std::uint8_t* row = MaskBits() + MaskStride() * (Height() - 1 - y);
        return (row[x / 8] >> (7 - x % 8)) & 1;
    }
    // Palette index (up to 8 bits per pixel) or the alpha byte (32 bits per pixel).
    unsigned Value(LONG x, LONG y) const {
        const unsigned bpp = FHeader.biBitCount;
        const std::uint8_t* row = ColourBits() + ColourStride() * (Height() - 1 - y);
        // A 32-bit pixel is stored as blue, green, red, alpha, so the alpha is its fourth byte.
        if (bpp == 32) return row[x * 4 + 3];
        const unsigned bit = x * bpp;
        // At 4 bits per pixel, x = 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, mask 15, which
        // is the low half of the byte. x = 2 gets the high half with a shift of 4.
        return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
    }
    // Tells whether header, palette, colour rows and mask rows all lie within size bytes. For 32 x
    // 32 at 4 bits that is 40 + 64 + 16 * 32 + 4 * 32 = 744. Transparent and Value rely on it.
    bool FitsIn(std::size_t size) const {
        const auto end = (ColourBits() - FBytes.data()) + (ColourStride() + MaskStride()) * Height();
        return static_cast<std::size_t>(end) <= size;
    }

private:
    std::size_t PaletteSize() const {
        if (FHeader.biBitCount > 8) return 0;
        // A biClrUsed of 0 stands for the full palette: at 8 bits, 256 entries of 4 bytes, 1024 in
        // all.
        return (FHeader.biClrUsed ? FHeader.biClrUsed : 1u << FHeader.biBitCount) * sizeof(RGBQUAD);
    }
    // Rows are padded to whole groups of 4 bytes. A width of 48 at 8 bits gives 415 / 32 = 12
    // groups, 48 bytes.
    LONG ColourStride() const { return (Width() * FHeader.biBitCount + 31) / 32 * 4; }
    // One bit per pixel with the same padding: 16 pixels need 2 bytes but take 4, and 48 pixels
    // take 8.
    LONG MaskStride() const { return (Width() + 31) / 32 * 4; }
    const std::uint8_t* ColourBits() const { return FBytes.data() + FHeader.biSize + PaletteSize(); }
    const std::uint8_t* MaskBits() const { return ColourBits() + ColourStride() * Height(); }

    std::span<const std::uint8_t> FBytes;
    BITMAPINFOHEADER FHeader{};
};

struct TProductFile {
    const char* Name;
    const char* UnixPath;
};

// Runs each test once per built program, holding the file open as a data module from SetUp to
// TearDown. FPath stays available to derived fixtures that read the file by name.
class ProductResources : public ::testing::TestWithParam<TProductFile> {
protected:
    void SetUp() override {
        const std::string unixPath = GetParam().UnixPath;
        // Widens character by character, which is right only for ASCII paths.
        FPath = std::wstring(L"Z:") + std::wstring(unixPath.begin(), unixPath.end());
        // A program that was not built skips the test, while one that exists but cannot be loaded
        // fails it.
        if (GetFileAttributesW(FPath.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << unixPath << " is not built (scripts/build without 64 builds it)";
        // Loading as data runs none of the file's code and lets this 64-bit process open the
        // 32-bit program too.
        FModule = LoadLibraryExW(FPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(FModule, nullptr) << unixPath;
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed load, when there is no module to free.
        if (FModule) FreeLibrary(FModule);
    }
    std::span<const std::uint8_t> Bytes(LPCWSTR name, LPCWSTR type) const { return ResourceBytes(name, type, FModule); }

    std::wstring FPath;
    HMODULE FModule = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Programs, ProductResources,
                         ::testing::Values(TProductFile{"x86_64", LIRRATO_EXE}, TProductFile{"i686", LIRRATO_EXE32}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct IconCase {
    int size;
    int colourCount;  // as stored in the directory: 0 means 256 or more
    int bitCount;
};

TEST_P(ProductResources, MainIconGroupHoldsTheEightImagesInStoredOrder) {
    const IconCase expected[] = {
        {32, 16, 4}, {16, 16, 4}, {48, 0, 8}, {32, 0, 8}, {16, 0, 8}, {48, 0, 32}, {32, 0, 32}, {16, 0, 32},
    };
    auto group = Bytes(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    // Must stop the test on a mismatch, because the loop below reads one entry for each expected
    // image.
    ASSERT_EQ(header.count, std::size(expected));
    // Exactly the header and its entries, nothing after them: 6 + 8 * 14 = 118 bytes.
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));

    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        GroupIconEntry entry;
        // Copied out rather than read in place, so the alignment of the resource bytes does not
        // matter.
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        const IconCase& want = expected[i];
        EXPECT_EQ(entry.width, want.size);
        EXPECT_EQ(entry.height, want.size);
        EXPECT_EQ(entry.colourCount, want.colourCount);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, want.bitCount);

        // The image itself must agree with its directory entry.
        auto bytes = Bytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_EQ(bytes.size(), entry.bytesInRes);
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
        DibImage image(bytes);
        EXPECT_EQ(image.Width(), want.size);
        EXPECT_EQ(image.Header().biHeight, 2 * want.size);
        EXPECT_EQ(image.Header().biBitCount, want.bitCount);
        // DibImage reads raw rows, which is valid only for uncompressed images.
        EXPECT_EQ(image.Header().biCompression, static_cast<DWORD>(BI_RGB));
        ASSERT_TRUE(image.FitsIn(bytes.size()));
    }
}

// Every image draws the rounded tile: its corner shows the screen, its centre does not; the
// 32-bit ones carry real alpha (opaque, clear and soft edge pixels), the others several colours.
TEST_P(ProductResources, MainIconImagesAreMaskedPicturesTheSystemCanLoad) {
    auto group = Bytes(L"MAINICON", MAKEINTRESOURCEW(14));
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    for (WORD i = 0; i < header.count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        SCOPED_TRACE("image " + std::to_string(i) + ": " + std::to_string(entry.width) + " px, " +
                     std::to_string(entry.bitCount) + " bits");
        auto bytes = Bytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
        DibImage image(bytes);
        ASSERT_TRUE(image.FitsIn(bytes.size()));
        const LONG n = image.Width();
        EXPECT_TRUE(image.Transparent(0, 0));
        EXPECT_FALSE(image.Transparent(n / 2, n / 2));

        // Counts how often each value occurs. Palette indices of up to 8 bits and alpha bytes both
        // fit in 0 to 255.
        std::vector<int> seen(256);
        // Palette images count only the pixels that are drawn, so the background adds no colour.
        // The 32-bit images count every pixel, because their clear ones are part of what is
        // tested.
        for (LONG y = 0; y < n; ++y)
            for (LONG x = 0; x < n; ++x)
                if (entry.bitCount == 32 || !image.Transparent(x, y)) ++seen[image.Value(x, y)];
        if (entry.bitCount == 32) {
            EXPECT_GT(seen[0], 0);
            EXPECT_GT(seen[255], 0);
            // Alpha values 1 to 254 are the partly transparent pixels of the edge.
            int soft = 0;
            for (int a = 1; a < 255; ++a) soft += seen[a];
            EXPECT_GT(soft, 0);
        } else {
            int colours = 0;
            // Adds 1 for each palette index in use, however many pixels have it.
            for (int count : seen) colours += count > 0;
            EXPECT_GE(colours, 4);
        }

        // TRUE asks for an icon. Passing the image's own size avoids scaling, so the mask width
        // below can be compared with n. The const_cast is needed because the function takes a
        // non-const pointer.
        HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                              TRUE, 0x00030000, n, n, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, n);
        // GetIconInfo creates new bitmaps that belong to the caller, so they are deleted apart
        // from the icon. An icon without a colour bitmap has a null hbmColor.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST_P(ProductResources, HandCursorIsOne32x32MonochromeCursorWithHotSpotAtTheFingerTip) {
    auto group = Bytes(L"_HANDPOINT", MAKEINTRESOURCEW(12));  // RT_GROUP_CURSOR
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    GroupIconHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 2);
    ASSERT_EQ(header.count, 1);
    GroupCursorEntry entry;
    // Room for exactly one entry, which makes the copy below valid.
    ASSERT_EQ(group.size(), sizeof header + sizeof entry);
    std::memcpy(&entry, group.data() + sizeof header, sizeof entry);
    EXPECT_EQ(entry.bitCount, 1);

    // The system's own reading of the program's image.
    auto image = Bytes(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(1));  // RT_CURSOR
    // A cursor resource starts with two WORDs for the hot spot, before the bitmap header. DibImage
    // would misread it, so the system decodes it instead, with FALSE asking for a cursor.
    ASSERT_EQ(image.size(), entry.bytesInRes);
    HCURSOR cursor = CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()), FALSE,
                                              0x00030000, 32, 32, LR_DEFAULTCOLOR);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 6u);
    // Together with the x value this puts the hot spot in the top row, at the pixel tested further
    // down as the finger tip.
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor has no colour bitmap";
    BITMAP mask{};
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof mask, &mask));
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64);  // AND mask above XOR mask
    EXPECT_EQ(mask.bmBitsPixel, 1);

    // Read both masks back as the system holds them (rows of 4 bytes, top down).
    struct {
        BITMAPINFOHEADER header;
        // GetDIBits also writes the colour table for a 1-bit bitmap, so space for both entries
        // must follow the header.
        RGBQUAD colours[2];
    } format{};
    // The negative height asks for rows from top to bottom, so row 0 is the top of the AND mask
    // and row 32 the top of the XOR mask.
    format.header = {sizeof(BITMAPINFOHEADER), 32, -64, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    std::uint8_t bits[4 * 64] = {};
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, info.hbmMask, 0, 64, bits, reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(rows, 64);
    // Leftmost pixel in the highest bit: x = 6 is byte 0 of its row, shifted right by 1.
    auto bit = [&](int x, int y) { return (bits[y * 4 + x / 8] >> (7 - x % 8)) & 1; };
    int black = 0, white = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The XOR bit of a pixel lies 32 rows below its AND bit.
            const int andBit = bit(x, y), xorBit = bit(x, y + 32);
            // AND 0 draws the XOR bit, as black for 0 and white for 1; AND 1 with XOR 0 leaves the
            // screen. AND 1 with XOR 1 would invert the screen and is counted in none of the
            // three.
            black += !andBit && !xorBit;
            white += !andBit && xorBit;
            clear += andBit && !xorBit;
        }
    EXPECT_EQ(bit(6, 0), 0) << "the finger tip at the hot spot is opaque";
    EXPECT_EQ(bit(6, 32), 0) << "and drawn in black";
    EXPECT_TRUE(bit(0, 0) && !bit(0, 32)) << "the corner shows the screen";
    EXPECT_GT(black, 0);
    EXPECT_GT(white, black) << "a white hand inside a black outline";
    EXPECT_GT(clear, white);

    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
}

TEST_P(ProductResources, ManifestAsksForCommonControlsVersion6) {
    auto bytes = Bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_FALSE(bytes.empty());
    const std::string text(bytes.begin(), bytes.end());
    // Compared as exact text, so even a changed order or spacing of the attributes in the manifest
    // fails the test.
    const char* expected[] = {
        R"(<assemblyIdentity type="win32" name="Quorvel.Lirrato" version="1.0.0.0" processorArchitecture="*"/>)",
        R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" )"
        R"(processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)",
    };
    for (const char* piece : expected) EXPECT_NE(text.find(piece), std::string::npos) << piece;
    // Exactly one dependency.
    EXPECT_EQ(text.find("<dependentAssembly>"), text.rfind("<dependentAssembly>"));
}

TEST(Manifest, TheLoaderGivesAProcessWithItCommonControls6) {
    // The loader has read it (linked into this test): this process's comctl32 is the one of the side-by-side
    // assembly of common controls 6 (its version number alone would not tell, Wine reports 5.81).
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(comctl, path, MAX_PATH), 0u);
    // Lower case makes the search independent of how the system spells the folder. The narrowing
    // cast suits the ASCII text searched for.
    std::string lower;
    for (const wchar_t* c = path; *c; ++c) lower += static_cast<char>(towlower(*c));
    EXPECT_NE(lower.find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos) << lower;
    FreeLibrary(comctl);
}

TEST_P(ProductResources, ManifestDeclaresPerMonitorDpiAwarenessWithFallbacks) {
    auto bytes = Bytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const std::string text(bytes.begin(), bytes.end());
    // The older element, read by Windows versions that do not know dpiAwareness. Newer ones prefer
    // the list checked next and take the first entry they recognise.
    EXPECT_NE(text.find(R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"),
              std::string::npos);
    EXPECT_NE(text.find(R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">)"
                        R"(PerMonitorV2, PerMonitor</dpiAwareness>)"),
              std::string::npos);
}

TEST(Manifest, TheLoaderMakesTheProcessAwareOfEachMonitorsDpi) {
    // Windows 10 1703 and later, and Wine, answer through these functions.
    using TGetContext = HANDLE(WINAPI*)();
    using TGetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    // Looked up by name at run time, so on a system without these functions the assertion below
    // fails instead of the whole test program failing to load.
    const auto getContext = reinterpret_cast<TGetContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    const auto getAwareness = reinterpret_cast<TGetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(getContext && getAwareness);
    // The value is the same for PerMonitor and PerMonitorV2, so this does not tell which of the
    // two took effect.
    EXPECT_EQ(getAwareness(getContext()), 2);  // DPI_AWARENESS_PER_MONITOR_AWARE
}

// Adds the file's version block to the fixture. It is read through FPath, not the loaded module,
// and stays in FBlock for the whole test because query results point into it.
class VersionInfo : public ProductResources {
protected:
    void SetUp() override {
        ProductResources::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(FPath.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        FBlock.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(FPath.c_str(), 0, size, FBlock.data()));
    }
    // The pointer returned lies inside FBlock and must not be freed. The length is in bytes for
    // binary values and in characters for strings.
    bool Query(const std::wstring& key, void** value, UINT* length) {
        return VerQueryValueW(FBlock.data(), key.c_str(), value, length);
    }
    std::vector<std::uint8_t> FBlock;
};

// Tests of a derived fixture form a suite of their own, which the instantiation for
// ProductResources does not cover.
INSTANTIATE_TEST_SUITE_P(Programs, VersionInfo,
                         ::testing::Values(TProductFile{"x86_64", LIRRATO_EXE}, TProductFile{"i686", LIRRATO_EXE32}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(VersionInfo, NumbersTypeAndTranslation) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(Query(L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    // Only flags included in the mask are valid; none of those may be set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(Query(L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 2 * sizeof(WORD)) << "one language";
    // Language 0x0409 is US English and code page 0x04E4 is 1252. Written together in hex they
    // form the 040904E4 block name that the string test uses, so the two must change together.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);
}

TEST_P(VersionInfo, StringsNameTheMakerAndLeaveTheRestEmpty) {
    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } expected[] = {
        {L"CompanyName", L"Quorvel"},
        {L"LegalCopyright", L"Copyright (C) 2026 Quorvel"},
        {L"FileVersion", L"1.0.0.0"},
        {L"ProductVersion", L"1.0.0.0"},
        {L"FileDescription", L""},
        {L"InternalName", L""},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L""},
        {L"ProductName", L""},
        {L"Comments", L""},
    };
    for (const auto& want : expected) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904E4\\") + want.key;
        wchar_t* value = nullptr;
        UINT length = 0;
        // A string expected to be empty must still be present: a missing key fails here, before
        // any comparison.
        ASSERT_TRUE(Query(key, reinterpret_cast<void**>(&value), &length)) << "missing: " << std::string(key.begin(), key.end());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::wstring(value), want.value) << std::string(key.begin(), key.end());
    }
}

}  // namespace
