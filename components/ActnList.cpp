/*
 * Keeps actions and their clients in step. SetAction records the link on both sides, in the
 * client's FAction and the action's FClients, and copies the action's current state to the client;
 * later changes go out through PushToClients. Either side may be destroyed first, because both
 * destructors undo the link through SetAction.
 */
#include "ActnList.h"

#include <algorithm>

#include "Properties.h"

// Takes this client out of its action's list, so that no later push reaches a dead object.
// SetAction(nullptr) returns before it calls a virtual method; the derived part is already gone
// here, and such a call would reach a pure virtual function.
TActionClient::~TActionClient() { SetAction(nullptr); }

void TActionClient::SetAction(TAction* action) {
    if (FAction == action) return;
    if (FAction) {
        auto& clients = FAction->FClients;
        clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    }
    FAction = action;
    FOwnCaption = false;
    // An unbound client keeps the caption and states it was last given.
    if (!action) return;
    action->FClients.push_back(this);
    // Bound while its description is read, a client with a caption of its own keeps it.
    FOwnCaption = ClientLoading() && !Caption().empty();
    // A client loaded with the caption "Open" keeps it; bound after loading, it takes the action's
    // caption.
    if (!FOwnCaption) SetCaption(action->Caption());
    SetEnabled(action->Enabled());
    SetChecked(action->Checked());
    SetVisible(action->Visible());
    SetHint(action->Hint());
}

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

// Each SetAction(nullptr) erases the client from FClients, which is what ends the loop. A plain
// iteration over the list would be invalidated by those erasures.
TAction::~TAction() {
    while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

template <class Push>
void TAction::PushToClients(Push push) {
    const std::vector<TActionClient*> clients = FClients;  // a push may rebind a client
    for (TActionClient* client : clients) push(*client);
}

void TAction::SetCaption(const std::string& value) {
    // An unchanged value is not pushed, so a client whose caption was set directly keeps it until
    // the action's caption really changes.
    if (value == FCaption) return;
    FCaption = value;
    PushToClients([&](TActionClient& c) {
        if (!c.FOwnCaption) c.SetCaption(value);
    });
}

void TAction::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    PushToClients([&](TActionClient& c) { c.SetEnabled(value); });
}

void TAction::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    PushToClients([&](TActionClient& c) { c.SetChecked(value); });
}

void TAction::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    PushToClients([&](TActionClient& c) { c.SetVisible(value); });
}

void TAction::SetHint(const std::string& value) {
    if (value == FHint) return;
    FHint = value;
    PushToClients([&](TActionClient& c) { c.SetHint(value); });
}

bool TAction::Execute() {
    // Update may change FEnabled, so it has to run before the test.
    Update();
    if (!FEnabled) return false;
    // Flipped before the handler runs: an unchecked action is already checked when OnExecute reads
    // Checked().
    if (FAutoCheck) SetChecked(!FChecked);
    if (OnExecute)
        OnExecute(this);
    else
        ExecuteTarget();
    return true;
}

// Names not handled here go on to the base class. ShortCut arrives as one number: 16463 is 0x404F,
// scCtrl (0x4000) plus the key code of O (0x4F).
bool TAction::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Caption") SetCaption(value.AsString());
    else if (name == "Enabled") SetEnabled(value.AsBoolean());
    else if (name == "Checked") SetChecked(value.AsBoolean());
    else if (name == "Visible") SetVisible(value.AsBoolean());
    else if (name == "Hint") SetHint(value.AsString());
    else if (name == "AutoCheck") SetAutoCheck(value.AsBoolean());
    else if (name == "ShortCut") SetShortCut(static_cast<TShortCut>(value.AsInteger()));
    else if (name == "Category") value.AsString();  // read and dropped: no designer, no image list
    else if (name == "ImageIndex") value.AsInteger();
    else if (name == "OnExecute") OnExecute = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}

bool TActionManager::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Style") value.AsString();  // read and dropped: it serves only action bars
    else return TComponent::SetProperty(name, value, reader);
    return true;
}

// A child that is no TAction is refused with false and not listed; the others keep the order in
// which they are read.
bool TActionManager::ReadChild(TComponent* child) {
    TAction* action = dynamic_cast<TAction*>(child);
    if (!action) return false;
    FActions.push_back(action);
    return true;
}
