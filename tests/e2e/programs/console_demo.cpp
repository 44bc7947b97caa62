// A small program over the console routines and the real terminal back end,
// driven by the end-to-end tests: a banner, a name prompt (getname), a
// yes/no question (ask_yes_no), a line edit (edit_line), a closing message,
// and then the way out the first parameter names.
//
//     console_demo [ok|fail|segv|abort [D|M|C|E|V]]
//
// ok: display_restore and status 0; fail: exit(1) at once, leaving the
// terminal to the layer's exit handler; segv: a write fault, as through a
// null pointer (SIGSEGV); abort: abort(). The screen method is KRVDISP's,
// or the second parameter's when given (the same first letters as KRVDISP).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/terminal.h"

namespace {

// The crash: a write into the unmapped first page, where a field of a
// structure reached through a null pointer lies. The address is read from
// a volatile, so neither the compiler nor the null-pointer check of the
// sanitizer builds turns the write fault into something else.
volatile std::uintptr_t crash_address = 16;

uint16_t method_from_letter(char c) {
    switch (c) {
        case 'M':
        case 'm': return krv::METHOD_MDA;
        case 'C':
        case 'c': return krv::METHOD_CGA;
        case 'E':
        case 'e': return krv::METHOD_EGA;
        case 'V':
        case 'v': return krv::METHOD_VGA;
        default: return krv::METHOD_DOS;
    }
}

void show_result(const char* label, const char* text) {
    krv::scr_puts(label);
    krv::scr_puts(text);
    krv::scr_newline();
}

}  // namespace

int main(int argc, char** argv) {
    const char* way_out = argc > 1 ? argv[1] : "ok";
    plat::terminal_init();
    uint16_t method = krv::METHOD_NOT_SET;
    krv::display_setup(&method);
    if (argc > 2) {
        method = method_from_letter(argv[2][0]);
        krv::display_setup(&method);
    }

    krv::scr_clear();
    krv::scr_puts("\fconsole_demo\t - the console routines on a real terminal\n");
    std::snprintf(krv::num_buf, krv::NUM_BUF_SIZE, "Screen method %u, %ux%u\n\n",
                  static_cast<unsigned>(krv::cur_method), static_cast<unsigned>(krv::screen_cols),
                  static_cast<unsigned>(krv::screen_rows));
    krv::scr_puts(krv::num_buf);

    krv::scr_puts("Your name: ");
    char* name = krv::getname(20, 0, "nobody");
    show_result("Hello, ", name ? name : (krv::edit_aborted ? "(aborted)" : "(none)"));
    std::free(name);

    krv::scr_puts("Go on (Y/N)? ");
    show_result("Answer: ", krv::ask_yes_no(-1) ? "yes" : "no");

    char line[31] = "hello world";
    krv::scr_newline();
    krv::scr_puts("Edit: ");
    const int16_t row = static_cast<int16_t>(krv::scr_cursor_pos().row);
    uint16_t key = krv::edit_line(30, 6, row, line, krv::EDIT_OPTIONS);
    std::snprintf(krv::num_buf, krv::NUM_BUF_SIZE, "Edited: [%s] key 0x%04X", line,
                  static_cast<unsigned>(key));
    krv::scr_puts(krv::num_buf);
    krv::scr_newline();

    krv::scr_message("All done", krv::MSG_NO_ALARM);

    if (std::strcmp(way_out, "fail") == 0) std::exit(1);
    if (std::strcmp(way_out, "segv") == 0) *reinterpret_cast<int*>(crash_address) = 1;
    if (std::strcmp(way_out, "abort") == 0) std::abort();
    krv::display_restore();
    return 0;
}
