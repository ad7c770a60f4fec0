// Actions and the controls and menu items bound to them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestForm.h"

namespace {

// One row of the caption rule. An own caption survives only if it is not empty and the action is
// bound during loading; in the other rows the client takes the action's caption and follows its
// changes.
struct BindingCase {
    const char* Kind;
    bool BoundWhileLoading;
    const char* OwnCaption;
    const char* ShownAfterBinding;
    const char* ShownAfterActionChange;
};

// A client that writes every state pushed to it into a log that outlives it.
class TRecordingClient : public TActionClient {
public:
    explicit TRecordingClient(std::vector<std::string>& log) : FLog(log) {}
    const std::string& Caption() const override { return FCaption; }
    // Stores the caption as well as logging it, because Caption() must report what was last set.
    void SetCaption(const std::string& caption) override {
        FCaption = caption;
        FLog.push_back("caption " + caption);
    }
    void SetEnabled(bool enabled) override { FLog.push_back(enabled ? "enabled" : "disabled"); }
    void SetVisible(bool visible) override { FLog.push_back(visible ? "visible" : "hidden"); }
    void SetHint(const std::string& hint) override { FLog.push_back("hint " + hint); }

protected:
    // Makes the client count as a running one, so the loading rule for captions does not apply to
    // it.
    bool ClientLoading() const override { return false; }

private:
    std::vector<std::string>& FLog;
    std::string FCaption;
};

// Hands out one object in two views: the returned pointer owns it as a TComponent, for
// BeginLoading and Loaded, while client points to its TActionClient side and is valid only as long
// as the owner lives. A kind other than "button" gives a menu item.
std::unique_ptr<TComponent> MakeClient(const std::string& kind, TActionClient*& client) {
    if (kind == "button") {
        auto button = std::make_unique<TSpeedButton>(nullptr);
        client = button.get();
        return button;
    }
    auto item = std::make_unique<TMenuItem>(nullptr);
    client = item.get();
    return item;
}

// Two rows show the contrast: a button with the caption "Clipboard" bound while loading shows
// "Clipboard" throughout, but bound while running it shows "Speak" and then "Resume".
TEST(ActionBinding, CaptionRuleAtBindingAndLater) {
    const BindingCase cases[] = {
        {"button", true, "", "Speak", "Resume"},       {"button", true, "Clipboard", "Clipboard", "Clipboard"},
        {"button", false, "Clipboard", "Speak", "Resume"}, {"button", false, "", "Speak", "Resume"},
        {"item", true, "", "Speak", "Resume"},         {"item", true, "Own", "Own", "Own"},
        {"item", false, "Own", "Speak", "Resume"},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + (c.BoundWhileLoading ? " loading" : " running") + " own='" +
                     c.OwnCaption + "'");
        TAction action(nullptr);
        action.SetCaption("Speak");
        TActionClient* client = nullptr;
        auto owner = MakeClient(c.Kind, client);
        // The own caption has to be in place before SetAction, since binding decides whether it is
        // kept.
        client->SetCaption(c.OwnCaption);
        // Must come before SetAction, because the loading state at the moment of binding selects
        // the rule.
        if (c.BoundWhileLoading) owner->BeginLoading();
        client->SetAction(&action);
        owner->Loaded();
        EXPECT_EQ(client->Caption(), c.ShownAfterBinding);
        // Tests that the choice made at binding lasts: a kept caption ignores this change, a taken
        // one becomes "Resume".
        action.SetCaption("Resume");
        EXPECT_EQ(client->Caption(), c.ShownAfterActionChange);
    }
}

