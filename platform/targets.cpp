/*
 * Keeps the clickable rectangles of the screen now waiting in one fixed table and finds the key a
 * position gives. A screen registers its targets, key_at() and moved() search them, and taken()
 * notes the clicked item and empties the table for the next screen.
 */
#include "platform/targets.h"

#include <array>
#include <cstddef>

namespace mouse {

namespace {

struct Target {
    int left, top, right, bottom, key, n;
    bool hover;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The busiest screen, a game, has eleven.
constexpr std::size_t MAX_TARGETS = 16;
std::array<Target, MAX_TARGETS> targets;
std::size_t count = 0;
int anywhere_key = -1;
int right_key = -1;

int hovered_n = -1;
int clicked_n = -1;

}  // namespace

// Leaves hovered_n and clicked_n alone: taken() sets clicked_n just before it calls this, and the
// screen asks clicked() afterwards.
void clear() {
    count = 0;
    anywhere_key = -1;
    right_key = -1;
}

void item(int left, int top, int right, int bottom, int key, int n, bool hover) {
    // A seventeenth target is dropped without a word.
    if (count == MAX_TARGETS) return;
    targets[count++] = {left, top, right, bottom, key, n, hover};
}

void target(int left, int top, int right, int bottom, int key) { item(left, top, right, bottom, key, -1, false); }

void anywhere(int key) { anywhere_key = key; }

void right(int key) { right_key = key; }

int take_hovered() {
    const int n = hovered_n;
    hovered_n = -1;
    return n;
}

int clicked() { return clicked_n; }

int key_at(int x, int y, Button b, int& n, bool* claimed) {
    n = -1;
    if (claimed) *claimed = false;
    if (b == Button::right) return right_key >= 0 ? right_key : anywhere_key;
    // Where rectangles overlap, the one registered first wins.
    for (std::size_t i = 0; i < count; ++i)
        if (targets[i].holds(x, y)) {
            n = targets[i].n;
            if (claimed) *claimed = true;
            return targets[i].key;
        }
    return anywhere_key;
}

void moved(int x, int y) {
    for (std::size_t i = 0; i < count; ++i)
        if (targets[i].hover && targets[i].holds(x, y)) {
            hovered_n = targets[i].n;
            return;
        }
}

void taken(int n) {
    clicked_n = n;
    clear();
}

}  // namespace mouse
