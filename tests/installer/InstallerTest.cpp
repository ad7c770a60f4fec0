// The installer of the test's own architecture under Wine, silently, in the test's prefix:
// what an all-users install writes and that the installed program speaks; upgrade; refusal
// while the program runs; uninstall; a current-user install. Wine looks COM classes up only
// machine-wide, so only the all-users install is started as a program.
#include "speech/TtsContract.h"
#include "ui/Version.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "../program/HeardGreeting.h"
#include "../program/MonitorRecorder.h"
#include "HeardAgainstWritten.h"
#include "../program/ProgramProcess.h"
#include "Registry.h"

namespace {

namespace fs = std::filesystem;
using program_test::RunAndWait;
using program_test::WindowsPath;
using testing_support::PumpUntil;

// Relative to a root key: an all-users install has it under HKEY_LOCAL_MACHINE, a current-user
// install under HKEY_CURRENT_USER.
const std::wstring UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lirrato";

// Two steps are needed because # does not expand its operand. With LIRRATO_VERSION_MAJOR defined
// as 1, LIRRATO_STR alone would give "LIRRATO_VERSION_MAJOR", while LIRRATO_XSTR expands the
// argument first and gives "1".
#define LIRRATO_STR(x) #x
#define LIRRATO_XSTR(x) LIRRATO_STR(x)
const std::string Version = LIRRATO_XSTR(LIRRATO_VERSION_MAJOR) "." LIRRATO_XSTR(LIRRATO_VERSION_MINOR) "." LIRRATO_XSTR(
    LIRRATO_VERSION_RELEASE);
// Must stay below Version: objects at namespace scope in one source file are initialised in the
// order they are declared, and this one reads Version.
const std::string SetupExe = WindowsPath(LIRRATO_DIST "/Lirrato-" + Version + "-" LIRRATO_SETUP_SUFFIX);
const fs::path Staged = fs::path(WindowsPath(LIRRATO_STAGE));

// Widens char by char, which is right for ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The engine's class key, relative to a root key like UninstallKey. A GUID in braces takes 38
// characters and a terminator, so 40 is enough.
std::wstring ClassKey() {
    wchar_t guid[40] = {};
    StringFromGUID2(tts::CLSID_TextToSpeech, guid, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + guid;
}

// Returns an empty path when the system does not know the folder, which CurrentUserFolder relies
// on to choose its fallback. The buffer is freed on either outcome; CoTaskMemFree accepts null.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

// FOLDERID_ProgramFiles follows the bitness of the calling process, so a 32-bit test on 64-bit
// Windows looks in the 32-bit programs folder, where an installer of the same architecture writes.
fs::path AllUsersFolder() { return KnownFolder(FOLDERID_ProgramFiles) / LIRRATO_MAKER / "Lirrato"; }
// The user's own programs folder; Wine 8 does not know it, and the installer falls back as here.
fs::path CurrentUserFolder() {
    fs::path programs = KnownFolder(FOLDERID_UserProgramFiles);
    if (programs.empty()) programs = KnownFolder(FOLDERID_LocalAppData) / "Programs";
    return programs / LIRRATO_MAKER / "Lirrato";
}

// Every file below a folder, as relative paths.
std::set<std::string> FilesBelow(const fs::path& folder) {
    // Folders themselves are not listed, so an empty subfolder goes unseen here. A missing folder
    // gives an empty set instead of an exception, and an error on the way ends the walk. Names use
    // forward slashes, as in "sub/file.txt", so sets from two different roots compare equal.
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file()) files.insert(fs::relative(it->path(), folder).generic_string());
    return files;
}

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The options come last on the command line because /D=, the target folder of an NSIS installer,
// has to be the final one and takes the rest of the line unquoted, spaces included.
int Install(const std::string& options) { return RunAndWait("\"" + SetupExe + "\" /S " + options); }

// Runs the folder's uninstaller from a copy, as it does itself, but waits for it to end, so its
// exit code is its own.
int Uninstall(const fs::path& folder) {
    // A running program's file cannot be deleted, so the uninstaller must run from outside the
    // folder it removes. Gives -1 if there is no uninstaller to copy, which callers see as a
    // failure like any other nonzero code.
    const fs::path copy = fs::temp_directory_path() / "lirrato-uninstall.exe";
    std::error_code error;
    if (!fs::copy_file(folder / "Uninstall.exe", copy, fs::copy_options::overwrite_existing, error)) return -1;
    // The _?= option names the installed folder and keeps the uninstaller from copying and
    // restarting itself, which would end the awaited process early. Like /D= it goes last and
    // without quotes.
    const int code = RunAndWait("\"" + copy.string() + "\" /S _?=" + folder.string());
    fs::remove(copy, error);
    return code;
}

// Needs COM initialised on this thread, which SetUpTestSuite does. Any failure gives an empty
// string, since target starts zeroed; SameFile then reports no match, so a missing shortcut fails
// the test.
std::wstring ShortcutTarget(const fs::path& link) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return L"";
    wchar_t target[MAX_PATH] = {};
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) shellLink->GetPath(target, MAX_PATH, nullptr, 0);
        file->Release();
    }
    shellLink->Release();
    return target;
}

