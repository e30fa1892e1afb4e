// The modal message box, drawn by the platform inside the game window over the
// last presented frame. It needs no system box: that one fails where the X server
// lacks core fonts, opens away from the window without a window manager, and
// keeps a signal waiting until the player has pressed OK.
#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "../internal.h"
#include "platform/app.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/gl_hooks.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sdl_backend.h"

namespace platform {

namespace {

// A window-sized copy of a frame in a texture of its own.
struct FrameCopy {
    GLuint id = 0;
    int width = 0, height = 0;
    std::uint64_t generation = 0;

    bool valid() const { return id != 0 && generation == sdl::contextGeneration(); }
    void take(int w, int h) {
        if (!valid() || width != w || height != h) {
            if (valid()) glDeleteTextures(1, &id);
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            width = w;
            height = h;
            generation = sdl::contextGeneration();
        }
        glBindTexture(GL_TEXTURE_2D, id);
        glReadBuffer(GL_BACK);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    }
    // Covers the window with the copy, as it was taken.
    void draw() const {
        if (!valid()) return;
        sdl::flush2D();
        glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, id);
        glColor4f(1, 1, 1, 1);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // GL rows run bottom to top.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex2f(0, 0);
        glTexCoord2f(1, 1);
        glVertex2f(w, 0);
        glTexCoord2f(1, 0);
        glVertex2f(w, h);
        glTexCoord2f(0, 0);
        glVertex2f(0, h);
        glEnd();
        glPopAttrib();
        sdl::invalidateCache();
    }
};
FrameCopy g_presented;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const {
        return static_cast<float>(px) >= x && static_cast<float>(px) < x + w && static_cast<float>(py) >= y &&
               static_cast<float>(py) < y + h;
    }
};

// Looks of the box: a caption bar, a light body with the sign and the text, and
// a panel with the one OK button, which has the focus.
namespace look {
constexpr int captionHeight = 26;
constexpr int pad = 14;
constexpr int sign = 32;
constexpr int buttonW = 88, buttonH = 26;
constexpr int panelHeight = buttonH + 2 * 10;
constexpr int fontSize = 14;
} // namespace look

struct Box {
    std::vector<std::string> lines;
    Rect frame, caption, button;
    float textX = 0, textY = 0, signX = 0, signY = 0;
    int lineHeight = 0;
    bool serious = false;
    bool hover = false, pressed = false;
    bool done = false;
    bool dirty = true;
};
Box* g_open = nullptr;

// The system's sans font; the built-in font where it has none.
Font boxFont() {
    static bool tried = false;
    static Font font;
    if (!tried) {
        tried = true;
        const std::string path = systemFontPath("Arial");
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) font = loadFont(path, look::fontSize, SMOOTHFONT);
    }
    return font;
}

// The information sign (a blue disc with an "i") or the error sign (a red disc with a cross).
Image signImage(bool serious) {
    static Image images[2];
    Image& img = images[serious ? 1 : 0];
    if (img) return img;
    constexpr int n = look::sign;
    auto pix = std::make_shared<PixmapData>();
    pix->width = pix->height = n;
    pix->rgba.assign(static_cast<std::size_t>(n) * n * 4, 0);
    const float c = n / 2.0f, r = n / 2.0f - 1;
    const std::uint8_t disc[3] = {static_cast<std::uint8_t>(serious ? 196 : 0), static_cast<std::uint8_t>(serious ? 43 : 103),
                                  static_cast<std::uint8_t>(serious ? 28 : 192)};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float px = x + 0.5f - c, py = y + 0.5f - c;
            const float cover = std::clamp(r - std::sqrt(px * px + py * py) + 0.5f, 0.0f, 1.0f);
            bool mark;
            if (serious) {
                // Two strokes of the cross, 3 pixels wide, inside the disc's middle.
                const bool inside = std::fabs(px) < 8 && std::fabs(py) < 8;
                mark = inside && (std::fabs(px - py) < 2.2f || std::fabs(px + py) < 2.2f);
            } else {
                const bool dot = px * px + (py + 8) * (py + 8) < 6.5f;
                const bool stem = std::fabs(px) < 2 && py > -3 && py < 10;
                mark = dot || stem;
            }
            std::uint8_t* p = pix->rgba.data() + (static_cast<std::size_t>(y) * n + x) * 4;
            for (int k = 0; k < 3; ++k) p[k] = mark ? 255 : disc[k];
            p[3] = static_cast<std::uint8_t>(cover * 255 + 0.5f);
        }
    }
    img = imageFromPixmap(pix, FILTEREDIMAGE);
    setImageHandle(img, 0, 0);
    return img;
}

