// A non-visual component that tells its owner each time the system clipboard changes, by
// taking part in the clipboard viewer chain through a hidden window of its own.
#pragma once
#include <windows.h>

#include "Classes.h"
#include "UtilityWindow.h"

class TVuviClipBoardSpy : public TComponent {
public:
    explicit TVuviClipBoardSpy(TComponent* AOwner);
    ~TVuviClipBoardSpy() override;

    // Joins the chain at its head; does nothing while joined.
    void Activate();
    // Leaves the chain; does nothing while not joined.
    void Deactivate();

    // How long the next viewer is given to answer a chain message before it is given up.
    static constexpr UINT KNextViewerLimitMs = 3000;

    // Raised with this component as the sender for every change notification, including the
    // one the system sends straight after joining.
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

private:
    void WndProc(TMessage& Message);
    void DrawClipboard(TMessage& Message);
    void ChangeCbChain(TMessage& Message);
    LRESULT SendToNextViewer(UINT message, WPARAM wParam, LPARAM lParam);

    HWND FWindow;
    HWND FNextViewer;
    TNotifyEvent FOnChange;
    bool FActive;
};
