// The headless backend always uses the silent driver, on the manual clock, and
// records every channel started for the tests.
#include "audio_internal.h"

namespace platform::audio {

// The headless backend's record (headless.cpp).
void recordChannelStart(const Channel& channel, bool cued);
bool onlyInRecord(const Voice& v);

Driver& driver() {
    static Driver* d = [] {
        channelStarted = &recordChannelStart;
        heldOnlyByRecord = &onlyInRecord;
        return makeSilentDriver().release(); // lives as long as the process
    }();
    return *d;
}

} // namespace platform::audio