// The text's lines, each broken at spaces where it is wider than the box may be.
std::vector<std::string> wrap(const std::string& text, int maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            const std::size_t sp = std::min(para.find(' ', i), para.size());
            const std::string word = para.substr(i, sp - i);
            const std::string joined = line.empty() ? word : line + " " + word;
            if (!line.empty() && textWidth(joined) > maxWidth) {
                out.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            i = sp + 1;
        }
        out.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

Box layout(const std::string& text, bool serious, int winW, int winH) {
    using namespace look;
    Box b;
    b.serious = serious;
    b.lineHeight = std::max(textHeight("Ag"), 1) + 2;
    const int maxText = std::max(winW - 2 * 8 - 3 * pad - sign, 40);
    b.lines = wrap(text, maxText);
    int textW = textWidth(appTitle()) - sign;
    for (const auto& l : b.lines) textW = std::max(textW, textWidth(l));
    textW = std::min(textW, maxText);
    const int textH = static_cast<int>(b.lines.size()) * b.lineHeight;
    const int bodyH = std::max(textH, sign) + 2 * pad;
    const int w = std::max(pad + sign + pad + textW + pad, buttonW + 2 * pad);
    const int h = captionHeight + bodyH + panelHeight;
    // Centred in the window; a box taller or wider than it keeps its top-left corner inside.
    const float x = static_cast<float>(std::max((winW - w) / 2, 0));
    const float y = static_cast<float>(std::max((winH - h) / 2, 0));
    b.frame = {x, y, static_cast<float>(w), static_cast<float>(h)};
    b.caption = {x, y, static_cast<float>(w), static_cast<float>(captionHeight)};
    b.signX = x + pad;
    b.signY = y + captionHeight + pad;
    b.textX = x + pad + sign + pad;
    b.textY = y + captionHeight + pad + std::max(0, (sign - textH) / 2);
    b.button = {x + static_cast<float>(w - buttonW) / 2, y + static_cast<float>(h - panelHeight + 10),
                static_cast<float>(buttonW), static_cast<float>(buttonH)};
    return b;
}

void fill(const Rect& r, int red, int green, int blue, float alpha = 1) {
    setColor(red, green, blue);
    setAlpha(alpha);
    drawRect(r.x, r.y, r.w, r.h);
}

void outline(const Rect& r, int red, int green, int blue) {
    fill({r.x, r.y, r.w, 1}, red, green, blue);
    fill({r.x, r.y + r.h - 1, r.w, 1}, red, green, blue);
    fill({r.x, r.y, 1, r.h}, red, green, blue);
    fill({r.x + r.w - 1, r.y, 1, r.h}, red, green, blue);
}

void drawBox(const Box& b, const FrameCopy& backdrop) {
    using namespace look;
    backdrop.draw();
    setBlend(ALPHABLEND);
    setScale(1, 1);
    setRotation(0);
    setFont(boxFont());
    const Rect& f = b.frame;
    // A soft shadow to the lower right.
    for (int i = 1; i <= 4; ++i)
        fill({f.x + static_cast<float>(i), f.y + static_cast<float>(i), f.w, f.h}, 0, 0, 0, 0.07f);
    fill(f, 255, 255, 255);
    fill({f.x, f.y + f.h - static_cast<float>(panelHeight), f.w, static_cast<float>(panelHeight)}, 240, 240, 240);
    fill(b.caption, 43, 87, 154);
    setColor(255, 255, 255);
    drawText(appTitle(), f.x + 10, f.y + static_cast<float>((captionHeight - textHeight(appTitle())) / 2));
    outline(f, 43, 87, 154);

    setColor(255, 255, 255);
    setAlpha(1);
    drawImage(signImage(b.serious), b.signX, b.signY);
    setColor(0, 0, 0);
    for (std::size_t i = 0; i < b.lines.size(); ++i)
        drawText(b.lines[i], b.textX, b.textY + static_cast<float>(i) * static_cast<float>(b.lineHeight));

    const Rect& k = b.button;
    if (b.pressed && b.hover)
        fill(k, 204, 228, 247);
    else if (b.hover)
        fill(k, 229, 241, 251);
    else
        fill(k, 225, 225, 225);
    // The default button: a blue frame, two pixels wide.
    outline(k, 0, 120, 215);
    outline({k.x + 1, k.y + 1, k.w - 2, k.h - 2}, 0, 120, 215);
    setColor(0, 0, 0);
    setAlpha(1);
    drawText("OK", k.x + static_cast<float>((buttonW - textWidth("OK")) / 2),
             k.y + static_cast<float>((buttonH - textHeight("OK")) / 2));
}

void systemBox(const std::string& text, bool serious) {
    const Uint32 kind = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(kind, appTitle().c_str(), text.c_str(), nullptr) != 0)
        std::cerr << appTitle() << ": " << text << "\n";
}

