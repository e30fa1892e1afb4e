// The test backend: a manual clock, scripted input, drawing recorded instead of shown.
#include "platform/headless.h"

#include <vector>

#include "../internal.h"
#include "platform/app.h"
#include "platform/system.h"
#include "platform/window.h"

namespace platform {

namespace {
// Everything this backend remembers itself. A field added here needs a default value, because
// reset() restores the state by assigning a fresh object.
struct HeadlessState {
    std::int64_t clockNs = 0;
    bool windowOpen = false;
    int width = 0, height = 0, hertz = 0;
    int openCount = 0;
    int waits = 0;
    bool mouseVisible = true;
    std::function<void(int)> waitHook;
    std::function<void(const std::string&)> notifyHook;
    std::vector<headless::DrawCommand> log;
    std::vector<std::string> messages;
};
HeadlessState g;

// Takes a snapshot of the drawing state, so later setters do not alter commands already logged.
// The font is a plain pointer that keeps nothing alive; compare it, but follow it only while the
// font is held elsewhere.
headless::DrawCommand command(headless::DrawCommand::Kind kind) {
    const auto& s = detail::drawState();
    headless::DrawCommand c{};
    c.kind = kind;
    c.r = s.r;
    c.g = s.g;
    c.b = s.b;
    c.alpha = s.alpha;
    c.blend = s.blend;
    c.scaleX = s.scaleX;
    c.scaleY = s.scaleY;
    c.rotation = s.rotation;
    c.font = s.font.get();
    return c;
}
} // namespace

namespace detail {
std::int64_t nowNs() { return g.clockNs; }
// Time jumps to the deadline without a real delay. A deadline already past leaves the clock alone,
// so waiting cannot turn it back.
void sleepUntilNs(std::int64_t when) {
    if (when > g.clockNs) g.clockNs = when;
}
void pumpEvents() {}
void afterWait() {
    ++g.waits;
    if (g.waitHook) {
        // Calling g.waitHook directly would destroy the running function if it called onWait or
        // reset.
        auto hook = g.waitHook; // the hook may replace itself
        hook(g.waits);
    }
}
void closeWindow() { g.windowOpen = false; }
void titleChanged() {}
} // namespace detail

// Window
void openWindow(int width, int height, int, int hertz, int) {
    g.windowOpen = true;
    g.width = width;
    g.height = height;
    g.hertz = hertz;
    // Counts reopenings too; closing does not lower it.
    ++g.openCount;
}
bool windowOpen() { return g.windowOpen; }
// The size stays stored after closing, but is reported as 0 until the window opens again.
int windowWidth() { return g.windowOpen ? g.width : 0; }
int windowHeight() { return g.windowOpen ? g.height : 0; }

// Only logs the call: the clock stands still, so a test has to advance time itself or through
// waits.
void flip(int sync) {
    auto c = command(headless::DrawCommand::Flip);
    c.sync = sync;
    g.log.push_back(c);
}

// Drawing
void cls() {
    auto c = command(headless::DrawCommand::Cls);
    const auto& s = detail::drawState();
    // Clearing uses its own colour, so the drawing colour that command() filled in is replaced.
    c.r = s.clearR;
    c.g = s.clearG;
    c.b = s.clearB;
    g.log.push_back(c);
}

void keepScenery() { g.log.push_back(command(headless::DrawCommand::Scenery)); }

void drawLine(float x1, float y1, float x2, float y2, bool drawLastPixel) {
    // A drawing that would not be visible leaves no record, here and in the calls below.
    if (!detail::visibleAlpha()) return;
    auto c = command(headless::DrawCommand::Line);
    c.x = x1;
    c.y = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.lastPixel = drawLastPixel;
    g.log.push_back(c);
}

void drawRect(float x, float y, float width, float height) {
    if (!detail::visibleAlpha()) return;
    auto c = command(headless::DrawCommand::Rect);
    c.x = x;
    c.y = y;
    // For a rectangle x2 and y2 carry the size, not the far corner: a 30 by 40 one at 10, 20 logs
    // 30 and 40.
    c.x2 = width;
    c.y2 = height;
    g.log.push_back(c);
}

void drawImage(const Image& image, float x, float y, int frame) {
    if (!image || frame < 0 || frame >= static_cast<int>(image->cells.size()) || !detail::visibleAlpha()) return;
    auto c = command(headless::DrawCommand::Image);
    c.image = image.get();
    c.frame = frame;
    c.x = x;
    c.y = y;
    g.log.push_back(c);
}

void drawImageBatch(const Image& image, std::span<const ImageInstance> instances) {
    if (!image || !detail::visibleAlpha()) return;
    // One record per instance, so a batch reads in the log like the single draws it replaces.
    const int frames = static_cast<int>(image->cells.size());
    for (const ImageInstance& in : instances) {
        // A bad frame skips this instance only; the rest of the batch is still logged.
        if (in.frame < 0 || in.frame >= frames) continue;
        auto c = command(headless::DrawCommand::Image);
        c.image = image.get();
        c.frame = in.frame;
        c.x = in.x;
        c.y = in.y;
        // The instance's own rotation replaces that of the drawing state; colour, alpha, blend and
        // scale still come from the state.
        c.rotation = in.rotation;
        g.log.push_back(c);
    }
}

void drawText(const std::string& text, float x, float y) {
    if (!detail::visibleAlpha()) return;
    // Glyphs are made as the real backend makes them, so a missing one shows here too.
    FontData& font = detail::activeFont();
    // Called for its effect on the font's table and atlas; the glyph itself is not needed.
    for (char32_t ch : detail::decodeUtf8(text)) detail::glyphOf(font, ch);
    auto c = command(headless::DrawCommand::Text);
    c.text = text;
    c.x = x;
    c.y = y;
    g.log.push_back(c);
}

// The log keeps the size as asked, while the pixmap treats a negative one as 0: a width of -5 is
// logged as -5 and returns no pixels. With nothing drawn to read from, every byte returned is
// zero.
Pixmap grabPixmap(int x, int y, int width, int height) {
    auto c = command(headless::DrawCommand::Grab);
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.x2 = static_cast<float>(width);
    c.y2 = static_cast<float>(height);
    g.log.push_back(c);
    auto pix = std::make_shared<PixmapData>();
    pix->width = width > 0 ? width : 0;
    pix->height = height > 0 ? height : 0;
    pix->rgba.assign(static_cast<std::size_t>(pix->width) * pix->height * 4, 0);
    return pix;
}

// System
void setMouseVisible(bool visible) { g.mouseVisible = visible; }
void moveMouse(int x, int y) { detail::setMousePosition(x, y); }
void notify(const std::string& text, bool) {
    // Stored before the hook runs, so the hook already finds its text in messages().
    g.messages.push_back(text);
    // What the hook scripts happens while the box is open.
    detail::beginModal();
    if (g.notifyHook) {
        // A copy, as in afterWait, so the hook may install another while it runs.
        auto hook = g.notifyHook;
        hook(text);
    }
    detail::endModal();
}

namespace headless {

// Puts back both this backend's state and the shared modules' state. It also drops the hooks, the
// logs and the open window, so a test must install its hooks afterwards.
void reset() {
    g = HeadlessState{};
    clearSoundsStarted();
    detail::resetDrawState();
    detail::resetImageDefaults();
    detail::resetInput();
    detail::resetApp();
    detail::resetRandom();
    detail::resetFiles();
}

// Widened before multiplying: 3000 ms is 3000000000 ns, too much for a 32-bit int. Unlike waiting,
// this can set the clock back.
void setClock(int ms) { g.clockNs = static_cast<std::int64_t>(ms) * 1000000; }
void advanceClock(int ms) { g.clockNs += static_cast<std::int64_t>(ms) * 1000000; }

void setMouse(int x, int y) { detail::setMousePosition(x, y); }
void pressMouse(int button, int count) { detail::addMouseHit(button, count); }
void pressKey(int key, int count) { detail::addKeyHit(key, count); }
void requestClose() { detail::setCloseRequest(); }

void onWait(std::function<void(int)> hook) { g.waitHook = std::move(hook); }
void onNotify(std::function<void(const std::string&)> hook) { g.notifyHook = std::move(hook); }

// This is the live log: later drawing adds to it and clearDrawLog empties it, so copy it to
// compare frames.
const std::vector<DrawCommand>& drawLog() { return g.log; }
void clearDrawLog() { g.log.clear(); }
const std::vector<std::string>& messages() { return g.messages; }
// With 10, ten more bytes are written before a write fails as if the disk were full; a negative
// count lifts the limit.
void injectWriteFailure(long long bytes) { detail::setWriteBudget(bytes); }

bool mouseVisible() { return g.mouseVisible; }
int windowOpenCount() { return g.openCount; }

} // namespace headless
} // namespace platform
