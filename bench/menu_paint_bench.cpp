// Bytes sent to the terminal for one Down key in LISTMAKR's main menu in a
// direct screen method (VGA), against a full redraw of the same screen.
// The painter sends only the cells that changed, so moving the selector bar
// should cost a small fraction of a redraw: the goal is at most 100 bytes.
//
// Each iteration runs the main menu on the test back end with the keys
// Down and Esc (the main menu has no return item, so Esc leaves it). The
// menu hook, called before each key, marks where the painted bytes of the
// move begin; the full redraw is the same screen painted from nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "console/keys.h"
#include "console/menu_engine.h"
#include "console/screen.h"
#include "listmakr_main.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

int pass = 0;
size_t move_start = 0;

void mark_passes() {
    if (++pass == 2) move_start = plat::testing::painted_bytes().size();
}

// One run of the main menu with Down, Esc; returns the bytes the Down
// key's paint sent.
size_t bytes_for_down_key() {
    listmakr::main_menu[0].current = 2;
    pass = 0;
    move_start = 0;
    plat::testing::clear_painted();
    plat::testing::push_input("\x1b[B\x1b");
    plat::testing::push_pause();
    krv::menu_hook = mark_passes;
    krv::menu_run(listmakr::main_menu, 1);
    // The Esc's read paints the Down key's changes.
    return plat::testing::painted_bytes().size() - move_start;
}

size_t bytes_for_full_redraw() {
    plat::testing::clear_painted();
    plat::video_invalidate();
    plat::video_paint();
    return plat::testing::painted_bytes().size();
}

void set_up_vga() {
    plat::testing::reset();
    static char buffer[krv::NUM_BUF_SIZE];
    krv::num_buf = buffer;
    krv::screen_width = 80;
    krv::screen_height = 25;
    krv::use_colour = 1;
    uint16_t method = krv::METHOD_VGA;
    krv::display_setup(&method);
}

void BM_MainMenuDownKey(benchmark::State& state) {
    set_up_vga();
    size_t move = 0, full = 0;
    for (auto _ : state) {
        move = bytes_for_down_key();
        full = bytes_for_full_redraw();
    }
    state.counters["move_bytes"] = static_cast<double>(move);
    state.counters["full_redraw_bytes"] = static_cast<double>(full);
    state.counters["ratio"] = full ? static_cast<double>(move) / static_cast<double>(full) : 0;
    std::printf(
        "main menu, VGA: Down key %zu bytes, full redraw %zu bytes, ratio %.3f (goal: move <= 100 "
        "bytes)\n",
        move, full, full ? static_cast<double>(move) / static_cast<double>(full) : 0.0);
}
BENCHMARK(BM_MainMenuDownKey)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
