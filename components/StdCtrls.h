// Standard controls over the system's window classes: the multi-line editor, the check box,
// the group box and the label.
#pragma once
#include "Controls.h"
#include "EditAccessible.h"
#include "WordMark.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The system's multi-line EDIT: UTF-16 text, word wrap, Enter breaks the line, Tab moves the
// focus, no length limit of its own (maximum length 0), selection hidden without the focus.
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    std::wstring Text() const;
    // Replaces the whole text; fails with "Text exceeds memo capacity" when the edit refuses it.
    void SetText(const std::wstring& text);
    void Clear() { SetText(L""); }
    void PasteFromClipboard();

    // Counts every change of the text (typing, paste, undo, a new text): a word marked for
    // one text is never drawn on another.
    unsigned ChangeCount() const { return FChangeCount; }
    // The word being read aloud, marked in the system's highlight colours (WordMark.h); the
    // view follows it unless the user has worked in the editor in the last few seconds.
    // A change of the text clears it.
    void MarkWord(int position, int length);
    void ClearWordMark();
    const std::optional<TWordRange>& MarkedWord() const { return FWordMark.Word(); }
    std::vector<RECT> MarkedWordRectangles() const;
    // The marked word's characters (empty without a mark).
    std::wstring MarkedWordText() const;

    bool WantsChars() const override { return true; }
    bool WantsTab() const override { return FWantTabs; }
    bool WantsReturns() const override { return FWantReturns; }
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CommandNotify(WORD code) override;

private:
    void TextChanged();
    bool UserWorkedLately() const;

    TEditWordMark FWordMark;
    TEditAccessibleRef FAccessible;
    unsigned FChangeCount = 0;
    ULONGLONG FLastUserWork = 0;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    bool FHideSelection = true;
    bool FReadOnly = false;
    int FMaxLength = 0;
    TScrollStyle FScrollBars = ssNone;
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) override;
    // Bound to an action, the action decides the check; unbound, the box toggles itself.
    void Click() override;
    bool DialogChar(wchar_t key) override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CommandNotify(WORD code) override;

private:
    bool FChecked = false;
};

class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A one-line static text, sized to its text in the form's font.
class TLabel : public TControl {
public:
    using TControl::TControl;
    void SetCaption(const std::string& caption) override;
    void FontChanged() override { AdjustSize(); }
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    void AdjustSize();
    bool FAutoSize = true;
};
