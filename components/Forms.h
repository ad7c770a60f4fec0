// Forms: top-level windows built from a stored description. A form class registers its
// handlers and fields by name, then loads its description; the form owns every component.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Handles.h"
#include "Properties.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Builds the form from a description: components in stored order, properties, references
    // resolved while everything still loads, fields bound; then scaled to the display, its
    // window created hidden, and OnCreate run (an error there goes to the standard error box).
    void LoadFromText(const std::string& description);
    // The same from an RCDATA resource of the program's file.
    void LoadFromResource(const std::string& resourceName);

    void Show();
    void Hide();
    // Asks OnCloseQuery, then OnClose with caHide; the main form's close ends the application.
    void Close();
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    void SetVisible(bool visible) override;

    int ClientWidth() const;
    int ClientHeight() const;
    // Sizes the window so that its client area, without scroll bars, is width x height.
    void SetClientSize(int width, int height);

    HFONT Font() const { return FFont.Get(); }
    // The pixels per inch the form is laid out for.
    int PixelsPerInch() const { return FPixelsPerInch; }
    // What WM_DPICHANGED does: scales to the new DPI and takes the suggested window rectangle.
    void ChangePixelsPerInch(int pixelsPerInch, const RECT& suggested);
    // The system colour the form and the controls on it are painted in.
    int Color() const { return FColor; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    // Gives the focus to the active control, else to the first control in tab order.
    void RestoreFocus();
    void SelectNext(bool forward);

    // Keyboard handling for a key message aimed at `target`, before it is translated: action
    // shortcuts, Tab, and mnemonics (with Alt, or alone while the target takes no
    // characters). True when used; the message then goes no further.
    bool PreviewKey(TControl* target, UINT message, WPARAM key);
    bool IsShortCut(TShortCut shortCut);
    bool DialogChar(wchar_t key) override;
    void ControlFocused(TWinControl* control) { FActiveControl = control; }

    void CreateHandle() override;
    void AlignControls() override;
    POINT ScrollOffset() const override { return FScrollPos; }
    SIZE DesignClientSize() const override;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    bool ReadChild(TComponent* child) override;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    // A handler the description can name, e.g. Handler("FormCreate", &TformMain::FormCreate).
    template <class F, class... Args>
    void Handler(const std::string& name, void (F::*method)(Args...)) {
        F* self = static_cast<F*>(this);
        FHandlers.emplace_back(name, std::function<void(Args...)>([self, method](Args... args) {
                                   (self->*method)(std::forward<Args>(args)...);
                               }));
    }
    // A member set to the component of that name once the description is read.
    template <class T>
    void Field(const std::string& name, T*& field) {
        FFields.emplace_back(name, [&field, name](TComponent* component) {
            field = dynamic_cast<T*>(component);
            if (!field) throw Exception("Component " + name + " is of the wrong class");
        });
    }

    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ScaleToDisplay();
    void ScaleTo(int pixelsPerInch);
    void CreateFormFont();
    void InitKeyboardCues();
    void UpdateIcons();
    void UpdateScrollBars();
    void ScrollBy(int bar, WPARAM request);

    THandlerTable FHandlers;
    std::vector<std::pair<std::string, std::function<void(TComponent*)>>> FFields;
    int FClientWidth = 0, FClientHeight = 0;
    int FDesignPixelsPerInch = 96;
    int FPixelsPerInch = 96;
    struct TFormDesign {
        int ClientWidth, ClientHeight, Width, Height, FontHeight;
    };
    std::optional<TFormDesign> FDesign;
    int FColor = COLOR_BTNFACE;
    std::string FFontName = "MS Sans Serif";
    int FFontHeight = -11;
    int FFontCharset = DEFAULT_CHARSET;
    bool FFontBold = false, FFontItalic = false, FFontUnderline = false, FFontStrikeOut = false;
    DWORD FBorderStyle = WS_THICKFRAME;
    DWORD FBorderIcons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    bool FAutoScroll = true;
    bool FUpdatingScroll = false;
    POINT FScrollPos{0, 0};
    TFontHandle FFont;
    TWindowState FWindowState = wsNormal;
    TWinControl* FActiveControl = nullptr;
};
