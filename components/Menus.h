// Popup menus whose items show bound actions: text, enabled state and check mark. A tray icon
// opens one at a point with Popup(x, y, owner).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ActnList.h"
#include "Classes.h"
#include "Handles.h"

class TMenuItem : public TComponent, public TActionClient {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const override { return FCaption; }
    void SetCaption(const std::string& caption) override { FCaption = caption; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) override { FEnabled = enabled; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) override { FChecked = checked; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) override { FVisible = visible; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint) override { FHint = hint; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool autoCheck) { FAutoCheck = autoCheck; }

    const std::vector<TMenuItem*>& Items() const { return FItems; }
    void Add(TMenuItem* item);

    // Choosing the item: its OnClick, else its action (whose auto-check flips the action once);
    // an unbound auto-check item flips its own check mark.
    void Click();
    TNotifyEvent OnClick;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    bool ReadChild(TComponent* child) override;

protected:
    bool ClientLoading() const override { return Loading(); }

private:
    friend class TPopupMenu;
    void Remove(TMenuItem* item);
    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    bool FAutoCheck = false;
    std::string FHint;
    TMenuItem* FParentItem = nullptr;
    class TPopupMenu* FMenu = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;
    ~TPopupMenu() override;

    const std::vector<TMenuItem*>& Items() const { return FItems; }
    void Add(TMenuItem* item);
    bool AutoPopup() const { return FAutoPopup; }

    // Builds the system menu from the items as they are now; item n has command n + 1.
    TMenuHandle BuildMenu(std::vector<TMenuItem*>& commands) const;
    // Shows the menu at a screen point, modal, and runs the chosen item; `owner` is made
    // foreground and receives the menu's messages (a tray icon passes its own window, so that
    // a click elsewhere closes the menu).
    void Popup(int x, int y, HWND owner);

    TNotifyEvent OnPopup;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    bool ReadChild(TComponent* child) override;

private:
    friend class TMenuItem;
    void Remove(TMenuItem* item);
    std::vector<TMenuItem*> FItems;
    bool FAutoPopup = true;
};
