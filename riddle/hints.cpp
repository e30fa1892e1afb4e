// The hint timer along the top edge, the hint button and the hint table.
#include <cstdint>
#include <cstdlib>

#include "game.h"

namespace riddle {

void Game::NextLevel() {
    ++Level;
    TipStart = CurTime;
    TipsShown = 0;
    TipRunning = 1;
}

std::string Game::FormatTime(int ms) {
    // In 64 bits: the magnitude of the smallest Int does not fit an Int.
    const std::int64_t total = std::llabs(static_cast<std::int64_t>(ms)) / 1000;
    const std::int64_t m = total / 60;
    const std::int64_t s = total % 60;
    return std::to_string(m) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void Game::UpdateTipBar() {
    platform::setFont(Fonts[0]);
    SetGrey(0);
    if (TipsShown >= 3) return;

    // Clock values wrap as 32-bit counts; only their difference means anything.
    const int elapsed = platform::clockDiff(CurTime, TipStart);
    if (TipRunning == 1) {
        const double width = static_cast<double>(elapsed) / TipDelay * ScreenWidth;
        platform::drawRect(0, 0, static_cast<float>(width), 1);
        platform::drawText(FormatTime(platform::clockDiff(TipDelay, elapsed)), 4, 4);
    }
    if (elapsed > TipDelay) TipRunning = 0;

    SetGrey(255);
    // A restored progress file may hold a screen or a hint count outside the
    // table; such a screen offers no hint button.
    const bool inTable = Level >= 0 && Level < HintRows && TipsShown >= 0 && TipsShown < HintColumns;
    if (TipRunning != 0 || !inTable) return;
    if (ImageButton(ImgTipp, 0, 32, 17) == 1) {
        platform::notify(Hints[static_cast<std::size_t>(Level)][static_cast<std::size_t>(TipsShown)]);
        ++TipsShown;
        ++TipsUsed;
        TipRunning = 1;
        TipStart = CurTime;
    }
}

void Game::FillHints() {
    // The two people named on level 2: a writer of a poem on the Sphinx, and the
    // founder of the Bochum observatory that followed Sputnik's 20 MHz signal in 1957.
    Hints = {{
        {"Was ist als Lösung gesucht?", "Warum stehen die Zahlen so weit auseinander?",
         "Enthält die Überrschrift nicht auch Zahlen?"},
        {"Schon mal gelangweilt herumgeklickt?", "Ernsthaft? Steht doch alles da - Weiß auf Weiß!",
         "Wenn sie sich nur irgendwie ordnen ließen..."},
        {"Schon mal ein Werk von Oscar Wilde gelesen?\nMacht nichts, ist auch nicht nötig...\nWas wollte ich schreiben?",
         "Sternwarte Bochum!\nHeinz Kaminski!", "potentia Hydrogenii = 7"},
        {"Tausend und eine, um präzise zu sein.", "Es ging dabei um eine Höhle.", "Pedaliaceae!"},
        {"Computer arbeiten nur mit 0en und 1en und trotzdem\nstellen sie Zahlen & Buchstaben dar!",
         "Nimm nicht immer alles so wörtlich.", "Google es!"},
        {"Auch eine stehende Uhr geht 2x am Tag richtig.",
         "Diese Thermometer wurden in einem Observatorium geeicht.", "Überall Kommunisten!"},
        {"Du hörst nichts?\nDas ist richtig - hab' wohl wirklich was vergessen...", "Habe ich /alles/ vergessen?",
         "Was davon man als Password nimmt, sollte offensichtlich sein."},
        {"Wie muss die Lösung beschaffen sein?", "Ohne ist der Paketdienst aufgeschmissen.",
         "Die fünfte Zahl verwirrt dich?\nSie macht aber wirklich alles viel klarer!"},
        {"Mit Quark habe ich nichts am Hut.", "Ich lasse mich auch von Magnetfeldern leiten.",
         "Die Lösung ist recht Elementar..."},
    }};
}

} // namespace riddle