// The version numbers in a file's version information, "1.0.0.0".
std::string FileVersion(const fs::path& file) {
    DWORD ignored = 0;
    // A size of 0 means there is no version information; the condition below tests it first and
    // returns an empty string.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::string data(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length))
        return "";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

// A 32-bit process on 64-bit Windows.
bool UnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// An icon image's size and depth, "WxH/bits" (0 for 256), from an icon directory entry: the
// same fields start both an .ico file's entries and an icon group resource's.
std::string IconImage(const BYTE* entry) {
    // Bytes 0 and 1 are width and height, and the 16-bit word at offset 6 is the bit count. An
    // entry starting 32, 32 with 8 in that word gives "32x32/8"; a 256-pixel image stores 0 and
    // gives "0x0/32" at 32 bits.
    return std::to_string(entry[0]) + "x" + std::to_string(entry[1]) + "/" +
           std::to_string(*reinterpret_cast<const WORD*>(entry + 6));
}

// Callback for EnumResourceNamesW; data carries the caller's multiset. Returning FALSE stops the
// enumeration, so it runs for the first group only, whether or not that could be loaded.
BOOL CALLBACK TakeFirstIconGroup(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR data) {
    auto* images = reinterpret_cast<std::multiset<std::string>*>(data);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, FindResourceW(module, name, type))));
    if (!bytes) return FALSE;
    const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
    // A 6-byte header with the count at offset 4 comes before the entries. In a resource they are
    // 14 bytes long, since they end in a 2-byte resource id where a file has a 4-byte offset.
    // Entry 2 therefore starts at 6 + 28 = 34.
    for (WORD i = 0; i < count; ++i) images->insert(IconImage(bytes + 6 + i * 14));
    return FALSE;
}

// The images of a program's first icon group.
std::multiset<std::string> IconImages(const fs::path& file) {
    // A multiset ignores the order of the images but still counts two of the same size and depth.
    std::multiset<std::string> images;
    // Loaded as data, so no code of the file runs and its architecture does not matter. A file
    // that cannot be loaded gives an empty set, which differs from that of an icon file with
    // images.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return images;
    // RT_GROUP_ICON is a narrow or a wide pointer depending on the UNICODE setting; going through
    // the integer gives the wide form in both cases.
    EnumResourceNamesW(module, MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON)), TakeFirstIconGroup, reinterpret_cast<LONG_PTR>(&images));
    FreeLibrary(module);
    return images;
}

