#include "readme.h"

#include <cstdio>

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
    // Only a regular file is written: a folder, FIFO or device of that name is
    // refused with its reason, never blocked on.
    const platform::Stream stream = platform::writeFile(path);
    if (!stream) {
        std::fprintf(stderr, "%s: cannot be written (%s)\n", path.c_str(), platform::fileError().c_str());
        return false;
    }
    bool ok = true;
    for (const std::string& line : ReadMeLines()) ok = platform::writeLine(stream, line) && ok;
    ok = platform::closeStream(stream) && ok;
    if (!ok)
        std::fprintf(stderr, "%s: writing failed, the file is incomplete (%s)\n", path.c_str(),
                     platform::fileError().c_str());
    return ok;
}

} // namespace riddle
