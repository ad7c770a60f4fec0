// The word being heard is marked in the editor: the right characters, painted in the system's
// highlight colours, only on the text as it was handed, leaving the caret, the selection, the
// focus, the text and its undo alone; the view follows the word unless the user works there.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ClipboardPut.h"
#include "EditorPixels.h"
#include "KeyInput.h"
#include "MainFormFixture.h"
#include "OpenDialogDriver.h"
#include "SystemColours.h"
#include "TempFile.h"
#include "Utf8.h"

namespace {

using follow_along::TClientPixels;
using testing_support::TSystemColours;
using testing_support::PumpUntil;
using testing_support::TypeAndSettle;

class FollowAlongTest : public MainFormFixture {
protected:
    TformMain& OpenWithEngineLikeOurs() {
        Double().FireOn("SpeakText", tts::DISPID_SpeakingStarted, tts_double::Delivery::Posted);
        Double().FireOn("StopSpeech", tts::DISPID_SpeakingDone, tts_double::Delivery::Nested);
        TformMain& form = OpenMainForm();
        PumpUntil([&] { return !form.actSpeak->Enabled(); });
        Double().FireSpeakingDone();  // the greeting's end
        return form;
    }

    // The editor's text spoken by Speak; returns the number the engine gave it.
    LONG Speak(TformMain& form, const std::string& text) {
        form.memoContent->SetText(Wide(text));
        const size_t before = Double().SpokenTexts().size();
        Click(form.btSpeak);
        EXPECT_EQ(Double().SpokenTexts().size(), before + 1);
        return Double().SpeakTextCount();
    }

    static HWND Editor(TformMain& form) { return form.memoContent->Handle(); }