// The images of an .ico file.
std::multiset<std::string> IconFileImages(const fs::path& file) {
    std::multiset<std::string> images;
    const std::string bytes = Bytes(file);
    if (bytes.size() < 6) return images;
    const WORD count = *reinterpret_cast<const WORD*>(bytes.data() + 4);
    // Entries in a file are 16 bytes long. The size check keeps a short file from being read past
    // its end: a third entry needs 6 + 3 * 16 = 54 bytes.
    for (size_t i = 0; i < count && 6 + (i + 1) * 16 <= bytes.size(); ++i) {
        images.insert(IconImage(reinterpret_cast<const BYTE*>(bytes.data() + 6 + i * 16)));
    }
    return images;
}

// Opens a program or shortcut through the shell, as a double-click does.
bool StartThroughShell(const fs::path& file) {
    SHELLEXECUTEINFOW start{};
    start.cbSize = sizeof start;
    start.lpFile = file.c_str();
    start.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&start) != FALSE;
}

// The running program whose main window is up, however it was started.
class TInstalledProgram {
public:
    ~TInstalledProgram() {
        if (!FProcess) return;
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess, 99);
        CloseHandle(FProcess);
    }
    // Waits for a visible main window of a process whose image is `exe`.
    bool Find(const fs::path& exe) {
        // A shortcut gives no process to wait for, so the search runs from the window class to the
        // process id and on to the image path. Comparing the image proves that the installed copy
        // runs and not another build with the same window class.
        return PumpUntil([&] {
            FWindow = FindWindowA("LirratoForm", nullptr);
            if (!FWindow || !IsWindowVisible(FWindow)) return false;
            DWORD id = 0;
            GetWindowThreadProcessId(FWindow, &id);
            if (!FProcess) FProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
            wchar_t image[MAX_PATH] = {};
            DWORD size = MAX_PATH;
            return FProcess && QueryFullProcessImageNameW(FProcess, 0, image, &size) &&
                   SameFile(image, exe);
        });
    }
    HWND Window() const { return FWindow; }
    // Valid after Find has succeeded, as it needs the process handle. A wait of zero only asks for
    // the state: a timeout means that the process has not ended.
    bool Running() const { return WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT; }
    int Close() {
        // Posted and not sent, so a program that hangs while closing cannot block the test beyond
        // the wait below. The handle kept since Find still gives the exit code once the process is
        // gone; -1 means that it did not end in time.
        PostMessageA(FWindow, WM_CLOSE, 0, 0);
        if (!PumpUntil([&] { return !Running(); }, 60000)) return -1;
        DWORD code = 0;
        GetExitCodeProcess(FProcess, &code);
        return static_cast<int>(code);
    }

private:
    HANDLE FProcess = nullptr;
    HWND FWindow = nullptr;
};

class InstallerTest : public testing::Test {
protected:
    // Whatever engine the prefix had registered machine-wide is no installation's.
    static void SetUpTestSuite() {
        // ShortcutTarget creates a COM object on this thread.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The result is ignored because the key may well be absent. A registration left here would
        // fail the checks that HKEY_LOCAL_MACHINE has no class key.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey().c_str());
    }