// The states are set once before binding and once after it, with opposite values, so neither the
// copy at binding nor the later push can pass by luck or by default values.
TEST(ActionBinding, ClientsMirrorStatesAtBindingAndOnEveryChange) {
    TAction action(nullptr);
    action.SetEnabled(false);
    action.SetChecked(true);
    // The hint travels to the client whole, with both parts around the bar.
    action.SetHint("Open|Opens an existing file");
    TCheckBox box(nullptr);
    TMenuItem item(nullptr);
    box.SetAction(&action);
    item.SetAction(&action);
    EXPECT_FALSE(box.Enabled());
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.Hint(), "Open|Opens an existing file");
    EXPECT_FALSE(item.Enabled());
    EXPECT_TRUE(item.Checked());

    action.SetEnabled(true);
    action.SetChecked(false);
    action.SetVisible(false);
    action.SetHint("Other");
    for (bool enabled : {box.Enabled(), item.Enabled()}) EXPECT_TRUE(enabled);
    for (bool checked : {box.Checked(), item.Checked()}) EXPECT_FALSE(checked);
    for (bool visible : {box.Visible(), item.Visible()}) EXPECT_FALSE(visible);
    EXPECT_EQ(item.Hint(), "Other");
}

// The values set by hand on the button serve as markers: had the action pushed a value equal to
// its current one, it would have overwritten them.
TEST(ActionBinding, SettingAnUnchangedValueDoesNothing) {
    TAction action(nullptr);
    action.SetCaption("Pause");
    TSpeedButton button(nullptr);
    button.SetAction(&action);
    button.SetCaption("Changed by hand");
    button.SetEnabled(false);

    action.SetCaption("Pause");
    action.SetEnabled(true);  // already enabled
    EXPECT_EQ(button.Caption(), "Changed by hand");
    EXPECT_FALSE(button.Enabled());

    // A real change is still pushed and replaces the caption set by hand, so the binding was
    // intact all along.
    action.SetCaption("Resume");
    EXPECT_EQ(button.Caption(), "Resume");
}

TEST(ActionBinding, DestroyingEitherSideUnbinds) {
    auto action = std::make_unique<TAction>(nullptr);
    TSpeedButton button(nullptr);
    button.SetAction(action.get());
    // The dying action must clear the button's pointer; otherwise the button would be left with a
    // dangling one.
    action.reset();
    EXPECT_EQ(button.Action(), nullptr);

    // A client gone first: had the action kept it, the next change would call into a
    // destroyed object (its methods are pure there) instead of leaving the log alone.
    TAction other(nullptr);
    // Declared outside the block because the client holds a reference to it and the checks after
    // the client's end still read it.
    std::vector<std::string> log;
    {
        TRecordingClient client(log);
        client.SetAction(&other);
        // Binding has already pushed the action's states into the log; clearing it leaves just the
        // later change to compare.
        log.clear();
        other.SetCaption("while bound");
        EXPECT_EQ(log, std::vector<std::string>{"caption while bound"});
    }
    other.SetCaption("after the client went");
    other.SetEnabled(false);
    EXPECT_EQ(log, std::vector<std::string>{"caption while bound"});
}

// Enabled and AutoCheck are the inputs; the other three fields are the expected results.
// CheckedSeenByHandler is false where the handler does not run, because the test's variable starts
// as false.
struct ExecuteCase {
    bool Enabled;
    bool AutoCheck;
    bool Runs;
    bool CheckedAfter;
    bool CheckedSeenByHandler;
};

// In the second row the action starts unchecked, AutoCheck flips it, and the handler already sees
// true. In the third row the action is disabled, so AutoCheck has no effect either: nothing runs
// and it stays unchecked.
TEST(ActionExecute, RunsOnlyWhileEnabledAndAutoCheckFlipsFirst) {
    const ExecuteCase cases[] = {
        {true, false, true, false, false},
        {true, true, true, true, true},
        {false, true, false, false, false},
        {false, false, false, false, false},
    };
    for (const ExecuteCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.Enabled << " autocheck " << c.AutoCheck);
        TAction action(nullptr);
        action.SetEnabled(c.Enabled);
        action.SetAutoCheck(c.AutoCheck);
        int runs = 0;
        bool seen = false;
        action.OnExecute = [&](TObject* sender) {
            ++runs;
            // The handler gets the action itself as sender, which makes this static cast valid.
            seen = static_cast<TAction*>(sender)->Checked();
        };
        EXPECT_EQ(action.Execute(), c.Runs);
        EXPECT_EQ(runs, c.Runs ? 1 : 0);
        EXPECT_EQ(action.Checked(), c.CheckedAfter);
        EXPECT_EQ(seen, c.CheckedSeenByHandler);
    }
}

