// The screen size for the run on the terminal at hand, and the hand-over of
// a resize to the owner of the screen size (terminal.h terminal_fit_size,
// set_resize_handler).
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/core/input.h"
#include "platform/terminal.h"

namespace plat {
namespace {

// The framed menus are laid out on 80 columns.
constexpr int kLayoutCols = 80;

ResizeHandler g_resize_handler = nullptr;
unsigned g_resize_handled = 0;

}  // namespace

void terminal_fit_size(int* rows, int* cols) {
    int trows = 0, tcols = 0;
    terminal_size(&trows, &tcols);
    if (trows <= 0 || tcols <= 0) return;
    *rows = std::max(1, std::min(*rows, trows));
    *cols = std::max(1, std::min(*cols, std::max(tcols, kLayoutCols)));
}

void set_resize_handler(ResizeHandler handler) {
    g_resize_handler = handler;
    g_resize_handled = backend::resize_serial();
}

namespace core {

void check_resize() {
    unsigned serial = backend::resize_serial();
    if (serial == g_resize_handled) return;
    g_resize_handled = serial;
    if (g_resize_handler) g_resize_handler();
}

}  // namespace core
}  // namespace plat