    // Each test states what it starts from; installing and removing are slow under Wine, so a
    // state the previous test left is kept.
    static void NothingInstalled() {
        // Looks in the two default folders only, so a test that installs elsewhere has to
        // uninstall there itself. A fatal failure only leaves this function; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        for (const fs::path& folder : {AllUsersFolder(), CurrentUserFolder()}) {
            if (fs::exists(folder / "Uninstall.exe")) {
                ASSERT_EQ(Uninstall(folder), 0) << folder;
            }
        }
    }
    static void InstalledForAllUsers() {
        // Keeps an all-users installation only if there is no current-user folder beside it;
        // otherwise both are removed and a fresh one is made.
        if (fs::exists(AllUsersFolder() / "Uninstall.exe") && !fs::exists(CurrentUserFolder())) return;
        ASSERT_NO_FATAL_FAILURE(NothingInstalled());
        ASSERT_EQ(Install("/AllUsers"), 0);
    }

    // The installed folder holds exactly the release's files and the uninstaller, the same bytes.
    static void ExpectReleaseFiles(const fs::path& folder) {
        std::set<std::string> expected = FilesBelow(Staged);
        // Without this stop, an empty stage would leave the byte comparison below with nothing to
        // compare.
        ASSERT_FALSE(expected.empty()) << "nothing staged in " << Staged << "; run scripts/package";
        expected.insert("Uninstall.exe");
        EXPECT_EQ(FilesBelow(folder), expected);
        // Walks the stage again and not expected, because Uninstall.exe has no staged counterpart.
        // EXPECT_TRUE on the comparison keeps whole binaries out of a failure message.
        for (const std::string& file : FilesBelow(Staged))
            EXPECT_TRUE(Bytes(folder / file) == Bytes(Staged / file)) << file;
    }

    static void ExpectListEntry(HKEY root, const fs::path& folder) {
        using registry_test::ReadString;
        EXPECT_EQ(ReadString(root, UninstallKey, L"DisplayName"), L"Lirrato");
        EXPECT_EQ(ReadString(root, UninstallKey, L"Publisher"), Wide(LIRRATO_MAKER));
        EXPECT_EQ(ReadString(root, UninstallKey, L"DisplayVersion"), Wide(Version));
        EXPECT_EQ(ReadString(root, UninstallKey, L"DisplayIcon"), (folder / "Lirrato.exe").wstring() + L",0");
        EXPECT_EQ(ReadString(root, UninstallKey, L"InstallLocation"), folder.wstring());
        // Quoted because the path may contain spaces; the quiet form adds /S outside the quotes.
        const std::wstring uninstaller = L"\"" + (folder / "Uninstall.exe").wstring() + L"\"";
        EXPECT_EQ(ReadString(root, UninstallKey, L"UninstallString"), uninstaller);
        EXPECT_EQ(ReadString(root, UninstallKey, L"QuietUninstallString"), uninstaller + L" /S");
        EXPECT_GT(registry_test::ReadDword(root, UninstallKey, L"EstimatedSize"), 100u);  // KB
    }

    // The folder must lie directly in the maker's folder, since its parent is expected to be gone
    // too. Both root keys are checked whichever kind of install came before, so an entry written
    // to the wrong one is found.
    static void ExpectNothingLeft(const fs::path& folder, const fs::path& startMenu) {
        EXPECT_FALSE(fs::exists(folder)) << folder;
        EXPECT_FALSE(fs::exists(folder.parent_path())) << "the maker's folder was left";
        EXPECT_FALSE(fs::exists(startMenu / "Lirrato.lnk"));
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            EXPECT_FALSE(registry_test::KeyExists(root, UninstallKey));
            EXPECT_FALSE(registry_test::KeyExists(root, ClassKey()));
        }
    }
};

