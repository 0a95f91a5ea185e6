// Shows the scene on the terminal: the visible surfaces laid over each other back to front,
// only the cells that differ from what the terminal already shows handed to ncurses, which
// in turn sends only what changed on the screen. Driver thread only.
#pragma once

#include "platform/drivers/tty/scene.h"

#include <map>
#include <vector>

namespace platform::tty {

class Composer {
  public:
    // Everything is written again on the next show (after a resize or a cleared screen).
    void forget();
    // Writes the scene if it changed since the last show (or after forget).
    void show(Scene& scene);

  private:
    // The ncurses attributes of a cell: colour pair and style.
    unsigned long attributesOf(const Cell& cell);
    short pairOf(int foreground, int background);

    int columns_ = 0, rows_ = 0;
    std::vector<Cell> frame_, shown_;
    bool forgotten_ = true;
    std::map<int, short> pairs_;
};

} // namespace platform::tty
