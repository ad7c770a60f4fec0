// What marking the word being heard costs the program: from the engine's word event to the
// mark painted on the screen (the event handled, then the editor's pending painting done),
// for words spread through a paragraph and through a long text, with the view following the
// word. The engine is the test double, so only the program's own part is timed; when the word
// is heard is the engine's matter (bench/heard-bench).
// Usage: mark_bench [words per text] [long text size]     (defaults: 400, 1000000)
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "MainWindow.h"
#include "TtsDouble.h"
#include "Utf8.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Prose in lines of a few sentences, `size` characters in all.
std::string Prose(size_t size) {
    static const char* const sentences[] = {
        "People follow the text with their eyes while it is read to them. ",
        "Hearing and seeing the same word at the same moment makes reading easier. ",
        "Dr. Smith paid $1,250.50 on 3 May 2026, twice! ",
        "A long line of words wraps in the editor, and the mark follows it. ",
    };
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) {
        text += sentences[i % 4];
        if (i % 4 == 3) text += "\r\n";
    }
    text.resize(size);
    return text;
}

struct TWord {
    int Position, Length;
};

std::vector<TWord> WordsOf(const std::string& text) {
    std::vector<TWord> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \r\n", at);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(" \r\n", start);
        if (end == std::string::npos) end = text.size();
        words.push_back({static_cast<int>(start), static_cast<int>(end - start)});
        at = end;
    }
    return words;
}

void Print(const char* what, std::vector<double> times) {
    if (times.empty()) {
        std::printf("%-44s no words\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[std::min(times.size() - 1, static_cast<size_t>(share * times.size()))]; };
    std::printf("%-44s %4zu words  median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n", what, times.size(), at(0.5),
                at(0.9), times.back());
}

void Measure(TformMain& form, tts_double::TtsDouble& engine, const char* name, const std::string& text,
             size_t count) {
    form.memoContent->SetText(Wide(text));
    form.actSpeak->Execute();
    Pump();
    const LONG number = engine.SpeakTextCount();
    const std::vector<TWord> words = WordsOf(text);
    HWND edit = form.memoContent->Handle();
    std::vector<double> inView, scrolled, handled, painted;
    // Consecutive words from several places, as a reading goes on.
    const size_t places = 8, run = std::max<size_t>(1, count / places);
    for (size_t place = 0; place < places; ++place) {
        const size_t first = words.size() * place / places;
        for (size_t i = first; i < std::min(words.size(), first + run); ++i) {
            const LRESULT topBefore = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            const double start = Now();
            engine.FireWordHeard(number, words[i].Position, words[i].Length);
            const double afterEvent = Now();
            UpdateWindow(edit);
            const double took = Now() - start;
            handled.push_back(afterEvent - start);
            painted.push_back(took - (afterEvent - start));
            (SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) == topBefore ? inView : scrolled).push_back(took);
            Pump();
        }
    }
    std::printf("%s: %zu characters, %zu words\n", name, text.size(), words.size());
    Print("  word event -> mark painted, in view", inView);
    Print("  word event -> mark painted, view scrolled", scrolled);
    Print("    of which the event handled", handled);
    Print("    of which the painting", painted);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 400;
    const size_t longSize = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int result = 0;
    {
        auto engine = std::make_unique<tts_double::TtsDouble>();
        auto application = NewApplication();
        try {
            TformMain& form = OpenMainForm(*application);
            Pump();
            Measure(form, *engine, "A paragraph", Prose(1500), count);
            Measure(form, *engine, "A long text", Prose(longSize), count);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "mark_bench: %s\n", e.what());
            result = 1;
        }
        application.reset();
        engine.reset();
    }
    CoUninitialize();
    return result;
}
