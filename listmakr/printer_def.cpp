// The printer definition reader: the name prompt, the file's sections and
// the value scanner, a small state machine over the characters of a value
// line. Every message is shown with scr_message flags 4 (alarm, no wait).
//
// The file is text: a carriage return before a line feed is dropped, a
// line holds at most 254 characters (the 255th of a longer line is lost
// and the rest is read as the next line), and a last line without a line
// feed counts as missing.
#include "printer_def.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config_record.h"
#include "console/drive_check.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/files.h"

namespace listmakr {

namespace {
char empty_text[1] = "";
}  // namespace

PrinterDefinition printer_definition = {.label_id = empty_text};

// Frees the label id first, because the assignment that follows overwrites the last pointer to it.
// The assignment also clears the loaded flag and both file names, so the next load_printer_def
// prompts as at start-up.
void reset_printer_definition() {
    if (label_id != empty_text) std::free(label_id);
    printer_definition = PrinterDefinition{.label_id = empty_text};
}

namespace {

constexpr int DEF_LINE_MAX = 254;

// The twenty fields in file order, with the captions the messages use.
struct FieldSpec {
    const char* caption;
    // Points either at a single byte or at the length byte of a counted string; size tells the
    // store step in read_printer_field which of the two it is.
    uint8_t* field;
    uint16_t size;
};
// Fields are matched by position alone: the caption line in the file is skipped without being
// compared. Reordering this table therefore changes the file format.
const FieldSpec fields[] = {
    {"printer 1,2,... init", prn_list_init, CTL_MAX},
    {"printer label init", prn_label_init, CTL_MAX},
    {"printer cover init", prn_cover_init, CTL_MAX},
    {"printer deinit", prn_deinit, CTL_MAX},
    {"label margin", &label_margin, 1},
    {"label columns", &label_columns, 1},
    {"label width", &label_width, 1},
    {"label separation", &label_separation, 1},
    {"label length", &label_length, 1},
    {"label printable length", &label_printable_length, 1},
    {"cover margin", &cover_margin, 1},
    {"cover width", &cover_width, 1},
    {"cover length", &cover_length, 1},
    {"cover page advance", cover_page_advance, CTL_MAX},
    {"box side", box_side, CTL_MAX},
    {"box top", box_top, CTL_MAX},
    {"box upper left", box_upper_left, CTL_MAX},
    {"box upper right", box_upper_right, CTL_MAX},
    {"box lower left", box_lower_left, CTL_MAX},
    {"box lower right", box_lower_right, CTL_MAX},
};
static_assert(sizeof(fields) / sizeof(fields[0]) == 20, "a definition has twenty fields");

void show(const std::string& text) { krv::scr_message(text.c_str(), krv::MSG_NO_WAIT); }

// Replaces the first %s by hand instead of calling a printf function, so a percent sign inside a
// file name is inserted as plain text.
void show_with(const char* format, const char* value) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    show(text);
}

// One line of the file into buf (DEF_LINE_MAX + 1 bytes); false at the end of
// the file, a last line without a line feed included.
bool read_def_line(char* buf, FILE* fp, bool strip) {
    int n = 0;
    for (;;) {
        int c = std::getc(fp);
        if (c == EOF) {
            buf[n] = 0;
            return false;
        }
        // One character of look-ahead decides the case: before a line feed the carriage return
        // vanishes, otherwise the character read goes back to the stream and the carriage return
        // is stored as data.
        if (c == '\r') {
            const int d = std::getc(fp);
            if (d == '\n') c = '\n';
            else if (d != EOF) std::ungetc(d, fp);
        }
        if (c == '\n') {
            buf[n] = 0;
            return true;
        }
        // Tested after the line feed, so a line of exactly 254 characters still ends normally.
        // Index 254 is the last byte of the buffer and is kept for the terminator.
        if (n == DEF_LINE_MAX) {  // the 255th character of a long line is lost
            buf[n] = 0;
            return true;
        }
        if (strip) c &= 0x7F;
        buf[n++] = static_cast<char>(c);
    }
}

unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// What the scanner has seen of the current item: nothing yet, a backslash, a leading 0 whose base
// is still open, or digits of a known base.
enum class State { between, escape, zero, octal, decimal, hex };

// Outcome of storing one byte: go_on for a counted string with more to come, done when a one-byte
// field has its value, error for a value above 255, too_long when a counted string is full.
enum class Store { go_on, done, error, too_long };

// The geometry a label or cover run needs.
const char* geometry_fault(const char** caption) {
    struct Rule {
        bool bad;
        const char* caption;
        const char* need;
    };
    const bool has_id = label_id != nullptr && label_id[0] != 0;
    const Rule rules[] = {
        {label_columns < 1, "label columns", "at least 1"},
        {label_width < 1, "label width", "at least 1"},
        {!has_id && label_printable_length < 3, "label printable length", "at least 3"},
        {has_id && label_printable_length < 5, "label printable length",
         "at least 5 with a label id"},
        {label_length < label_printable_length, "label length",
         "at least the label printable length"},
        {cover_length < 8, "cover length", "at least 8"},
        {cover_width <= cover_margin + 4, "cover width", "more than cover margin + 4"},
    };
    // The rules are tried in table order and the first broken one is reported, so the user sees
    // one message per attempt.
    for (const Rule& r : rules) {
        if (r.bad) {
            *caption = r.caption;
            return r.need;
        }
    }
    return nullptr;
}

// The geometry in force before a read, put back when a read fails and
// would leave a definition in force with sizes the labels and covers
// cannot use.
struct Geometry {
    uint8_t bytes[9];
    std::string id;
};
// Saving and restoring both walk this array, so a value keeps its slot as long as the array and
// Geometry::bytes have the same length.
uint8_t* const geometry_bytes[9] = {&label_margin,     &label_columns, &label_width,
                                    &label_separation, &label_length,  &label_printable_length,
                                    &cover_margin,     &cover_width,   &cover_length};

Geometry save_geometry() {
    Geometry g;
    for (int i = 0; i < 9; ++i) g.bytes[i] = *geometry_bytes[i];
    g.id = label_id != nullptr ? label_id : "";
    return g;
}

// Takes a private copy of text. The old id is freed before text is read, so text must not point
// into label_id; the callers here pass a line buffer and a saved std::string. After a failed
// malloc the id is left empty, which read_sections detects by comparing with empty_text.
void set_label_id(const char* text) {
    if (label_id != empty_text) std::free(label_id);
    label_id = empty_text;
    if (text[0] == 0) return;
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (copy != nullptr) {
        std::strcpy(copy, text);
        label_id = copy;
    }
}

void restore_geometry(const Geometry& g) {
    for (int i = 0; i < 9; ++i) *geometry_bytes[i] = g.bytes[i];
    set_label_id(g.id.c_str());
}

// Reads straight into the live definition, section by section, and stops at the first fault. What
// was read up to then stays in place; read_printer_def decides whether the geometry has to be put
// back.
uint16_t read_sections(FILE* file) {
    char line[DEF_LINE_MAX + 1];
    for (;;) {
        if (!read_def_line(line, file, false)) {
            show("Unable to find string ---- marking end of comments");
            return 1;
        }
        if (std::strncmp(line, "----", 4) == 0) break;
    }
    // The first read skips the caption line and the second overwrites it with the value. The ||
    // stops at the first failure, so a file that ends after the caption gives the same message as
    // one that ends before it.
    if (!read_def_line(line, file, false) || !read_def_line(line, file, false)) {
        show("Error reading printer name field");
        return 1;
    }
    krv::scr_puts("Configured for ");
    krv::scr_puts(line);
    krv::scr_newline();

    if (!read_def_line(line, file, false) || !read_def_line(line, file, false)) {
        show("Error reading label id field");
        return 1;
    }
    set_label_id(line);
    // An empty line is a valid "no label id"; a non-empty line that still left the shared empty
    // text in place means that the copy could not be allocated.
    if (line[0] != 0 && label_id == empty_text) {
        show("Out of memory reading printer configuration");
        return 1;
    }

    for (const FieldSpec& f : fields) {
        if (read_printer_field(file, f.field, f.size, f.caption) != 0) return 1;
    }
    // Checked after all fields are in, because the rules compare fields with each other and with
    // the label id.
    const char* caption = nullptr;
    if (const char* need = geometry_fault(&caption)) {
        show(std::string("Field ") + caption + " in printer configuration file must be " + need);
        return 1;
    }
    return 0;
}

}  // namespace

