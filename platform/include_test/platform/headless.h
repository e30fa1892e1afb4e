// Test controls of the headless backend: a manual clock that also drives the
// timers, scripted input, recorded drawing, sounds and message boxes, and a full
// disk on demand. Only the headless backend's target exports this header.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/font.h"
#include "platform/image.h"

namespace platform::headless {

// Back to a fresh process: clock 0, no input, no window, empty records,
// default drawing state, no exit handlers, no title.
void reset();

// The manual clock. Waiting on a timer moves it to the timer's next tick.
void setClock(int ms);
void advanceClock(int ms);

// Scripted input, counted as the real backend counts events.
void setMouse(int x, int y);
void pressMouse(int button, int count = 1);
void pressKey(int key, int count = 1);
void requestClose();

// Called after every timer wait with the number of waits so far (1 for the
// first), so a test can script input frame by frame.
void onWait(std::function<void(int waits)> hook);
// Called by notify() with the text while the box is open; the box counts as
// closed when it returns. Input scripted inside it is dropped as the real box
// drops it, a close request is kept for the game.
void onNotify(std::function<void(const std::string& text)> hook);

struct DrawCommand {
    enum Kind { Cls, Image, Text, Line, Rect, Flip, Grab, Scenery } kind;
    std::string text;               // Text
    const ImageData* image = nullptr; // Image
    int frame = 0;
    float x = 0, y = 0;             // position; Line: start; Rect, Grab: top-left
    float x2 = 0, y2 = 0;           // Line: end; Rect, Grab: width and height
    bool lastPixel = false;         // Line
    int sync = 0;                   // Flip
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    const FontData* font = nullptr; // null: the built-in font
};
const std::vector<DrawCommand>& drawLog();
void clearDrawLog();

// Every sound started, played or cued, oldest first, with its channel. The
// record keeps the channels for reading, but does not count as holding them:
// a cued channel nobody else holds is still forgotten by the driver.
struct SoundStart {
    const SoundData* sound;
    Channel channel;
    bool cued;
};
const std::vector<SoundStart>& soundsStarted();
void clearSoundsStarted();
// What a channel is set to now; a null channel reads rate 0, volume 0, not paused.
float channelRate(const Channel& channel);
float channelVolume(const Channel& channel);
bool channelPaused(const Channel& channel);

const std::vector<std::string>& messages(); // texts of notify(), oldest first

// After `bytes` more bytes have been written through streams, every further
// write fails (as on a full disk). -1 turns it off; reset() does too.
void injectWriteFailure(long long bytes);
bool mouseVisible();
int windowOpenCount();

} // namespace platform::headless
