// Actions: named commands with a caption, states and a handler, and the clients (controls and
// menu items) that show them. Every change of an action is pushed at once to its clients.
#pragma once
#include <string>
#include <vector>

#include "Classes.h"

// A key with modifiers: the virtual-key code plus these flags (Ctrl+O = 16463).
using TShortCut = unsigned short;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

class TAction;

// A control or menu item that can be bound to an action. Bound, it mirrors the action's
// enabled, checked, visible and hint states, and its caption unless it had its own at binding.
class TActionClient {
public:
    TActionClient() = default;
    TActionClient(const TActionClient&) = delete;
    TActionClient& operator=(const TActionClient&) = delete;
    virtual ~TActionClient();

    TAction* Action() const { return FAction; }
    void SetAction(TAction* action);
    // True when the client keeps its own caption instead of the action's.
    bool KeepsOwnCaption() const { return FOwnCaption; }

    virtual const std::string& Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetChecked(bool) {}
    virtual void SetVisible(bool visible) = 0;
    virtual void SetHint(const std::string& hint) = 0;

protected:
    // Whether the description that holds this client is still being read.
    virtual bool ClientLoading() const = 0;

private:
    friend class TAction;
    TAction* FAction = nullptr;
    bool FOwnCaption = false;
};

class TAction : public TComponent {
public:
    explicit TAction(TComponent* AOwner);
    ~TAction() override;

    // Runs the action: only while enabled; with auto-check the checked state flips first.
    // True when it ran.
    virtual bool Execute();
    // Brings states that depend on settings up to date (called before executing).
    virtual void Update() {}

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }

    TNotifyEvent OnExecute;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    // What runs when no OnExecute handler is set (standard actions override it).
    virtual void ExecuteTarget() {}

private:
    friend class TActionClient;
    template <class Push>
    void PushToClients(Push push);

    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    std::string FHint;
    bool FAutoCheck = false;
    TShortCut FShortCut = 0;
    std::vector<TActionClient*> FClients;
};

// Holds the form's actions (nested in its description).
class TActionManager : public TComponent {
public:
    using TComponent::TComponent;
    const std::vector<TAction*>& Actions() const { return FActions; }
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    bool ReadChild(TComponent* child) override;

private:
    std::vector<TAction*> FActions;
};
