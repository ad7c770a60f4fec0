// Home Page from the link button, the logo and the tray menu: the address reaches the browser
// that Wine's shell starts (a script that records it), and an empty address starts nothing.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "KeyInput.h"
#include "MainFormFixture.h"
#include "MouseInput.h"

namespace {

using testing_support::PumpUntil;

const char* const KHomePage = "https://www.quorvel.example/";

// Points Wine's browser list at the recording script for the life of this object.
class RecordingBrowser {
public:
    RecordingBrowser() {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &FKey, nullptr);
        DWORD size = sizeof FOld;
        FHadOld = RegQueryValueExA(FKey, "Browsers", nullptr, nullptr, reinterpret_cast<BYTE*>(FOld), &size) ==
                  ERROR_SUCCESS;
        const std::string script = LIRRATO_BROWSER_SCRIPT;
        RegSetValueExA(FKey, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(script.c_str()),
                       static_cast<DWORD>(script.size() + 1));
        Forget();
    }
    ~RecordingBrowser() {
        if (FHadOld) RegSetValueExA(FKey, "Browsers", 0, REG_SZ, reinterpret_cast<BYTE*>(FOld), DWORD(strlen(FOld) + 1));
        else RegDeleteValueA(FKey, "Browsers");
        RegCloseKey(FKey);
        Forget();
    }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    void Forget() { DeleteFileA(LogName().c_str()); }
    // Every address the browser was started with, one a line.
    std::string Addresses() const {
        std::ifstream log(LogName(), std::ios::binary);
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    // Every address before one the test opens itself last, through the same shell: a browser
    // started twice for one command shows as a second line before it. "" if it never came.
    std::string AddressesBeforeALastOne() const {
        const std::string last = "https://last.quorvel.example/";
        ShellExecuteA(nullptr, nullptr, last.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        if (!testing_support::PumpUntil([&] { return Addresses().find(last) != std::string::npos; }, 60000)) return "";
        std::string all = Addresses();
        all.erase(all.find(last + "\n"), last.size() + 1);
        return all;
    }

private:
    static std::string LogName() { return "Z:" LIRRATO_BROWSER_SCRIPT ".log"; }

    HKEY FKey = nullptr;
    char FOld[1024] = {};
    bool FHadOld = false;
};

class HomePageTest : public MainFormFixture {};

TEST_F(HomePageTest, EachWayToTheHomePageOpensItsAddressInTheBrowser) {
    TformMain& form = OpenMainForm();
    ASSERT_EQ(form.actHomePage->URL(), KHomePage);
    const struct {
        const char* Name;
        std::function<void()> Choose;
    } ways[] = {
        {"link button", [&] { Click(form.btHomePage); }},
        {"logo", [&] { Click(form.imgQuorvel); }},
        {"tray menu", [&] { form.HomePage1->Click(); }},
    };
    RecordingBrowser browser;
    std::string expected;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        Double().ClearCalls();
        way.Choose();
        expected += std::string(KHomePage) + "\n";
        EXPECT_TRUE(PumpUntil([&] { return browser.Addresses().size() >= expected.size(); }, 60000))
            << "no browser was started";
        EXPECT_TRUE(Double().Calls().empty());
    }
    // One line per way, none twice.
    EXPECT_EQ(browser.AddressesBeforeALastOne(), expected);
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

// The link and the logo each open the page once for a double-click made with the mouse, and
// not at all for a press whose mouse capture was taken away before the release.
TEST_F(HomePageTest, ADoubleClickOpensThePageOnceAndALostPressNotAtAll) {
    TformMain& form = OpenMainForm();
    int runs = 0;
    form.actHomePage->OnExecute = [&](TObject*) { ++runs; };  // counted instead of starting a browser
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
    for (TControl* control : {static_cast<TControl*>(form.btHomePage), static_cast<TControl*>(form.imgQuorvel)}) {
        SCOPED_TRACE(control->Name());
        runs = 0;
        testing_support::ClickWithMouse(control->Handle(), 2);
        ASSERT_TRUE(testing_support::SettleInput());
        EXPECT_EQ(runs, 1);

        runs = 0;
        SendMessageA(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SetCapture(form.Handle());  // another window takes the mouse
        ReleaseCapture();
        SendMessageA(control->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(runs, 0);
    }
}

TEST_F(HomePageTest, TheTrayMenuOpensThePageAndLeavesAHiddenWindowHidden) {
    TformMain& form = OpenMainForm();
    RecordingBrowser browser;
    form.actHideForm->Execute();
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(form.Handle()); }));
    form.HomePage1->Click();
    // The browser's own line first: the test's last one, started by another process, could
    // otherwise be written before it.
    const std::string once = std::string(KHomePage) + "\n";
    EXPECT_TRUE(PumpUntil([&] { return browser.Addresses().size() >= once.size(); }, 60000))
        << "no browser was started";
    EXPECT_EQ(browser.AddressesBeforeALastOne(), once);
    testing_support::PumpMessages();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST_F(HomePageTest, AnEmptyAddressGreysTheLinkButtonAndStartsNothing) {
    TformMain& form = OpenMainForm();
    RecordingBrowser browser;
    form.actHomePage->SetURL("");
    EXPECT_FALSE(form.btHomePage->Enabled());
    EXPECT_FALSE(IsWindowEnabled(form.btHomePage->Handle()));
    Click(form.btHomePage);
    Click(form.imgQuorvel);
    // Had either started a browser, its address would be recorded before the one that follows.
    form.actHomePage->SetURL(KHomePage);
    EXPECT_TRUE(form.btHomePage->Enabled());
    Click(form.btHomePage);
    // Its line first, as above: the last one comes from another browser process.
    EXPECT_TRUE(PumpUntil([&] { return browser.Addresses().find(KHomePage) != std::string::npos; }, 60000))
        << "no browser was started";
    EXPECT_EQ(browser.AddressesBeforeALastOne(), std::string(KHomePage) + "\n");
    EXPECT_EQ(ErrorBoxes().Count(), 0u);
}

}  // namespace
