// Loading a text file into the editor: a 20 MB UTF-8 file without a mark against a 20 MB 8-bit
// file of the same text, through the Open command's own handler (open, read, decode, the editor
// takes the text), and the reading and decoding alone; and a UTF-8 file in Polish. Prints the
// median of each over the runs, and the ratio.
// Usage: file_bench.exe FOLDER [runs] [megabytes]
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "MainWindow.h"
#include "TextFile.h"
#include "Utf8.h"

namespace {

// Lines of the text repeated to `bytes`, written to `path`.
void WriteFile(const std::wstring& path, const std::string& line, size_t bytes) {
    std::string content;
    content.reserve(bytes + line.size());
    while (content.size() < bytes) content += line;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + Utf8(path));
    DWORD written = 0;
    const bool done = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!done || written != content.size()) throw std::runtime_error("cannot write " + Utf8(path));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct TFigures {
    double Load, Decode;
    size_t Characters;
};

TFigures Measure(TformMain& form, const std::wstring& path, int runs) {
    std::vector<double> loads, decodes;
    size_t characters = 0;
    for (int i = 0; i < runs; ++i) {
        form.memoContent->Clear();
        const double start = Now();
        TTextFile file(path);
        const std::wstring text = EditorText(file.ReadAll());
        decodes.push_back(Now() - start);
        characters = text.size();

        form.memoContent->Clear();
        form.FileOpen->Dialog().SetFileName(path);
        const double loadStart = Now();
        form.FileOpenAccept(nullptr);
        loads.push_back(Now() - loadStart);
        if (static_cast<size_t>(GetWindowTextLengthW(form.memoContent->Handle())) != characters)
            throw std::runtime_error("the editor does not hold the whole file");
    }
    form.memoContent->Clear();
    return {Median(loads), Median(decodes), characters};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: file_bench FOLDER [runs] [megabytes]\n");
        return 2;
    }
    const std::wstring folder = Wide(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const size_t bytes = (argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 20) << 20;
    try {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) throw std::runtime_error("COM");
        auto application = NewApplication();
        TformMain* form = &OpenMainForm(*application);

        // The same German text in UTF-8 and in code page 1252 (whose bytes are no UTF-8): the
        // editor then holds the same characters, and only the reading differs. Polish in UTF-8
        // besides, most of its letters beyond the code page.
        const std::wstring german = L"Grüße aus Köln, schöne Straßen und Äpfel für die Mühle.\r\n";
        const std::wstring polish = L"Zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig. Kraków i Gdańsk.\r\n";
        const std::wstring utf8Path = folder + L"\\bench-utf8.txt", ansiPath = folder + L"\\bench-8bit.txt",
                           polishPath = folder + L"\\bench-polish.txt";
        WriteFile(utf8Path, Utf8(german), bytes);
        WriteFile(ansiPath, "Gr\xFC\xDF" "e aus K\xF6ln, sch\xF6ne Stra\xDF" "en und \xC4pfel f\xFCr die M\xFChle.\r\n", bytes);
        WriteFile(polishPath, Utf8(polish), bytes);
        const TFigures utf8 = Measure(*form, utf8Path, runs), ansi = Measure(*form, ansiPath, runs),
                       polished = Measure(*form, polishPath, runs);
        std::printf("Files of %zu MB, median of %d runs (ms)\n", bytes >> 20, runs);
        std::printf("  %-16s %10s %14s %12s\n", "file", "load", "read+decode", "characters");
        std::printf("  %-16s %10.1f %14.1f %12zu\n", "UTF-8, German", utf8.Load, utf8.Decode, utf8.Characters);
        std::printf("  %-16s %10.1f %14.1f %12zu\n", "8-bit, German", ansi.Load, ansi.Decode, ansi.Characters);
        std::printf("  %-16s %10.1f %14.1f %12zu\n", "UTF-8, Polish", polished.Load, polished.Decode,
                    polished.Characters);
        std::printf("  UTF-8 / 8-bit, the same text: load %.2fx, read+decode %.2fx\n", utf8.Load / ansi.Load,
                    utf8.Decode / ansi.Decode);
        DeleteFileW(polishPath.c_str());
        DeleteFileW(utf8Path.c_str());
        DeleteFileW(ansiPath.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "file_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