// Scans the value line one character at a time. Each step may change the state, yield a byte to
// store, or raise an error; the code behind the switch then acts on the result. Thus "27,0x1B 033"
// stores the byte 27 three times, and "AB" stores two literals without needing a separator.
uint16_t read_printer_field(FILE* file, uint8_t* field, uint16_t size, const char* caption) {
    char line[DEF_LINE_MAX + 1];
    // The high bit is stripped from value lines and their continuations, not from captions, the
    // printer name or the label id.
    const bool strip = krv::cfg_strip_high_bit != 0;
    if (!read_def_line(line, file, false)) {
        show_with("Error reading %s field from printer config file", caption);
        return 1;
    }
    // Emptied before the value is read, so a blank value line gives 0 or an empty string instead
    // of keeping the value of an earlier definition.
    field[0] = 0;
    if (!read_def_line(line, file, strip)) {
        show_with("Error reading %s field from printer config file", caption);
        return 1;
    }

    auto store = [&](uint16_t value) {
        // Numbers are collected in 16 bits, so 256 arrives here as 256 and is refused instead of
        // being cut down to 0.
        if (value > 255) return Store::error;
        // A one-byte field is complete with its first item; the caller returns at once and the
        // rest of the line is not examined.
        if (size == 1) {
            field[0] = static_cast<uint8_t>(value);
            return Store::done;
        }
        // The first byte is both the length and the index of the last byte stored. With size 50,
        // the fiftieth value goes to field[50], the end of the array, and a further one is
        // refused.
        if (field[0] >= size) return Store::too_long;
        field[0] = static_cast<uint8_t>(field[0] + 1);
        field[field[0]] = static_cast<uint8_t>(value);
        return Store::go_on;
    };

    State state = State::between;
    uint16_t v = 0;
    for (size_t i = 0;; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // The upper-case copy lets escapes, the x and hex digits be written in either case.
        // Literals are taken from c, so their case is kept.
        const unsigned char u = upper(c);
        const bool eol = c == 0;
        const bool sep = c == ' ' || c == ',';
        const bool digit = u >= '0' && u <= '9';
        const uint16_t d = static_cast<uint16_t>(u - '0');
        const bool hex_letter = u >= 'A' && u <= 'F';
        bool error = false;
        bool stored = false;
        // An int, so that -1 can mean "nothing to store" while 0 remains a real byte value.
        int value = -1;  // the byte to store, if any
        bool finish = false;

        switch (state) {
            case State::between:
                if (eol) return 0;
                if (sep) break;
                // A leading 0 does not settle the base: the next character may be x for
                // hexadecimal or a digit for octal, and a 0 standing alone is the value zero.
                if (u == '0') state = State::zero;
                else if (digit) {
                    v = d;
                    state = State::decimal;
                } else if (u == '\\') state = State::escape;
                else value = c;  // a literal, as written
                break;
            case State::escape:
                // A backslash at the end of the line continues the value: the next line replaces
                // this one in the buffer, and scanning starts afresh with the bytes already stored
                // kept.
                if (eol) {
                    if (!read_def_line(line, file, strip)) {
                        show_with("Error reading %s field from printer config file", caption);
                        return 1;
                    }
                    state = State::between;
                    v = 0;
                    // The loop's ++i wraps this to 0, so the scan resumes at the first character
                    // of the new line.
                    i = static_cast<size_t>(-1);
                    continue;
                }
                if (sep) value = v;
                else if (digit) value = c;
                else if (u == '\\') value = 92;
                else if (u == 'B') value = 8;
                else if (u == 'C') value = 44;
                else if (u == 'E') value = 27;
                else if (u == 'F') value = 12;
                else if (u == 'N') value = 10;
                else if (u == 'R') value = 13;
                else if (u == 'S') value = 32;
                else if (u == 'T') value = 9;
                else error = true;
                break;
            case State::zero:
                if (eol) {
                    value = v;
                    finish = true;
                } else if (sep) value = v;
                else if (u == '0') state = State::octal;
                else if (u >= '1' && u <= '7') {
                    v = static_cast<uint16_t>(v * 8 + d);
                    state = State::octal;
                } else if (digit || hex_letter) error = true;
                else if (u == 'X') state = State::hex;
                else if (u == '\\') state = State::escape;
                else value = v;  // the character is dropped
                break;
            case State::octal:
                if (eol) {
                    value = v;
                    finish = true;
                } else if (sep) value = v;
                else if (u >= '0' && u <= '7') v = static_cast<uint16_t>(v * 8 + d);
                else if (u == '\\') state = State::escape;
                else error = true;
                break;
            case State::decimal:
                if (eol) {
                    value = v;
                    finish = true;
                } else if (sep) value = v;
                else if (digit) v = static_cast<uint16_t>(v * 10 + d);
                else if (u == '\\') state = State::escape;
                else error = true;
                break;
            case State::hex:
                // A number that ends the line has no separator to trigger the store, so the end of
                // the line stores it and sets finish. The decimal and octal cases do the same.
                if (eol) {
                    value = v;
                    finish = true;
                } else if (sep) value = v;
                else if (digit) v = static_cast<uint16_t>(v * 16 + d);
                else if (hex_letter) v = static_cast<uint16_t>(v * 16 + (u - 'A' + 10));
                else if (u == '\\') state = State::escape;
                else error = true;
                break;
        }

        // Storing comes before the error test, so that a value above 255 is reported through the
        // same message as a bad character.
        if (value >= 0) {
            const Store r = store(static_cast<uint16_t>(value));
            if (r == Store::done) return 0;
            if (r == Store::too_long) {
                show_with("Field %s in printer configuration file is too long", caption);
                return 1;
            }
            if (r == Store::error) error = true;
            stored = true;
        }
        if (error) {
            // Shows the current line up to and including the offending character. At the end of
            // the line that character is the terminator, which is left out.
            std::string text(line, eol ? i : i + 1);
            text += "\nError interpreting ";
            text += caption;
            text +=
                " field from printer config file\nError detected after scanning characters "
                "shown above";
            show(text);
            return 1;
        }
        // Must follow the error test: a line ending in 256 sets finish too, and would otherwise
        // return success.
        if (finish) return 0;
        // Clears v along with the state, because the digits of the next number are added to
        // whatever v holds.
        if (stored) {
            state = State::between;
            v = 0;
        }
    }
}

