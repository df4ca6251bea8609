// The fourteen sound effects of the game, on the PC speaker.
#include <array>

#include "game/game.h"
#include "platform/console.h"

namespace {

struct Step {
    unsigned hz;  // 0: the speaker is off for the step
    unsigned ms;
};

constexpr int MAX_STEPS = 12;

struct Effect {
    int steps;
    std::array<Step, MAX_STEPS> step;
};

constexpr std::array<Effect, 14> effects = {{
    {1, {{{262, 300}}}},  // 1-8: the C major scale, one note per colour
    {1, {{{294, 300}}}},
    {1, {{{330, 300}}}},
    {1, {{{349, 300}}}},
    {1, {{{392, 300}}}},
    {1, {{{440, 300}}}},
    {1, {{{494, 300}}}},
    {1, {{{524, 300}}}},              // 524, not 523: as it always sounded
    {2, {{{400, 100}, {150, 100}}}},  // a ball taken back
    {2, {{{500, 100}, {550, 100}}}},  // Enter, Esc
    {12,
     {{{0, 200},
       {333, 150},
       {0, 150},
       {280, 150},
       {0, 150},
       {300, 200},
       {0, 150},
       {333, 150},
       {0, 150},
       {280, 150},
       {0, 150},
       {300, 200}}}},                          // a win
    {3, {{{33, 500}, {50, 500}, {33, 500}}}},  // a loss
    {2, {{{300, 100}, {450, 90}}}},            // menu: next cell
    {2, {{{500, 100}, {350, 90}}}},            // menu: previous cell
}};

}  // namespace

void soundd(int x) {
    if (x < 1 || x > static_cast<int>(effects.size())) return;
    const Effect& e = effects[static_cast<std::size_t>(x - 1)];
    for (int i = 0; i < e.steps; ++i) {
        const Step& s = e.step[static_cast<std::size_t>(i)];
        if (s.hz == 0)
            nosound();
        else
            sound(s.hz);
        delay(s.ms);
    }
    nosound();
}
