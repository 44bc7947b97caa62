// The output layer: destination prompt, listing stream, page geometry,
// page breaks and headings, printer pauses, the interruption rule, export
// fields, the screen pager and the closing order.
#include "output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/drive_check.h"
#include "console/file_names.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text_files.h"
#include "printer_def.h"

namespace listmakr {

// The names declared in output.h, such as out_dest and page_lines, are references to members of
// this one object, so writing to them changes it directly.
OutputState output_state;

// Assigns new values into the same object, so the references in output.h stay valid. The open
// stream is not part of this state and is not closed here.
void reset_output_state() { output_state = OutputState{}; }

namespace {

// The stream select_output opened (null: none, or the screen).
FILE* open_stream = nullptr;
// Selects the matching close function, so it has to change together with open_stream.
bool open_is_printer = false;
bool closed_printer = false;  // the stream closed last was the printer

// Does nothing when no stream is open, so closing twice is harmless. *failed is set on an error
// but not cleared otherwise, so the caller must start it at false. krv::list_stream is left alone,
// and callers have to point it away from the closed stream themselves.
void close_open_stream(bool* failed) {
    if (open_stream == nullptr) return;
    const int r =
        open_is_printer ? plat::printer_close(open_stream) : plat::file_close(open_stream);
    if (r != 0 && failed != nullptr) *failed = true;
    // Copied before open_is_printer is cleared, because show_output_error needs to know afterwards
    // what kind of stream it was.
    closed_printer = open_is_printer;
    open_stream = nullptr;
    open_is_printer = false;
}

// A write or close that failed. A printer command that failed says so
// itself (its status, the command and its first line of errors), so the
// printer stream is closed first to learn how the command ended.
void show_output_error(uint16_t flags) {
    if (open_is_printer) {
        close_open_stream(nullptr);
        krv::list_stream = stdout;
    }
    // A disk file leaves this empty, and the general text is shown instead.
    const std::string failure = closed_printer ? plat::printer_failure() : std::string();
    krv::scr_message(failure.empty() ? "Output error (full disk?)" : failure.c_str(), flags);
}

// True (after a message naming the file) when name resolves to a file the
// program works from: the catalog in memory, the configuration file or the
// printer definition in use. A report never replaces one of those.
bool names_a_working_file(const char* name) {
    const struct {
        const char* file;
        const char* role;
    } working[] = {
        {krv::catalog_file, "the catalog in memory"},
        {krv::cfg_name, "the configuration file in use"},
        {printer_def_file, "the printer definition in use"},
    };
    for (const auto& w : working) {
        // Names that are null or empty are passed over, so a file that is not in use blocks
        // nothing.
        if (w.file == nullptr || w.file[0] == 0 || !plat::same_file(name, w.file)) continue;
        const std::string text =
            plat::resolved_name(name) + " is " + w.role + ", choose another name";
        krv::scr_message(text.c_str(), 0);
        return true;
    }
    return false;
}

// Refuses a page that cannot hold the headings, their blank lines and one
// entry: every page would then be all heading and the report would never
// end.
bool page_too_short(uint16_t screen_window) {
    if (report_heading_lines == 0) return false;
    // With headers on, 2 heading lines, 1 blank line after them and 1 between them, this comes to
    // 3 + 2 + 1 + 1 * 1 = 7 lines. There is one gap fewer than there are headings.
    int32_t needed = MIN_BODY_LINES;
    if (print_headers) {
        needed += report_heading_lines + krv::cfg_blank_after_headers +
                  static_cast<int32_t>(krv::cfg_blank_between_headers) * (report_heading_lines - 1);
    }
    // Signed, so margins larger than the paper give a negative count that is refused: length 10
    // with margins of 6 and 6 gives -2. The unsigned page_lines would wrap to a huge page instead.
    int32_t lines = 0;
    char text[200];
    if (out_dest == 'S' && screen_window) {
        lines = static_cast<int32_t>(krv::screen_rows) - 1;
        std::snprintf(text, sizeof text, "Screen Height %u: %ld lines a page, %ld needed",
                      static_cast<unsigned>(krv::screen_rows), static_cast<long>(lines),
                      static_cast<long>(needed));
    } else if (out_dest == 'E') {
        // An export has the fixed page length EXPORT_PAGE_LINES, so the paper settings do not
        // matter.
        return false;
    } else {
        lines = static_cast<int32_t>(krv::cfg_paper_length) - krv::cfg_top_margin -
                krv::cfg_bottom_margin;
        std::snprintf(text, sizeof text,
                      "Paper Length %u, Top margin %u, Bottom margin %u: %ld lines a page, "
                      "%ld needed",
                      static_cast<unsigned>(krv::cfg_paper_length),
                      static_cast<unsigned>(krv::cfg_top_margin),
                      static_cast<unsigned>(krv::cfg_bottom_margin), static_cast<long>(lines),
                      static_cast<long>(needed));
    }
    if (lines >= needed) return false;
    krv::scr_message(text, 0);
    return true;
}

// A margin that leaves no width would make every heading run backwards.
bool margin_too_wide() {
    // A margin equal to the paper width is refused too, as it would leave a width of 0. Passing
    // this test also keeps the later subtraction of out_margin from out_width from wrapping.
    if (out_dest == 'S' || out_margin < krv::cfg_paper_width) return false;
    char text[160];
    std::snprintf(text, sizeof text, "Left Margin %u leaves no room within Paper Width %u",
                  static_cast<unsigned>(out_margin), static_cast<unsigned>(krv::cfg_paper_width));
    krv::scr_message(text, 0);
    return true;
}

}  // namespace

// The length decides how much is written, so s needs no terminating zero. The listing stream gets
// the text as one block, the screen one character at a time.
void out_text(const char* s, size_t n, uint16_t to_screen) {
    if (!to_screen) {
        krv::list_write(s, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) krv::scr_putc(s[i], 1);
}

void out_line(const char* s, size_t n, uint16_t to_screen) {
    if (!to_screen) {
        krv::list_write(s, n);
        krv::list_write("\n", 1);
        return;
    }
    out_text(s, n, 1);
    krv::scr_newline(1);
}

// Zero or negative counts write nothing, so callers can pass a computed count unchecked. Larger
// counts go to the stream in blocks of up to 64: 150 becomes 64, 64 and 22.
void out_newlines(int n, uint16_t to_screen) {
    if (n <= 0) return;
    if (!to_screen) {
        static const char newlines[64] = {
            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
            '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
        while (n > 0) {
            const int k = n < 64 ? n : 64;
            krv::list_write(newlines, static_cast<size_t>(k));
            n -= k;
        }
        return;
    }
    for (int i = 0; i < n; ++i) krv::scr_newline(1);
}

void db_title_name(char* out, size_t size) {
    // With no room at all nothing would be written to out, and the loop below would read an unset
    // byte.
    if (size == 0) return;
    krv::name_parts parts;
    krv::split_name(krv::db_name, &parts);
    std::snprintf(out, size, "%s%s", parts.base, parts.ext);
    for (char* p = out; *p; ++p) {
        // Only the letters a to z are changed; all other bytes stay as they are.
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
}

// The clock is read at each call, so a report that runs past midnight carries the new date on its
// later pages. The date words have to be set first, because format_date is not given a date.
void format_today(char* out, size_t size, const char* numeric_fmt, const char* named_fmt) {
    const plat::DosDate today = plat::dos_get_date();
    krv::set_date_words(today.year, today.month, today.day);
    krv::format_date(out, size, numeric_fmt, named_fmt);
}

// Sets the geometry from the configuration, lets the chosen destination override it, checks it and
// only then opens a stream. A result of 1 can therefore leave out_dest, the margin and other
// settings already changed.
uint16_t select_output(uint16_t force_screen, uint16_t screen_window, uint16_t allow_export) {
    page_lines =
        static_cast<uint16_t>(krv::cfg_paper_length - krv::cfg_top_margin - krv::cfg_bottom_margin);
    out_margin = krv::cfg_left_margin;
    out_width = krv::cfg_paper_width;
    output_aborted = 0;
    // Closes whatever an earlier report left open, before any of the early returns below.
    release_output();

    char key = 0;
    // Any other key, including E when exports are not allowed, asks the question again.
    for (;;) {
        if (force_screen) {
            key = 'S';
        } else {
            krv::scr_puts(allow_export ? "Output to Printer, Screen, Disk or Export (P/S/D/E)? "
                                       : "Output to Printer, Screen or Disk (P/S/D)? ");
            key = static_cast<char>(krv::ask_key(krv::ASK_NO_DEFAULT));
        }
        export_mode = 0;
        print_headers = 1;
        if (key == krv::KEY_ESC) return 1;
        if (key == 'P' || key == 'S' || key == 'D') break;
        if (key == 'E' && allow_export) {
            export_mode = 1;
            print_headers = 0;
            // Export lines start at the first column, whatever left margin is configured.
            out_margin = 0;
            page_lines = EXPORT_PAGE_LINES;
            krv::scr_puts("Enter character to use as field separator (comma, space, tab, etc): ");
            const uint16_t sep = krv::ask_key(krv::ASK_NO_DEFAULT);
            if (sep == krv::KEY_ESC) return 1;
            field_sep = static_cast<char>(sep);
            krv::scr_puts("Put quotes around all strings? ");
            quote_all = krv::ask_yes_no(0);
            break;
        }
    }
    // Set before the checks below, because page_too_short and margin_too_wide read it.
    out_dest = key;

    if (key == 'S') {
        out_margin = 0;
        // Without screen_window the screen keeps the paper's page length and width. With it, 25
        // rows and 80 columns give 24 lines of 79 characters.
        if (screen_window) {
            page_lines = static_cast<uint16_t>(krv::screen_rows - 1);
            out_width = static_cast<uint16_t>(krv::screen_cols - 1);
        }
        if (page_too_short(screen_window)) return 1;
        krv::list_stream = stdout;
        // An error indicator left on the standard output would make output_interrupted stop the
        // new report at once. An old break request, cleared next, would bring up the abort
        // question.
        std::clearerr(krv::list_stream);
        krv::break_request = 0;
        krv::scr_set_cursor(1);
        return 0;
    }

    char* name = nullptr;
    if (key != 'P') {
        // The name belongs to this function from here on: a refused one is freed before the next
        // prompt, and each later way out frees it as well.
        for (;;) {
            krv::scr_puts("\nEnter disk file name: ");
            name = krv::getname(static_cast<int16_t>(krv::NAME_MAX_LEN), 0, "");
            if (krv::edit_aborted) return 1;
            if (name == nullptr) continue;
            krv::strip_trailing_blanks(name);
            if (names_a_working_file(name) || krv::check_new_file(name) != 0) {
                std::free(name);
                name = nullptr;
                continue;
            }
            break;
        }
        if (key == 'D') {
            krv::scr_puts("Do you want headers in disk file? (Y/N) ");
            print_headers = krv::ask_yes_no(1);
            if (out_margin > 0) {
                krv::scr_puts("Do you want left margin allowance in disk file? (Y/N) ");
                // Dropping the margin here comes before margin_too_wide, so a file written without
                // it is not refused because of it.
                if (!krv::ask_yes_no(static_cast<int16_t>(print_headers))) out_margin = 0;
            }
        }
    }
    if (margin_too_wide() || page_too_short(screen_window)) {
        // For the printer name is still null, which free accepts.
        std::free(name);
        return 1;
    }
    // From here the width excludes the margin: paper width 80 with margin 5 leaves 75.
    out_width = static_cast<uint16_t>(out_width - out_margin);
    if (name != nullptr && krv::check_drive(name) != 0) {
        std::free(name);
        return 1;
    }

    FILE* fp = nullptr;
    if (key == 'P') {
        fp = plat::printer_open();
        open_is_printer = true;
    } else {
        fp = plat::file_open(name, "w");
        open_is_printer = false;
    }
    // open_stream is still null here, so there is nothing to close, but open_is_printer must go
    // back to false.
    if (fp == nullptr) {
        krv::list_stream = stdout;
        std::string text = "Unable to open ";
        text += name != nullptr ? name : plat::printer_name();
        text += " for output";
        krv::scr_message(text.c_str(), 0);
        std::free(name);
        open_is_printer = false;
        return 1;
    }
    plat::file_set_buffer(fp, plat::OUTPUT_BUFFER_BYTES);
    // open_stream is the handle that gets closed; krv::list_stream, set below, is only a second
    // pointer to the same stream.
    open_stream = fp;
    closed_printer = false;
    krv::list_stream = fp;
    krv::list_utf8 = plat::text_files_utf8() ? 1 : 0;
    std::clearerr(krv::list_stream);
    krv::break_request = 0;
    std::free(name);
    krv::scr_set_cursor(1);
    return 0;
}

// The printer pause takes precedence: it replaces both the form feed and the filling newlines, on
// the first page too. The top margin follows in all cases except on the screen.
void end_previous_page(uint16_t first_page, uint16_t rest_lines, uint16_t to_screen) {
    if (to_screen) return;
    int count = 0;
    if (out_dest == 'P' && krv::cfg_pause_page_breaks) {
        ready_printer();
    } else if (first_page) {
        count = 0;
    } else if (krv::cfg_use_formfeeds) {
        out_text("\f", 1, 0);
    } else {
        count = rest_lines;
    }
    out_newlines(count + krv::cfg_top_margin, 0);
}

// *next_page is the number of the page about to start, 1 for the first. Without headers there is
// no page break or top margin either, so a file's pages run on as continuous text.
void begin_page(uint16_t* lines_used, uint16_t* next_page, const char* title, uint16_t to_screen) {
    if (to_screen) krv::scr_clear(1);
    if (!print_headers) {
        *lines_used = 0;
        ++*next_page;
        return;
    }
    if (!to_screen) {
        // Paper length 66, top margin 3 and 58 lines used leave 5 lines to the end of the sheet.
        // end_previous_page then adds the next top margin.
        int32_t rest =
            static_cast<int32_t>(krv::cfg_paper_length) - krv::cfg_top_margin - *lines_used;
        // A page that ran over would give a negative rest, and -2 would become 65534 newlines in
        // the cast below.
        if (rest < 0) rest = 0;
        end_previous_page(*next_page <= 1, static_cast<uint16_t>(rest), 0);
    }
    char name[krv::NAME_BUF_SIZE];
    db_title_name(name, sizeof name);
    char date[40];
    format_today(date, sizeof date, "%3u/%2u/%2u", "%3u-%.3s-%2u");
    // No separators are added between the parts, so the title has to bring the blanks it needs
    // around it.
    std::string heading = name;
    heading += title;
    heading += date;
    const int n = static_cast<int>(heading.size()) + 4;
    krv::scr_spaces(static_cast<int16_t>(out_margin), to_screen);
    out_text(heading.data(), heading.size(), to_screen);
    // n already includes 4 columns for "page", and the other 4 are for the number. A 30-character
    // heading in width 80 gets 80 - 34 - 4 = 42 blanks. A heading that is too long gets none, and
    // the line runs past the width.
    const int blanks = static_cast<int>(out_width) - n - 4;
    if (blanks > 0) krv::scr_spaces(static_cast<int16_t>(blanks), to_screen);
    out_text("page", 4, to_screen);
    krv::scr_print_int(static_cast<int16_t>(*next_page), 4, to_screen);
    krv::scr_newline(to_screen);
    *lines_used = 0;
    header_done(lines_used, to_screen, 1);
    ++*next_page;
}

// On the screen a heading counts as one line with no blanks. Elsewhere the blanks count too: with
// 1 blank between headers, the title takes *lines_used from 0 to 2.
void header_done(uint16_t* lines_used, uint16_t to_screen, uint16_t after_title) {
    ++*lines_used;
    if (to_screen) return;
    const uint16_t k = after_title ? krv::cfg_blank_between_headers : krv::cfg_blank_after_headers;
    out_newlines(k, 0);
    *lines_used = static_cast<uint16_t>(*lines_used + k);
    if (after_title) krv::scr_spaces(static_cast<int16_t>(out_margin), 0);
}

void send_box(const uint8_t* s, uint16_t to_screen) {
    if (s == nullptr) return;
    // A length byte above CTL_MAX is cut to CTL_MAX, so no more than that many bytes are read.
    const uint8_t n = s[0] > CTL_MAX ? CTL_MAX : s[0];
    for (uint8_t i = 1; i <= n; ++i) krv::scr_putc(static_cast<char>(s[i]), to_screen);
}

// For the screen the string is drawn through send_box, which also handles null. Otherwise its
// bytes go out raw, with the same limit on the length.
void send_ctl(const uint8_t* s, uint16_t to_screen) {
    if (s == nullptr || to_screen) {
        send_box(s, to_screen);
        return;
    }
    const uint8_t n = s[0] > CTL_MAX ? CTL_MAX : s[0];
    krv::list_write_raw(reinterpret_cast<const char*>(s + 1), n);
}

void ready_printer() {
    krv::scr_message("Ready printer", krv::MSG_LAST_ROW | krv::MSG_NO_ALARM);
    krv::scr_cr();
    krv::scr_clear_eol(1);
}

// The separator comes before the field, so the first field of a line has to be written another way
// if the line is not to start with a separator. With a comma as separator, the text 5" disk goes
// out as ,"5"" disk".
void export_field(const char* s, uint16_t to_screen) {
    out_text(&field_sep, 1, to_screen);
    if (s == nullptr || s[0] == 0) {
        if (quote_all) out_text("\"\"", 2, to_screen);
        return;
    }
    const bool quote =
        quote_all || std::strchr(s, field_sep) != nullptr || std::strchr(s, '"') != nullptr;
    if (!quote) {
        out_text(s, std::strlen(s), to_screen);
        return;
    }
    const std::string text = quoted_field(s);
    out_text(text.data(), text.size(), to_screen);
}

std::string quoted_field(const char* s) {
    std::string text = "\"";
    for (const char* p = s; *p; ++p) {
        if (*p == '"') text += '"';
        text += *p;
    }
    text += '"';
    return text;
}

// *next_page is one more than the page on the screen, and *pos is the first item not yet shown.
// The caller goes on at *pos + 1, so each way out that continues stores one less than the item
// wanted.
uint16_t screen_pager(int16_t* pos, uint16_t* next_page, uint16_t at_end, uint16_t* index) {
    // The end was reached on the first page, so there is nothing to page back to.
    if (at_end && *next_page < 3) {
        krv::return_prompt();
        return 1;
    }
    // Only the wording follows swap_pages; the tests below use KEY_PGUP and KEY_PGDN either way.
    const char* back = krv::swap_pages ? "PgDn" : "PgUp";
    const char* forward = krv::swap_pages ? "PgUp" : "PgDn";
    krv::scr_set_role(krv::ROLE_HIGHLIGHT);
    std::string prompt;
    if (at_end) prompt = std::string("---End: ") + back;
    else if (*next_page < 3) prompt = std::string("---Top: ") + forward;
    else prompt = std::string("---") + back + "/" + forward;
    prompt += " or Q for menu---";
    krv::scr_puts(prompt.c_str());
    krv::scr_set_role(krv::ROLE_NORMAL);
    for (;;) {
        const uint16_t key = krv::get_key();
        if (key == krv::KEY_ESC || key == 'Q' || key == 'q') return 1;
        if (key == krv::KEY_HOME) {
            *next_page = 1;
            *pos = -1;
            return 0;
        }
        if (key == krv::KEY_PGUP && *next_page >= 3) {
            *next_page = static_cast<uint16_t>(*next_page - 2);
            // The first loop finds the start of the page on the screen, the second the start of
            // the page before it. With pages starting at items 0, 20 and 40 and *pos at 40, i
            // stops at 20 and then at 0; *pos becomes -1 and *next_page goes from 3 to 1.
            int32_t i = *pos;
            while (i > 0) {
                --i;
                // Bit 15 is tested by itself, so the other bits of the entry do not matter here.
                if (index[i] & PAGE_START_MARK) break;
            }
            while (i > 0) {
                --i;
                if (index[i] & PAGE_START_MARK) break;
            }
            *pos = static_cast<int16_t>(i - 1);
            return 0;
        }
        if (key == krv::KEY_PGDN && !at_end) {
            *pos = static_cast<int16_t>(*pos - 1);
            return 0;
        }
    }
}

uint16_t output_interrupted() {
    // Looked at every few milliseconds, with the keyboard: a failed write
    // or a Ctrl-Break stops the output a few lines later at most.
    if (!krv::output_keys_due()) return 0;
    return output_interrupted_now();
}

uint16_t output_interrupted_now() {
    krv::look_at_output_keys();
    // Tested before the break request, so a report whose stream has failed stops without asking
    // the user.
    if (std::ferror(krv::list_stream)) return 1;
    if (krv::break_request) {
        krv::scr_message("Abort printing (Y/N)? ",
                         krv::MSG_LAST_ROW | krv::MSG_NO_ALARM | krv::MSG_NO_WAIT);
        if (krv::ask_yes_no(-1)) {
            // Both reasons for stopping return 1; this flag lets the report tell the user's choice
            // from a write error.
            output_aborted = 1;
            return 1;
        }
        // After No the request must be cleared, or the next look would ask again.
        krv::break_request = 0;
    }
    return 0;
}

// A stream error is handled first: the printer's closing string is then not sent, and on the
// screen the error message replaces the return prompt.
uint16_t close_output(uint16_t message_flags, uint16_t deinit) {
    uint16_t failed = 0;
    if (std::ferror(krv::list_stream)) {
        show_output_error(message_flags);
        failed = 1;
    } else if (out_dest == 'S') {
        krv::return_prompt();
    } else {
        if (deinit == DEINIT_ALWAYS || (deinit == DEINIT_WITH_HEADERS && print_headers)) {
            // Has to go out while the stream is still open, and so before the close below.
            send_ctl(prn_deinit, 0);
        }
        // Buffered text may reach the disk only when the stream is closed, so a full disk can show
        // up here although the error indicator was clear.
        bool close_failed = false;
        close_open_stream(&close_failed);
        krv::list_stream = stdout;
        if (close_failed) {
            show_output_error(message_flags);
            failed = 1;
        }
    }
    // After a write error on a disk file the stream is still open, and this closes it. In the
    // other cases there is nothing left to close.
    release_output();
    return failed;
}

void release_output() {
    // Redirected before the close, so krv::list_stream does not point to a closed stream. A
    // failure of the close goes unreported here, as null is passed.
    krv::list_stream = stdout;
    close_open_stream(nullptr);
}

}  // namespace listmakr