// Sets the loaded flag only after every section and the geometry check have passed. A failed read
// does not clear the flag, so an earlier definition still counts as loaded.
uint16_t read_printer_def(FILE* file) {
    const Geometry before = save_geometry();
    if (read_sections(file) == 0) {
        printer_def_loaded = 1;
        return 0;
    }
    const char* caption = nullptr;
    // Without an earlier definition there is nothing usable to go back to, and load_printer_def
    // will ask again anyway. Otherwise the old sizes and label id return only if the present mix
    // breaks a geometry rule; the control strings are not part of the saved copy.
    if (printer_def_loaded && geometry_fault(&caption) != nullptr) restore_geometry(before);
    return 1;
}

namespace {

// The name offered before the first definition is read: KRVPRINT merged
// with the default name. Without KRVPRINT and without a file of the default
// name, the plain definition installed with the programs is offered
// instead, so that a fresh account can list to the screen and to files.
void offer_first_name() {
    const char* env = std::getenv("KRVPRINT");
    krv::merge_name(env, "KRVPRINT.DEF", printer_def_path);
    // A name set in KRVPRINT is kept even if its file does not exist, so the user sees that name
    // at the prompt.
    if (env != nullptr || plat::file_kind(printer_def_path) != plat::FileKind::missing) return;
    const std::string installed = plat::installed_file("KRVPRINT.DEF");
    // A path longer than the prompt can edit is not offered; the merged name then stays.
    if (installed.empty() || installed.size() > krv::NAME_MAX_LEN) return;
    std::memcpy(printer_def_path, installed.c_str(), installed.size() + 1);
}

}  // namespace