    static POINT PlaceOfCharacter(HWND edit, int index) {
        const LRESULT place = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return POINT{static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
    }

    // The mark is painted where it is said to be, and nowhere else: its rectangles are mostly
    // the highlight colour (the rest is the word's letters) and no other pixel is.
    // `alone`: nothing else in the editor is in the highlight colour (no selection shown).
    static void ExpectPaintedMark(TformMain& form, bool alone = true) {
        const std::vector<RECT> areas = form.memoContent->MarkedWordRectangles();
        ASSERT_FALSE(areas.empty());
        const TClientPixels pixels(Editor(form));
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        int inside = 0;
        for (const RECT& area : areas) {
            const int count = pixels.Count(highlight, area);
            const int size = (area.right - area.left) * (area.bottom - area.top);
            EXPECT_GT(count, size / 3) << "at " << area.left << "," << area.top;
            EXPECT_LT(count, size) << "the word's letters";
            inside += count;
        }
        if (alone) {
            EXPECT_EQ(pixels.Count(highlight), inside) << "highlight outside the mark";
        }
    }

    static void ExpectNoPaintedMark(TformMain& form) {
        EXPECT_EQ(form.memoContent->MarkedWord(), std::nullopt);
        const TClientPixels pixels(Editor(form));
        EXPECT_EQ(pixels.Count(GetSysColor(COLOR_HIGHLIGHT)), 0);
    }
};

// Each word is found in the text by what it is; the mark must cover exactly its characters:
// starting where the edit places its first character and ending where the next begins.
TEST_F(FollowAlongTest, TheWordHeardIsMarkedOnItsOwnCharacters) {
    TformMain& form = OpenWithEngineLikeOurs();
    const std::string text =
        "Dr. Smith paid $1,250.50 on 3 May,  2026 -- twice!\r\n"
        "Zweite Zeile:   Strasse und Aepfel.\r\n\r\n"
        "e.g. (brackets) \"quotes\" end";
    const LONG number = Speak(form, text);
    const struct {
        const char* Word;
        size_t Occurrence;
    } words[] = {{"Dr.", 0}, {"Smith", 0}, {"$1,250.50", 0}, {"2026", 0},  {"twice!", 0},
                 {"Zweite", 0}, {"Strasse", 0}, {"Aepfel.", 0}, {"e.g.", 0}, {"(brackets)", 0},
                 {"\"quotes\"", 0}, {"end", 0}};
    HWND edit = Editor(form);
    int previousTop = -1;
    for (const auto& w : words) {
        SCOPED_TRACE(w.Word);
        const int position = static_cast<int>(text.find(w.Word));
        const int length = static_cast<int>(std::string(w.Word).size());
        ASSERT_GE(position, 0);
        Double().FireWordHeard(number, position, length);
        ASSERT_EQ(form.memoContent->MarkedWord(), (TWordRange{position, length}));
        const std::vector<RECT> areas = form.memoContent->MarkedWordRectangles();
        ASSERT_EQ(areas.size(), 1u);
        const POINT first = PlaceOfCharacter(edit, position);
        const POINT next = PlaceOfCharacter(edit, position + length);
        EXPECT_EQ(areas[0].left, first.x);
        EXPECT_EQ(areas[0].top, first.y);
        if (next.y == first.y) {
            EXPECT_NEAR(areas[0].right, next.x, 1);
        }
        EXPECT_GE(areas[0].top, previousTop) << "words come line after line";
        previousTop = areas[0].top;
        ExpectPaintedMark(form);
    }
}

// Positions count UTF-16 units of the text handed, which is the editor's: letters beyond
// ASCII, characters outside the basic plane (two units) and combining marks, which are marked
// with their letter even when the word's range leaves them out.
TEST_F(FollowAlongTest, InUnicodeTextTheWordHeardIsMarkedWhole) {
    TformMain& form = OpenWithEngineLikeOurs();
    const std::wstring text = L"Gr\u00fc\u00dfe aus K\u00f6ln: \U0001F600 lacht, cafe\u0301 und "
                              L"\U0001D11E-Schl\u00fcssel.\r\n\u017b\u00f3\u0142\u0107 g\u0119\u015bl\u0105 "
                              L"ja\u017a\u0144.";
    form.memoContent->SetText(text);
    Click(form.btSpeak);
    ASSERT_EQ(Double().SpokenTexts().back(), text) << "handed as the editor holds it";
    const LONG number = Double().SpeakTextCount();
    const auto at = [&](const std::wstring& word) { return static_cast<int>(text.find(word)); };
    const struct {
        const char* What;
        int Position, Length;
        std::wstring Marked;
    } words[] = {
        {"umlauts", at(L"Gr"), 5, L"Gr\u00fc\u00dfe"},
        {"a character outside the basic plane", at(L"\U0001F600"), 2, L"\U0001F600"},
        {"its first half alone", at(L"\U0001F600"), 1, L"\U0001F600"},
        {"a combining accent left out", at(L"cafe"), 4, L"cafe\u0301"},
        {"a word beginning with a pair", at(L"\U0001D11E"), 13, L"\U0001D11E-Schl\u00fcssel."},
        {"Polish on the next line", at(L"\u017b"), 4, L"\u017b\u00f3\u0142\u0107"},
        {"the last word", at(L"ja"), 5, L"ja\u017a\u0144."},
    };
    HWND edit = Editor(form);
    for (const auto& w : words) {
        SCOPED_TRACE(w.What);
        ASSERT_GE(w.Position, 0);
        Double().FireWordHeard(number, w.Position, w.Length);
        const std::optional<TWordRange> marked = form.memoContent->MarkedWord();
        ASSERT_TRUE(marked);
        EXPECT_EQ(text.substr(static_cast<size_t>(marked->Position), static_cast<size_t>(marked->Length)), w.Marked);
        const std::vector<RECT> areas = form.memoContent->MarkedWordRectangles();
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].left, PlaceOfCharacter(edit, marked->Position).x);
        ExpectPaintedMark(form);
    }
}

// A word longer than a line is broken by the edit: its mark lies on both lines.
TEST_F(FollowAlongTest, AWordBrokenOverTwoLinesIsMarkedOnBoth) {
    TformMain& form = OpenWithEngineLikeOurs();
    const std::string longWord(120, 'm');
    const std::string text = "Before " + longWord + " after";
    const LONG number = Speak(form, text);
    Double().FireWordHeard(number, 7, static_cast<int>(longWord.size()));
    const std::vector<RECT> areas = form.memoContent->MarkedWordRectangles();
    ASSERT_GE(areas.size(), 2u);
    EXPECT_GT(areas[1].top, areas[0].top);
    ExpectPaintedMark(form);
}