TEST_F(InstallerTest, AllUsersInstallWritesItsPlacesAndTheInstalledProgramSpeaks) {
    ASSERT_NO_FATAL_FAILURE(NothingInstalled());
    ASSERT_EQ(Install("/AllUsers"), 0);
    const fs::path folder = AllUsersFolder();
    ExpectReleaseFiles(folder);
    const fs::path link = KnownFolder(FOLDERID_CommonPrograms) / "Lirrato.lnk";
    EXPECT_TRUE(SameFile(ShortcutTarget(link), folder / "Lirrato.exe")) << link;
    ExpectListEntry(HKEY_LOCAL_MACHINE, folder);
    EXPECT_FALSE(registry_test::KeyExists(HKEY_CURRENT_USER, UninstallKey));
    // A null value name reads the key's default value, where COM looks for the path of the DLL.
    EXPECT_EQ(registry_test::ReadString(HKEY_LOCAL_MACHINE, ClassKey() + L"\\InprocServer32", nullptr),
              (folder / "LirratoSpeech.dll").wstring());
    EXPECT_FALSE(registry_test::KeyExists(HKEY_CURRENT_USER, ClassKey()));
    if (UnderWow64()) {
        // The 32-bit product on 64-bit Windows: the 32-bit programs folder and registry view.
        EXPECT_NE(folder.wstring().find(L"\\Program Files (x86)\\"), std::wstring::npos) << folder;
        // The flags choose the registry view explicitly. The product must be in the 32-bit view
        // and absent from the 64-bit one, where 64-bit programs look up classes.
        EXPECT_TRUE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, ClassKey(), KEY_WOW64_32KEY));
        EXPECT_FALSE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, ClassKey(), KEY_WOW64_64KEY));
    }
    for (const fs::path& file : {fs::path(SetupExe), folder / "Uninstall.exe"}) {
        EXPECT_EQ(FileVersion(file), LIRRATO_VERSION_STRING) << file;
        EXPECT_EQ(IconImages(file), IconFileImages(WindowsPath(LIRRATO_ICON))) << file;
    }

    // Recording has to be running before the program starts, because the greeting comes as the
    // window opens and its first word would otherwise be lost.
    program_test::TMonitorRecorder recorder;
    ASSERT_TRUE(recorder.Start()) << "no recording device for the null sink's monitor";
    ASSERT_TRUE(PumpUntil([&] { return recorder.Poll() > 0; })) << "recording never started";
    recorder.Keep();
    ASSERT_TRUE(StartThroughShell(link));
    TInstalledProgram program;
    ASSERT_TRUE(program.Find(folder / "Lirrato.exe"));
    EXPECT_TRUE(PumpUntil([&] { return recorder.Peak() > 1000; })) << "the greeting was not heard";
    // Waits for the silence after the greeting before closing, since closing the window stops
    // speech and would cut the recording short.
    EXPECT_TRUE(PumpUntil([&] { return program_test::SoundedThenQuiet(recorder.Kept()); })) << "the greeting did not end";
    const std::vector<std::int16_t> recorded = recorder.Kept();
    EXPECT_EQ(program.Close(), 0);
    // Heard whole, from its first word, against what the engine writes for it.
    const testing_support::THeard heard = testing_support::HeardAgainstWritten(program_test::WrittenGreeting(), recorded);
    // Each failure message shows the other measure, so one failing line tells whether words were
    // missing or the sound was different.
    EXPECT_GE(heard.Fraction, 0.95) << "correlation " << heard.Correlation;
    EXPECT_GE(heard.Correlation, 0.9) << "heard " << heard.Fraction;
}

TEST_F(InstallerTest, InstallOverAnInstallationUpgradesItUnlessTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(InstalledForAllUsers());
    const fs::path folder = AllUsersFolder();
    // Cuts the installed program down to a few bytes of text, so the byte comparison after the
    // install passes only if the file was really replaced.
    std::ofstream(folder / "Lirrato.exe", std::ios::binary | std::ios::trunc) << "an older program";
    ASSERT_EQ(Install("/AllUsers"), 0);
    ExpectReleaseFiles(folder);
    ExpectListEntry(HKEY_LOCAL_MACHINE, folder);
    EXPECT_EQ(registry_test::ReadString(HKEY_LOCAL_MACHINE, ClassKey() + L"\\InprocServer32", nullptr),
              (folder / "LirratoSpeech.dll").wstring());

    // While it runs, neither the installer nor the uninstaller touches anything.
    ASSERT_TRUE(StartThroughShell(folder / "Lirrato.exe"));
    TInstalledProgram program;
    ASSERT_TRUE(program.Find(folder / "Lirrato.exe"));
    // The contents alone cannot show a rewrite with the same bytes, so the write times of the
    // program and the engine are compared as well.
    const auto written = [&] {
        return std::make_pair(fs::last_write_time(folder / "Lirrato.exe"),
                              fs::last_write_time(folder / "LirratoSpeech.dll"));
    };
    const auto before = written();
    EXPECT_NE(Install("/AllUsers"), 0);
    EXPECT_NE(Uninstall(folder), 0);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(written() == before);
    ExpectReleaseFiles(folder);
    // The uninstaller was refused too, so both registrations must have survived.
    EXPECT_TRUE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, UninstallKey));
    EXPECT_TRUE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, ClassKey()));
    EXPECT_EQ(program.Close(), 0);
}