uint16_t load_printer_def(uint16_t* ask) {
    // A null ask counts as 0: no prompt once a definition is loaded.
    if (printer_def_loaded && (ask == nullptr || *ask == 0)) return 0;
    if (!printer_def_loaded) offer_first_name();
    krv::scr_puts("Enter/edit printer configuration file name:");
    krv::scr_newline();
    // Esc leaves the name as it was before the edit.
    char edited[krv::NAME_BUF_SIZE];
    std::memcpy(edited, printer_def_path, sizeof edited);
    krv::edit_line(static_cast<int16_t>(krv::NAME_MAX_LEN), -1, 0, edited, krv::EDIT_FILE_NAME);
    if (krv::edit_aborted) return 1;
    // Kept before the file is checked, so printer_def_path is the last name entered, whether or
    // not it could be read.
    std::memcpy(printer_def_path, edited, sizeof edited);
    if (krv::check_drive(printer_def_path) != 0) return 1;
    // A device or pipe is no definition: /dev/zero would be read for ever
    // in search of the ---- line.
    const plat::FileKind kind = plat::file_kind(printer_def_path);
    // A missing file passes this test on purpose of the messages: the open below fails and reports
    // it as not found, not as the wrong kind of file.
    if (kind != plat::FileKind::regular && kind != plat::FileKind::missing) {
        show_with("File %s is not a regular file", printer_def_path);
        return 1;
    }
    FILE* file = plat::file_open(printer_def_path, "r");
    if (file == nullptr) {
        show_with("File %s not found", printer_def_path);
        return 1;
    }
    const uint16_t result = read_printer_def(file);
    plat::file_close(file);
    // Copied on success only, so after a failed read this name still tells where the last complete
    // definition came from, while printer_def_path holds the name just tried.
    if (result == 0) std::memcpy(printer_def_file, printer_def_path, sizeof printer_def_file);
    return result;
}

}  // namespace listmakr