TEST_F(FollowAlongTest, TheMarkStaysWhilePausedMovesOnWithResumeAndGoesWhenSpeechEndsOrStops) {
    TformMain& form = OpenWithEngineLikeOurs();
    const std::string text = "one two three four";
    LONG number = Speak(form, text);
    ASSERT_TRUE(PumpUntil([&] { return form.actPause->Enabled(); }));
    Double().FireWordHeard(number, 4, 3);
    Double().SetSpeakingFlag(1);
    Click(form.btPause);
    ASSERT_EQ(form.actPause->Caption(), "&Resume");
    EXPECT_EQ(form.memoContent->MarkedWord(), (TWordRange{4, 3}));
    ExpectPaintedMark(form);
    Double().SetSpeakingFlag(0);
    Click(form.btPause);
    Double().FireWordHeard(number, 8, 5);
    EXPECT_EQ(form.memoContent->MarkedWord(), (TWordRange{8, 5}));
    ExpectPaintedMark(form);

    Double().FireSpeakingDone();  // spoken to its end
    ExpectNoPaintedMark(form);

    // Stopped, by an engine that says done, and by one that does not.
    for (bool engineSaysDone : {true, false}) {
        SCOPED_TRACE(engineSaysDone);
        Double().ClearScript();
        if (engineSaysDone) Double().FireOn("StopSpeech", tts::DISPID_SpeakingDone, tts_double::Delivery::Nested);
        number = Speak(form, text);
        Double().FireSpeakingStarted();
        Double().FireWordHeard(number, 0, 3);
        ASSERT_TRUE(form.memoContent->MarkedWord());
        Click(form.btStop);
        ExpectNoPaintedMark(form);
    }
}

// Whatever changes the editor's text after it was handed, no word of it is marked again, and
// the mark goes at once; a word of the new text handed is marked.
TEST_F(FollowAlongTest, NoWordIsMarkedOnTextChangedAfterItWasHanded) {
    TformMain& form = OpenInFront();
    Double().FireOn("StopSpeech", tts::DISPID_SpeakingDone, tts_double::Delivery::Nested);
    testing_support::TTempFile file("opened from a file\n", "lirrato-follow.txt");
    ASSERT_TRUE(testing_support::PutTextOnClipboard("nothing yet"));
    const std::string text = "The quick brown fox";
    const struct {
        const char* What;
        std::function<void()> Change;
        bool NewTextHanded;
    } changes[] = {
        {"typing during speech",
         [&] {
             Focus(form.memoContent);
             ASSERT_TRUE(TypeAndSettle({'X'}));
         },
         false},
        {"Clear", [&] { Click(form.btClear); }, false},
        {"Open",
         [&] {
             OpenDialogDriver driver(file.Name());
             Click(form.btOpen);
             EXPECT_TRUE(driver.Answered());
         },
         false},
        {"another text spoken mid-word",
         [&] {
             form.memoContent->SetText(L"A different text");
             Click(form.btSpeak);
         },
         true},
        {"a new copy read from the clipboard",
         [&] {
             form.actClipboard->Execute();  // reads what is there now
             ASSERT_TRUE(testing_support::PutTextOnClipboard("Copied words here"));
             ASSERT_TRUE(PumpUntil([&] { return form.memoContent->Text() == L"Copied words here"; }));
             form.actClipboard->Execute();
         },
         true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.What);
        const LONG number = Speak(form, text);
        Double().FireWordHeard(number, 4, 5);
        ASSERT_EQ(form.memoContent->MarkedWord(), (TWordRange{4, 5}));
        c.Change();
        ExpectNoPaintedMark(form);
        Double().FireWordHeard(number, 10, 5);  // the old text's next word
        ExpectNoPaintedMark(form);
        if (c.NewTextHanded) {
            ASSERT_GT(Double().SpeakTextCount(), number);
            Double().FireWordHeard(2, 4);
            EXPECT_EQ(form.memoContent->MarkedWord(), (TWordRange{2, 4}));
        }
    }
}

TEST_F(FollowAlongTest, TheGreetingIsNotInTheEditorAndMarksNothing) {
    TformMain& form = OpenMainForm();
    ASSERT_EQ(Double().SpokenTexts(), std::vector<std::wstring>{L"Quorvel Lirrato"});
    form.memoContent->SetText(L"Quorvel Lirrato");
    Double().FireWordHeard(1, 0, 7);
    ExpectNoPaintedMark(form);
}

