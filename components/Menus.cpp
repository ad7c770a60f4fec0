/*
 * Turns trees of menu items into a system popup menu and runs the item the user picks. Popup lets
 * OnPopup adjust the items, builds a fresh menu from their current state, tracks it, and maps the
 * returned command number back to an item. Items and their containers point at each other, and the
 * destructors cut both directions, so either side may go first.
 */
#include "Menus.h"

#include <algorithm>

#include "Properties.h"
#include "Utf8.h"

namespace {
// An item is pushed before its number is taken, so numbers start at 1 and 0 can mean that nothing
// was chosen. Submenus are numbered in passing: Open, Recent with A and B, then Exit gives Open 1,
// A 2, B 3, Exit 4. Separators and submenu parents get no number.
void AppendItems(HMENU menu, const std::vector<TMenuItem*>& items, std::vector<TMenuItem*>& commands) {
    for (TMenuItem* item : items) {
        // Skipping a hidden item also skips everything beneath it.
        if (!item->Visible()) continue;
        UINT flags = MF_STRING | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
        if (item->Caption() == "-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!item->Items().empty()) {
            // Once attached with MF_POPUP the submenu belongs to its parent menu, so it has no
            // owner object here.
            HMENU submenu = CreatePopupMenu();
            AppendItems(submenu, item->Items(), commands);
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), Wide(item->Caption()).c_str());
        } else {
            commands.push_back(item);
            AppendMenuW(menu, flags, commands.size(), Wide(item->Caption()).c_str());
        }
    }
}
}  // namespace

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Child items are not deleted here; they only lose their parent, so that their own destructors do
// not call Remove on a destroyed item.
TMenuItem::~TMenuItem() {
    SetAction(nullptr);
    for (TMenuItem* item : FItems) item->FParentItem = nullptr;
    if (FParentItem) FParentItem->Remove(this);
    if (FMenu) FMenu->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
    item->FParentItem = this;
    FItems.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) { FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end()); }

void TMenuItem::Click() {
    if (!FEnabled) return;
    // The flip comes before OnClick, so the handler sees the new state. With a bound action the
    // item leaves its mark alone, or it would change twice.
    if (!Action() && FAutoCheck) SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
    else if (Action())
        Action()->Execute();
}

bool TMenuItem::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Caption") SetCaption(value.AsString());
    else if (name == "Enabled") SetEnabled(value.AsBoolean());
    else if (name == "Checked") SetChecked(value.AsBoolean());
    else if (name == "Visible") SetVisible(value.AsBoolean());
    else if (name == "Hint") SetHint(value.AsString());
    else if (name == "AutoCheck") SetAutoCheck(value.AsBoolean());
    else if (name == "Action") reader.ReferenceTo<TAction>(value, [this](TAction* a) { SetAction(a); });
    else if (name == "OnClick") OnClick = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}

bool TMenuItem::ReadChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item) return false;
    Add(item);
    return true;
}

// ---- TPopupMenu

TPopupMenu::~TPopupMenu() {
    // Items may outlive the menu; clearing the link keeps their destructors from reaching into it.
    for (TMenuItem* item : FItems) item->FMenu = nullptr;
}

void TPopupMenu::Add(TMenuItem* item) {
    item->FMenu = this;
    FItems.push_back(item);
}

void TPopupMenu::Remove(TMenuItem* item) { FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end()); }

TMenuHandle TPopupMenu::BuildMenu(std::vector<TMenuItem*>& commands) const {
    TMenuHandle menu(CreatePopupMenu());
    // Numbering is taken from the size of this list, so it has to start empty.
    commands.clear();
    AppendItems(menu.Get(), FItems, commands);
    return menu;
}

void TPopupMenu::Popup(int x, int y, HWND owner) {
    // Runs before the build, so changes the handler makes to the items show in this very menu.
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> commands;
    TMenuHandle menu = BuildMenu(commands);
    // Foreground first, so that a click elsewhere closes the menu.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the command number; it is 0 when the menu is dismissed.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    // Windows needs this empty message after a tray icon's menu, or the next one may close as soon
    // as it opens.
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen >= 1 && chosen <= commands.size()) commands[chosen - 1]->Click();
}

bool TPopupMenu::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "AutoPopup") FAutoPopup = value.AsBoolean();
    else if (name == "OnPopup") OnPopup = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}

bool TPopupMenu::ReadChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item) return false;
    Add(item);
    return true;
}
