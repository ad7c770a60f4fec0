// The mark on the word being read aloud in a multi-line system edit control: drawn over the
// edit's own painting in the system's highlight colours, from the edit's own character
// positions, one rectangle per line the word lies on. It is paint only: the text, caret,
// selection, focus, modified state and undo of the edit are never touched, and no
// accessibility event is raised. The edit's window procedure (the control that subclasses it)
// calls Paint at the end of its painting.
#pragma once
#include <windows.h>

#include <optional>
#include <vector>

struct TWordRange {
    int Position = 0;
    int Length = 0;
    bool operator==(const TWordRange&) const = default;
};

class TEditWordMark {
public:
    const std::optional<TWordRange>& Word() const { return FWord; }

    // Marks the characters [position, position + length) of the edit's text, widened to whole
    // characters (surrogate pairs, combining marks); only the old and the new word's areas are
    // repainted. A range outside the text clears the mark.
    void Mark(HWND edit, int position, int length);
    void Clear(HWND edit);

    // The mark's rectangles in the edit's client area, as painted (empty without a mark, or
    // where the word is scrolled out of sight).
    std::vector<RECT> Rectangles(HWND edit) const;
    // Paints the mark into `dc`, the edit's client area just painted by the edit.
    void Paint(HWND edit, HDC dc) const;
    // Repaints the mark's area (after the edit may have drawn over it outside its painting).
    void Invalidate(HWND edit) const;
    // Scrolls the edit by whole lines, never by moving the caret, so that the word is in view
    // with a line before it; nothing when it is in view already.
    void ScrollIntoView(HWND edit) const;

private:
    std::optional<TWordRange> FWord;
};