// The marking changes nothing the user or the clipboard monitor has: text, caret, selection,
// focus, modified state, undo; and it raises no focus, selection or caret event.
TEST_F(FollowAlongTest, MarkingLeavesTheTextCaretSelectionFocusAndUndoAlone) {
    TformMain& form = OpenInFront();
    HWND edit = Editor(form);
    std::string text;
    for (int line = 0; line < 80; ++line) text += "Line " + std::to_string(line) + " has some words on it.\r\n";
    form.memoContent->SetText(Wide(text));
    Focus(form.memoContent);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    ASSERT_TRUE(TypeAndSettle({'Q'}));  // something to undo
    SendMessageW(edit, EM_SETSEL, 2, 6);
    const std::string typed = Utf8(form.memoContent->Text());
    Click(form.btSpeak);
    Focus(form.memoContent);
    const LONG number = Double().SpeakTextCount();

    struct TState {
        std::string Text;
        DWORD SelStart, SelEnd;
        POINT Caret;
        HWND Focus;
        LRESULT Modified, CanUndo;
        bool operator==(const TState& o) const {
            return Text == o.Text && SelStart == o.SelStart && SelEnd == o.SelEnd && Caret.x == o.Caret.x &&
                   Caret.y == o.Caret.y && Focus == o.Focus && Modified == o.Modified && CanUndo == o.CanUndo;
        }
    };
    const auto state = [&] {
        TState s{Utf8(form.memoContent->Text()), 0, 0, {}, GetFocus(), SendMessageW(edit, EM_GETMODIFY, 0, 0),
                  SendMessageW(edit, EM_CANUNDO, 0, 0)};
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.SelStart), reinterpret_cast<LPARAM>(&s.SelEnd));
        GetCaretPos(&s.Caret);
        return s;
    };
    const TState before = state();
    ASSERT_EQ(before.Text, typed);
    ASSERT_TRUE(before.Modified);
    ASSERT_TRUE(before.CanUndo);

    static std::vector<std::pair<DWORD, LONG>> events;
    events.clear();
    struct THook {
        static void CALLBACK Seen(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG, DWORD, DWORD) {
            events.emplace_back(event, object);
        }
    };
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &THook::Seen, GetCurrentProcessId(), 0,
                                         WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // Words in view, one of them under the selection and one at the caret.
    for (const char* word : {"Line 3 ", "Line 0 ", "Line 1 ", "Line 9 "}) {
        Double().FireWordHeard(number, static_cast<int>(typed.find(word)) + 1, 4);
        ASSERT_TRUE(form.memoContent->MarkedWord());
        ExpectPaintedMark(form, false);
    }
    Double().FireWordHeard(number, 0, 1);  // the typed letter, where the caret was put
    ExpectPaintedMark(form, false);
    testing_support::PumpMessages();
    UnhookWinEvent(hook);
    for (const auto& [event, object] : events) {
        SCOPED_TRACE(event);
        EXPECT_NE(event, static_cast<DWORD>(EVENT_OBJECT_FOCUS));
        EXPECT_FALSE(event >= EVENT_OBJECT_SELECTION && event <= EVENT_OBJECT_SELECTIONWITHIN);
        EXPECT_NE(event, 0x8014u) << "text selection changed";
        EXPECT_NE(object, static_cast<LONG>(OBJID_CARET));
    }
    const TState after = state();
    EXPECT_TRUE(after == before);
    // The undo buffer still holds the typed letter.
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(form.memoContent->Text(), Wide(text));
}

// A long text: the view follows the word while the user leaves the editor alone, by scrolling,
// not by moving the caret; after the user scrolls there, it stays a while, then follows again.
TEST_F(FollowAlongTest, ALongTextScrollsToTheWordUnlessTheUserWorksInTheEditor) {
    TformMain& form = OpenInFront();
    HWND edit = Editor(form);
    std::string text;
    for (int line = 0; line < 300; ++line) text += "Row " + std::to_string(line) + " of the long text.\r\n";
    const LONG number = Speak(form, text);
    const auto firstVisible = [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    const auto lineOf = [&](int position) {
        return static_cast<int>(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(position), 0));
    };
    const auto wordAt = [&](int row) { return static_cast<int>(text.find("Row " + std::to_string(row) + " ")); };
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));

    for (int row : {150, 151, 40, 299}) {
        SCOPED_TRACE(row);
        Double().FireWordHeard(number, wordAt(row), 3);
        const int line = lineOf(wordAt(row));
        EXPECT_LE(firstVisible(), line);
        const std::vector<RECT> areas = form.memoContent->MarkedWordRectangles();
        ASSERT_EQ(areas.size(), 1u) << "in view";
        RECT view;
        SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view));
        EXPECT_GE(areas[0].top, view.top);
        EXPECT_LE(areas[0].bottom, view.bottom);
        ExpectPaintedMark(form);
    }
    DWORD nowStart = 0, nowEnd = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&nowStart), reinterpret_cast<LPARAM>(&nowEnd));
    EXPECT_EQ(nowStart, selStart);
    EXPECT_EQ(nowEnd, selEnd);

    // The user goes to the top of the text; the next words do not take the view away.
    Focus(form.memoContent);
    ASSERT_TRUE(TypeAndSettle({VK_CONTROL, VK_HOME}));
    ASSERT_EQ(firstVisible(), 0);
    Double().FireWordHeard(number, wordAt(200), 3);
    EXPECT_EQ(firstVisible(), 0);
    EXPECT_TRUE(form.memoContent->MarkedWordRectangles().empty()) << "marked out of sight";
    EXPECT_EQ(form.memoContent->MarkedWord(), (TWordRange{wordAt(200), 3}));
    // A while later the view follows the word again.
    ASSERT_TRUE(PumpUntil([&] {
        Double().FireWordHeard(number, wordAt(201), 3);
        return firstVisible() > 0;
    }));
    EXPECT_EQ(form.memoContent->MarkedWordRectangles().size(), 1u);
}

