// Screen output layer (see screen.h).
#include "console/screen.h"

namespace krv {

namespace {
char num_buf_store[NUM_BUF_SIZE];
}

uint16_t cur_method = METHOD_DOS;
uint16_t menu_method = METHOD_DOS;
uint16_t startup_method = METHOD_DOS;
uint16_t text_seg = 0;
uint16_t startup_seg = 0;
uint16_t cursor_ofs = 0;
uint16_t screen_rows = 25;
uint16_t screen_cols = 80;
uint16_t centre_col = 40;
uint16_t scroll_top = 0;
uint16_t msg_row = 0;
uint16_t below_menu_used = 0;
uint8_t cur_attr = 0x07;
uint8_t attr_normal = 0x07;
uint8_t attr_highlight = 0x0F;
uint8_t attr_status = 0x70;
uint8_t attr_selector = 0x50;
uint16_t blank_cell = 0x0720;
uint16_t cga_mode_on = 0x2D;
uint16_t cga_mode_off = 0x01;
uint16_t last_role = ROLE_NORMAL;
char* num_buf = num_buf_store;
FILE* list_stream = stdout;
uint16_t menu_drawn = 0;
uint16_t menu_bottom = 0;

uint16_t use_colour = 0;
uint16_t snow_suppress = 0;
uint16_t raw_output = 0;
uint16_t size_call_on = 0;
uint16_t size_call_ax = 0;
uint16_t screen_width = 80;
uint16_t screen_height = 25;
uint16_t exit_call_ax = 0;

const ColourTable colour_table_defaults = {
    {0, 1, 0, 0, 0}, {7, 7, 0, 0, 0}, {0, 0, 7, 5, 0}};
ColourTable colour_table = colour_table_defaults;

}  // namespace krv
