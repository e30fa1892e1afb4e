#include "readme.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace riddle {

const std::vector<std::string>& ReadMeLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> l = {
            "Knobelon Volume 2 - Rätsel, Bilder und Programm: das Knobelon-Team",
            "",
            "Knobelon Volume 2 ist ein Rätselspiel.",
            "Alle benötigten Hinweise finden sich stets auf dem Schirm.",
            "Gespielt wird mit der Maus.",
            "",
            "Lösche die Datei 'FORTSCHRITT', wenn du von vorn beginnen möchtest.",
            "",
            "Ich Wünsche viel Spaß & Erfolg.",
        };
        l.resize(41); // lines 10 to 41 stay empty
        l.push_back("Gönn dir ein Glas Merlot.");
        return l;
    }();
    return lines;
}

bool WriteReadMe(const std::string& path) {
    // A folder of that name cannot be opened as a file; say so instead of
    // reporting a write that never happened.
    if (platform::fileType(path) == platform::FILETYPE_DIR) {
        std::fprintf(stderr, "%s: cannot be written, it is a folder\n", path.c_str());
        return false;
    }
    const platform::Stream stream = platform::writeFile(path);
    if (!stream) {
        std::fprintf(stderr, "%s: cannot be created (%s)\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (const std::string& line : ReadMeLines()) ok = platform::writeLine(stream, line) && ok;
    ok = platform::closeStream(stream) && ok;
    if (!ok) std::fprintf(stderr, "%s: writing failed, the file is incomplete\n", path.c_str());
    return ok;
}

} // namespace riddle