TEST(BrowseAction, EnabledExactlyWhileTheAddressIsNotEmpty) {
    TBrowseURL action(nullptr);
    TSpeedButton button(nullptr);
    button.SetAction(&action);
    // Goes from empty to filled and back to empty, so both turning on and turning off are checked,
    // on the action and on the bound button.
    const struct {
        const char* Url;
        bool Enabled;
    } cases[] = {{"", false}, {"https://www.quorvel.example/", true}, {"", false}};
    for (const auto& c : cases) {
        action.SetURL(c.Url);
        EXPECT_EQ(action.Enabled(), c.Enabled) << c.Url;
        EXPECT_EQ(button.Enabled(), c.Enabled) << c.Url;
    }
    action.SetEnabled(true);  // whatever was set, executing looks at the address
    // The last case left the address empty, so Execute refuses and also puts Enabled back to
    // false.
    EXPECT_FALSE(action.Execute());
    EXPECT_FALSE(action.Enabled());
}

TEST(OpenDialog, SettingsAndTheProposedFile) {
    TOpenDialog dialog;
    std::wstring buffer;
    OPENFILENAMEW first = dialog.Settings(nullptr, buffer);
    EXPECT_EQ(first.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY));
    EXPECT_EQ(first.nMaxFile, 32768u) << "the longest path Windows takes";
    EXPECT_EQ(first.lpstrFilter, nullptr);
    EXPECT_EQ(first.lpstrTitle, nullptr);
    EXPECT_EQ(first.lpstrDefExt, nullptr);
    EXPECT_STREQ(first.lpstrFile, L"");

    dialog.SetFileName(L"C:\\texts\\Zo\u00eb \u2264 \u03b1\u03b2.txt");
    OPENFILENAMEW second = dialog.Settings(nullptr, buffer);
    EXPECT_STREQ(second.lpstrFile, L"C:\\texts\\Zo\u00eb \u2264 \u03b1\u03b2.txt");
}

class PopupMenuTest : public ApplicationFixture {};

// A built menu is a snapshot of the items at that moment, so the test builds a new one after each
// change before it looks at the native state again.
TEST_F(PopupMenuTest, ItemsShowTheirActionsAndAutoCheckFlipsOnce) {
    TformTest* form = CreateMainForm();
    std::vector<TMenuItem*> commands;
    TMenuHandle menu = form->pmTray->BuildMenu(commands);
    // Fatal on failure, because the checks below address the items by positions 0 and 1.
    ASSERT_EQ(GetMenuItemCount(menu.Get()), 2);
    char text[64];
    GetMenuStringA(menu.Get(), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open");
    GetMenuStringA(menu.Get(), 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Monitor Clipboard");
    EXPECT_EQ(GetMenuState(menu.Get(), 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    // Windows returns -1 when a menu has no default item.
    EXPECT_EQ(GetMenuDefaultItem(menu.Get(), TRUE, 0), static_cast<UINT>(-1));

    // The click passes through the item to its action. If both flipped the check, it would end up
    // unchecked; the single true in CheckedSeenByHandler shows one run that saw the new state.
    form->MonitorClipboard1->Click();
    EXPECT_TRUE(form->actClipboard->Checked());
    EXPECT_TRUE(form->cbClipboard->Checked());
    EXPECT_EQ(form->CheckedSeenByHandler, std::vector<bool>{true});
    // Asks the native control too, since the component's own flag could change without the window
    // following.
    EXPECT_EQ(SendMessageA(form->cbClipboard->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);

    menu = form->pmTray->BuildMenu(commands);
    EXPECT_NE(GetMenuState(menu.Get(), 1, MF_BYPOSITION) & MF_CHECKED, 0u);

    form->actOpen->SetEnabled(false);
    menu = form->pmTray->BuildMenu(commands);
    EXPECT_NE(GetMenuState(menu.Get(), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
}

}  // namespace