// Shows the box until it is closed, then gives the back buffer back as the game left it.
void runBox(SDL_Window* window, const std::string& text, bool serious) {
    const int w = windowWidth(), h = windowHeight();
    // The box presents frames of its own: the frame in the making is no longer
    // one that its drawing alone makes.
    sdl::otherGL();
    FrameCopy unfinished; // the frame the game is drawing
    unfinished.take(w, h);
    const detail::DrawState saved = detail::drawState();
    setFont(boxFont());
    Box box = layout(text, serious, w, h);
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    box.hover = box.button.contains(mx, my);
    // Before the first frame is presented there is only the one in the making.
    const bool kept = g_presented.valid() && g_presented.width == w && g_presented.height == h;
    const FrameCopy& backdrop = kept ? g_presented : unfinished;
    g_open = &box;
    while (!box.done) {
        if (box.dirty) {
            box.dirty = false;
            drawBox(box, backdrop);
            sdl::flush2D();
            SDL_GL_SwapWindow(window);
        }
        detail::sleepUntilNs(detail::nowNs() + 15'000'000);
        if (detail::closePending()) box.done = true;
    }
    g_open = nullptr;
    unfinished.draw();
    glDeleteTextures(1, &unfinished.id);
    detail::drawState() = saved;
    sdl::invalidateCache();
    // The screen shows the box: the next frame is presented, equal or not.
    sdl::requestRepaint();
}

} // namespace

namespace sdl {

void keepPresentedFrame(int width, int height) {
    if (!contextAlive() || width <= 0 || height <= 0) return;
    flush2D();
    // The 3D renderer's texture bindings stay as they were.
    glPushAttrib(GL_TEXTURE_BIT);
    g_presented.take(width, height);
    glPopAttrib();
    invalidateCache();
}

void messageBoxEvent(const SDL_Event& e) {
    Box* b = g_open;
    if (!b) return;
    switch (e.type) {
    case SDL_WINDOWEVENT: b->dirty = true; break;
    case SDL_MOUSEMOTION: {
        const bool over = b->button.contains(e.motion.x, e.motion.y);
        if (over != b->hover) b->dirty = true;
        b->hover = over;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && b->button.contains(e.button.x, e.button.y)) {
            b->pressed = b->hover = b->dirty = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (b->pressed && b->button.contains(e.button.x, e.button.y)) b->done = true;
            b->pressed = false;
            b->dirty = true;
        }
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
        case SDLK_ESCAPE: b->done = true; break;
        default: break;
        }
        break;
    default: break;
    }
}

} // namespace sdl

void notify(const std::string& text, bool serious) {
    // What came before the box still counts for the game.
    detail::pumpEvents();
    detail::beginModal();
    SDL_Window* window = sdl::window();
    if (window && sdl::contextAlive()) {
        begin2D();
        runBox(window, text, serious);
        end2D();
    } else
        systemBox(text, serious);
    detail::endModal();
}

} // namespace platform
