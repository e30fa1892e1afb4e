// The headless backend always uses the silent driver, on the manual clock.
#include "audio_internal.h"

namespace platform::audio {

Driver& driver() {
    static Driver* d = makeSilentDriver().release(); // lives as long as the process
    return *d;
}

} // namespace platform::audio
