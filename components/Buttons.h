// A flat speed button: its caption centred with the mnemonic underlined, a frame only while
// the mouse is over it, greyed while disabled. It never takes the keyboard focus. The underline
// follows the window's keyboard cues state (WM_UPDATEUISTATE), as the system's buttons do.
#pragma once
#include "Controls.h"

class TSpeedButton : public TControl {
public:
    using TControl::TControl;
    bool DialogChar(wchar_t key) override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    void SetEnabled(bool enabled) override;
    // A push button, or a link when its action opens an address.
    long AccessibleRole() const override;

    // For tests and painting: the mouse is over the button.
    bool MouseInControl() const { return FMouseIn; }
    // Whether the mnemonic's underline is drawn (the keyboard cues state of the window).
    bool MnemonicShown() const { return !FHideMnemonic; }

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    bool FFlat = true;
    bool FMouseIn = false;
    bool FPressed = false;
    bool FHideMnemonic = false;
};