// A screen reader asks the editor what it is: the system's answers, and the word being read in
// its description (the marking itself announces nothing: see the test above).
TEST_F(FollowAlongTest, TheEditorsAccessibleDescriptionTellsTheWordBeingRead) {
    TformMain& form = OpenWithEngineLikeOurs();
    const LONG number = Speak(form, "The quick brown fox");
    IAccessible* object = nullptr;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(Editor(form), static_cast<DWORD>(OBJID_CLIENT),
                                                     __uuidof(IAccessible), reinterpret_cast<void**>(&object))));
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const auto description = [&] {
        BSTR text = nullptr;
        object->get_accDescription(self, &text);
        std::wstring result = text ? std::wstring(text, SysStringLen(text)) : L"";
        SysFreeString(text);
        return result;
    };
    VARIANT role;
    VariantInit(&role);
    ASSERT_EQ(object->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT) << "still the system's editor";
    EXPECT_EQ(description().find(L"Reading aloud"), std::wstring::npos);
    Double().FireWordHeard(number, 10, 5);
    EXPECT_EQ(description(), L"Reading aloud: brown");
    Double().FireWordHeard(number, 16, 3);
    EXPECT_EQ(description(), L"Reading aloud: fox");
    Double().FireSpeakingDone();
    EXPECT_EQ(description().find(L"Reading aloud"), std::wstring::npos);
    // Kept past the window's end, the object answers that it is gone.
    DestroyApplication();
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(self, &name), RPC_E_DISCONNECTED);
    object->Release();
}

// High contrast: the mark takes the scheme's highlight colours, and so stays visible.
TEST_F(FollowAlongTest, InAHighContrastSchemeTheMarkHasTheSchemesHighlightColours) {
    // The colours of a black high-contrast scheme.
    const TSystemColours scheme(
        {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
         COLOR_GRAYTEXT, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(26, 235, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255),
         RGB(63, 242, 63), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)});
    Screen->SetPixelsPerInch(144);
    TformMain& form = OpenWithEngineLikeOurs();
    const LONG number = Speak(form, "High contrast keeps the word in sight.");
    Double().FireWordHeard(number, 5, 8);
    ExpectPaintedMark(form);
    const TClientPixels pixels(Editor(form));
    EXPECT_GT(pixels.Count(RGB(26, 235, 255)), 0);
    if (const char* folder = std::getenv("LIRRATO_SCREENSHOTS"))
        TClientPixels(form.Handle()).SaveBmp(std::string(folder) + "\\follow-along-high-contrast.bmp");
}

// For the screenshot of the ordinary scheme: saved only when asked for.
TEST_F(FollowAlongTest, TheMarkInTheOrdinarySchemeAsShown) {
    TformMain& form = OpenWithEngineLikeOurs();
    const LONG number = Speak(form,
                              "People who follow the text with their eyes while it is read to them see the word "
                              "being spoken marked here.\r\nThe mark moves on with the voice.");
    Double().FireWordHeard(number, 55, 4);  // "read"
    ASSERT_EQ(form.memoContent->MarkedWord(), (TWordRange{55, 4}));
    ExpectPaintedMark(form);
    if (const char* folder = std::getenv("LIRRATO_SCREENSHOTS"))
        TClientPixels(form.Handle()).SaveBmp(std::string(folder) + "\\follow-along.bmp");
}

}  // namespace
