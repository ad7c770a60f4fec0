// Files a test shares with Unix programs (xclip, a script, a sound server of its own) are made
// in the run's own folder: LIRRATO_RUN_DIR, a Unix path that scripts/test makes afresh for each
// run, else /tmp. Names come from GetTempFileName, which creates the file, so they are unique
// even where Wine hands out the same small process ids to the processes of another run.
// Drive Z: is the Unix root.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// The run's folder as a Unix path.
inline std::string RunFolder() {
    const char* folder = std::getenv("LIRRATO_RUN_DIR");
    return folder && *folder ? folder : "/tmp";
}

inline std::string WindowsName(const std::string& unixPath) {
    std::string name = "Z:" + unixPath;
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

// A new empty file in the run's folder, by its Unix path; "" if none could be made. Removing
// it is the caller's business (the folder goes at the end of the run).
inline std::string NewRunFile() {
    const std::string folder = RunFolder();
    char name[MAX_PATH] = {};
    if (!GetTempFileNameA(WindowsName(folder).c_str(), "lir", 0, name)) return "";
    const std::string windowsName(name);
    return folder + "/" + windowsName.substr(windowsName.find_last_of('\\') + 1);
}

}  // namespace testing_support