TEST_F(InstallerTest, UninstallRemovesWhatItAddedOnlyAndInstallWorksAgain) {
    ASSERT_NO_FATAL_FAILURE(InstalledForAllUsers());
    const fs::path folder = AllUsersFolder();
    const fs::path startMenu = KnownFolder(FOLDERID_CommonPrograms);
    // A file the installer did not write; the uninstaller has to leave it, and with it the folder.
    std::ofstream(folder / "my notes.txt") << "the user's";
    ASSERT_EQ(Uninstall(folder), 0);
    EXPECT_EQ(FilesBelow(folder), std::set<std::string>{"my notes.txt"});
    fs::remove(folder / "my notes.txt");
    // fs::remove takes a folder only when it is empty and throws otherwise, so this also fails on
    // an empty subfolder left behind, which FilesBelow does not list.
    fs::remove(folder);
    fs::remove(folder.parent_path());  // kept by the uninstaller while the user's file was there
    ExpectNothingLeft(folder, startMenu);

    // Again, into a folder of the user's choice.
    const fs::path chosen = fs::path("C:\\") / LIRRATO_MAKER / "Lirrato elsewhere";
    ASSERT_EQ(Install("/AllUsers /D=" + chosen.string()), 0);
    ExpectReleaseFiles(chosen);
    ExpectListEntry(HKEY_LOCAL_MACHINE, chosen);
    ASSERT_EQ(Uninstall(chosen), 0);
    ExpectNothingLeft(chosen, startMenu);
}

TEST_F(InstallerTest, WhenTheEngineCannotBeRegisteredTheInstallFailsAndLeavesNothing) {
    ASSERT_NO_FATAL_FAILURE(NothingInstalled());
    // The engine refuses to register from a path longer than MAX_PATH.
    const fs::path deep = fs::path("C:\\") / LIRRATO_MAKER / std::string(250, 'x');
    EXPECT_NE(Install("/AllUsers /D=" + deep.string()), 0);
    ExpectNothingLeft(deep, KnownFolder(FOLDERID_CommonPrograms));
}

TEST_F(InstallerTest, CurrentUserInstallWritesOnlyTheUsersPlacesAndUninstallRemovesThem) {
    ASSERT_NO_FATAL_FAILURE(NothingInstalled());
    ASSERT_EQ(Install("/CurrentUser"), 0);
    const fs::path folder = CurrentUserFolder();
    ExpectReleaseFiles(folder);
    // The user's own Start menu, where the all-users tests look in FOLDERID_CommonPrograms.
    const fs::path startMenu = KnownFolder(FOLDERID_Programs);
    EXPECT_TRUE(SameFile(ShortcutTarget(startMenu / "Lirrato.lnk"), folder / "Lirrato.exe"));
    ExpectListEntry(HKEY_CURRENT_USER, folder);
    EXPECT_EQ(registry_test::ReadString(HKEY_CURRENT_USER, ClassKey() + L"\\InprocServer32", nullptr),
              (folder / "LirratoSpeech.dll").wstring());
    // A current-user install must leave nothing machine-wide: no class, no list entry and, below,
    // no folder.
    EXPECT_FALSE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, ClassKey()));
    EXPECT_FALSE(registry_test::KeyExists(HKEY_LOCAL_MACHINE, UninstallKey));
    EXPECT_FALSE(fs::exists(AllUsersFolder()));

    ASSERT_EQ(Uninstall(folder), 0);
    ExpectNothingLeft(folder, startMenu);
}

}  // namespace
