// Start-up: window, room, start screen, data, the 26 letter textures, the wait
// for the player, then the first level and the frame loop.
#include "game.h"
#include "placed_text.h"

namespace letterball {

namespace {

const char* const FontPath =
    "etc/font/linux-truetypefonts/msttcorefonts/Arial (NICHT von Windows, kostenlos in ubuntu).ttf";

const PlacedText StartTexts[] = {
    {"Fange die Buchstabenbälle in alphabetischer Reihenfolge!", 50, 224},
    {"Richtig gefangene Buchstabenbälle bewegen sich nicht mehr.", 19, 277},
    {"Bewegende Bälle tauschen beim Kollidieren ihre Buchstaben.", 21, 329},
    {"Wenn alle Bälle gefangen sind und sich keiner mehr bewegt,", 28, 380},
    {"gelangt man in den nächsten Level mit jeweils zwei Bällen", 54, 431},
    {"mehr. Die Bälle sind jeweils ein bisschen kleiner und schneller.", 19, 481},
    {"Klickt man auf einen falschen Buchstaben, verliert man den", 31, 528},
    {"zuletzt gefangenen Ball und muss ihn wieder neu fangen.", 66, 573},
    {"Starte nun das Spiel mit Mausklick. Viel Spaß!", 152, 628},
};

// A failed load is passed on as a null texture. BuildRoom checks for that and leaves the panel
// untextured.
engine3d::Texture LoadRoomTexture(const char* path, float scale) {
    engine3d::Texture texture = engine3d::loadTexture(path, engine3d::TEXTURE_COLOR);
    if (texture && scale != 1.0f) engine3d::scaleTexture(texture, scale, scale);
    return texture;
}

} // namespace

// The order matters: the font must be current before any text is drawn, LoadData empties
// LetterTextures before MakeLetterTextures fills them, and both come before StartLevel, whose
// balls take their textures from that array.
int Game::RunGame() {
    platform::seedRnd(platform::millisecs());
    // Balls move by a fixed step per frame, not by elapsed time, so this timer's rate also sets
    // how fast they fly.
    FrameTimer = platform::createTimer(60);
    platform::setAppTitle("Fangolino");
    OpenWindow();
    BuildRoom();
    LoadTitleFont();
    ShowStartScreen();
    LoadData();
    MakeLetterTextures();
    WaitForStart();
    StartMusic();
    Balls.clear();
    // StartLevel writes Balls[i] directly, so all 26 slots must exist first. Unused slots stay
    // null, and the loops over the balls stop at or skip a null slot.
    Balls.resize(MaxBalls);
    // FirstLevel is still 1 here, so this call skips the fade-out and the new-level sound. Four
    // balls get size 2.5 and speed factor 0.5 + 4/26, about 0.65.
    StartLevel(4);
    FrameLoop();
    return 0;
}

void Game::OpenWindow() {
    engine3d::graphics3D(1000, 700, 0, 2, 60);
    Pivot = engine3d::createPivot();
    engine3d::positionEntity(Pivot, 0, 0, 0);
    Camera = engine3d::createCamera(Pivot);
    // The room reaches from z = -6 to 6, so the camera stands 8 units in front of its open side,
    // and a smaller z means nearer to the player.
    engine3d::positionEntity(Camera, 0, 0, -14);
    Light = engine3d::createLight(engine3d::LIGHT_DIRECTIONAL);
    engine3d::rotateEntity(Light, 75, 15, 0);
}

void Game::BuildRoom() {
    // With R = 6 the side walls stand at x = ±10, floor and ceiling at y = ±7 and the back wall at
    // z = 6. BounceOffWalls repeats these bounds less the ball's size, so change both together.
    constexpr float R = RoomSize;
    engine3d::Texture bricks = LoadRoomTexture("etc/images/Bricks.png", 0.2f);
    engine3d::Texture floor = LoadRoomTexture("etc/images/Floor.png", 0.15f);
    engine3d::Texture top = LoadRoomTexture("etc/images/Top.png", 1.0f);
    RoomTextures = {bricks, floor, top};

    struct Panel {
        float sx, sy, sz, px, py, pz;
        // Refers to the local textures above, which outlive the panel array.
        const engine3d::Texture& texture;
    };
    // The side toward the camera stays open.
    const Panel panels[] = {
        {1.5f * R + 1, 0, R, 0, -(R + 1), 0, floor},     // floor
        {0, R + 1, R, -(1.5f * R + 1), 0, 0, bricks},    // left wall
        {1.5f * R + 1, 0, R, 0, R + 1, 0, top},          // ceiling
        {0, R + 1, R, 1.5f * R + 1, 0, 0, bricks},       // right wall
        {1.5f * R + 1, R + 1, 0, 0, 0, R, bricks},       // back wall
    };
    RoomCubes.clear();
    for (const Panel& p : panels) {
        engine3d::Entity cube = engine3d::createCube();
        engine3d::scaleEntity(cube, p.sx, p.sy, p.sz);
        engine3d::positionEntity(cube, p.px, p.py, p.pz);
        if (p.texture) engine3d::entityTexture(cube, p.texture, 0, 0);
        RoomCubes.push_back(cube);
    }
}

void Game::LoadTitleFont() {
    // A null font makes the built-in font current.
    TitleFont = platform::loadFont(FontPath, 70, platform::SMOOTHFONT);
    // The font stays current from here on: the ball letters, the click feedback and the closing
    // screen draw with it too.
    platform::setFont(TitleFont);
}

// Presented once only; the picture stays up until the first level's fade-in flips again.
void Game::ShowStartScreen() {
    engine3d::renderWorld();
    engine3d::renderWorld();
    engine3d::begin2D();
    platform::setBlend(platform::ALPHABLEND);
    platform::setScale(1, 1);
    platform::drawText("Fangolino", 300, 70);
    platform::setScale(0.5f, 0.5f);
    DrawPlacedTexts(StartTexts);
    platform::setScale(1, 1);
    engine3d::end2D();
    platform::flip();
}

void Game::LoadData() {
    Music = platform::loadSound("etc/sounds/Music.ogg", 0);
    // Frame 0 is shown for a right catch and frame 1 for a wrong one, see StartFeedback.
    Hands = platform::loadAnimImage("etc/images/hands.png", 78, 81, 0, 2);
    platform::midHandleImage(Hands);
    OkSound = platform::loadSound("etc/sounds/Ok.ogg", 0);
    FailureSound = platform::loadSound("etc/sounds/Failure.ogg", 0);
    NewLevelSound = platform::loadSound("etc/sounds/NewLevel.ogg", 0);
    LastLevelSound = platform::loadSound("etc/sounds/LastLevel.ogg", 0);
    LetterTextures = {};
}

// All letters are painted in turn on the same 200 x 200 corner, so each must be grabbed before the
// next pass paints over it.
void Game::MakeLetterTextures() {
    // Drawn into the back buffer and never presented: the start screen stays up.
    engine3d::begin2D();
    BallSurface = platform::loadImage("etc/images/BallSurface.png");
    for (int i = 0; i < 26; ++i) {
        platform::setScale(1, 1);
        platform::setAlpha(1);
        platform::setBlend(platform::ALPHABLEND);
        if (BallSurface) {
            platform::drawImage(BallSurface, 0, 0, 0);
        } else {
            // Without the surface picture the letter still needs a plain ground to read on.
            platform::setColor(96, 96, 96);
            platform::drawRect(0, 0, 200, 200);
        }
        // White also stays the current colour afterwards; the feedback and closing screen set none
        // of their own.
        platform::setColor(255, 255, 255);
        platform::drawText(platform::chr(65 + i), 80, 80);
        platform::Pixmap pixmap = platform::grabPixmap(0, 0, 200, 200);
        engine3d::Texture texture = engine3d::loadTextureFromPixmap(pixmap, engine3d::TEXTURE_COLOR);
        // Index 0 is A and 25 is Z, the same numbering as a ball's Letter.
        LetterTextures[i] = texture;
        if (texture) engine3d::scaleTexture(texture, 0.5f, 0.5f);
    }
    engine3d::end2D();
}

// Escape starts the game here just as a click does; only closing the window ends the program.
void Game::WaitForStart() {
    for (;;) {
        platform::waitTimer(FrameTimer);
        if (platform::closeRequested()) platform::endProgram(0);
        if (platform::mouseHit(platform::MOUSE_LEFT) != 0) return;
        // Only asked when no click came, so an Escape in the same tick stays counted.
        if (platform::keyHit(platform::KEY_ESCAPE) != 0) return;
    }
}

// The first playing runs at the normal rate. Once its channel falls silent, RepeatMusic goes on
// with rate index 1.
void Game::StartMusic() {
    if (Music) MusicChannel = platform::playSound(Music);
}

} // namespace letterball
