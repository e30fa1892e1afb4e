// Where the system keeps a font family: the Windows fonts folder, else fontconfig's match.
#include <fontconfig/fontconfig.h>

#include "platform/app.h"
#include "platform/font.h"

namespace platform {

namespace {

std::string fontconfigMatch(const std::string& family) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // Fonts are looked up a few times at start-up only; give the caches back.
    FcFini();
    return path;
}

} // namespace

std::string systemFontPath(const std::string& family) {
    const std::string windir = getEnv("windir");
    if (!windir.empty()) return localPath(windir + "\\fonts\\" + family + ".ttf");
    return fontconfigMatch(family);
}

} // namespace platform
