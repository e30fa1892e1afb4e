// The closing screen after the 26-ball level: a congratulation fading in while
// the music fades out, then the last-level sound and two thumbs up.
#include "game.h"
#include "placed_text.h"

namespace letterball {

namespace {

constexpr int PhaseLength = 1500;

const PlacedText ClosingLines[] = {
    {"BRAVO, BRAVISSIMO!", 311, 230},
    {"Du hast im höchsten Level", 300, 310},
    {"alle 26 Buchstabenbälle in der", 264, 370},
    {"richtigen Reihenfolge gefangen!", 248, 430},
    {"Wieder neu starten mit Mausklick.", 240, 628},
};

} // namespace

void Game::ShowClosingScreen() {
    int start = platform::millisecs();
    auto elapsed = [start] { return platform::clockDiff(platform::millisecs(), start); };

    // A click still pending from the fade-out ends the screen before its first frame.
    while (platform::mouseHit(platform::MOUSE_LEFT) == 0) {
        engine3d::renderWorld();
        engine3d::begin2D();
        platform::setBlend(platform::ALPHABLEND);

        if (Music && platform::channelPlaying(MusicChannel)) {
            int e = elapsed();
            if (e < PhaseLength) {
                platform::setChannelVolume(MusicChannel, 1.0f - static_cast<float>(e) / PhaseLength);
            } else {
                // A stopped channel no longer plays, so this runs in one pass only.
                platform::stopChannel(MusicChannel);
                platform::playSound(LastLevelSound);
            }
        }

        int e = elapsed();
        if (e < PhaseLength) {
            platform::setAlpha(static_cast<float>(e) / PhaseLength);
            platform::setScale(1, 1);
        } else {
            // The alpha stays where the first phase left it.
            platform::setScale(1, 1);
            platform::drawImage(Hands, 140, 360, 0);
            platform::drawImage(Hands, 841, 360, 0);
        }

        platform::drawText("Fangolino", 300, 70);
        platform::setScale(0.5f, 0.5f);
        DrawPlacedTexts(ClosingLines);

        engine3d::end2D();
        platform::flip();

        if (platform::keyHit(platform::KEY_ESCAPE) != 0) platform::endProgram(0);
        if (platform::closeRequested()) platform::endProgram(0);
        platform::waitTimer(FrameTimer);
    }

    if (Music) MusicChannel = platform::playSound(Music);
}

} // namespace letterball
