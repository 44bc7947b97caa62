// Dates: the packed DOS date, the order of the three date fields that the
// configured date style (cfg_date_style) implies, the month names and the
// two display forms shared by the listings, labels and volume listing.
//
// Packed date (16 bits): bits 15-9 year - 1980, bits 8-5 month, bits 4-0
// day; two packed dates compare correctly as unsigned numbers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace krv {

// Date styles (values of cfg_date_style).
enum : uint16_t {
    DATE_MDY = 0,    // "mm/dd/yy"
    DATE_DMY = 1,    // "dd/mm/yy"
    DATE_YMD = 2,    // "yy/mm/dd"
    DATE_NAMED = 3,  // "01-Jan-87": day, month name, year
};
inline constexpr int DATE_STYLE_COUNT = 4;
// The style names, as the "Date style" menu shows them.
extern const char* const date_style_names[DATE_STYLE_COUNT];

// The dates' program-wide state, one object that reset_dates_state puts
// back to a program's start; each value keeps its own name, a reference
// into the object.
struct DatesState;
extern DatesState dates_state;
struct DatesState {
    // The configured date style (a DATE_* value), a console setting of the
    // configuration record: default DATE_MDY, put back by its reset.
    uint16_t cfg_date_style = DATE_MDY;
    // The three date words (year in two digits) and the pointers that put
    // them in the order of the style: every routine that shows or reads a
    // numeric date goes through date_field1..3. The pointers name the words
    // of dates_state itself, so that a reset copies them right.
    uint16_t date_month = 0;
    uint16_t date_day = 0;
    uint16_t date_year = 0;
    uint16_t* date_field1 = &dates_state.date_month;
    uint16_t* date_field2 = &dates_state.date_day;
    uint16_t* date_field3 = &dates_state.date_year;
};
void reset_dates_state();
inline constexpr uint16_t& cfg_date_style = dates_state.cfg_date_style;
inline constexpr uint16_t& date_month = dates_state.date_month;
inline constexpr uint16_t& date_day = dates_state.date_day;
inline constexpr uint16_t& date_year = dates_state.date_year;
inline constexpr uint16_t*& date_field1 = dates_state.date_field1;
inline constexpr uint16_t*& date_field2 = dates_state.date_field2;
inline constexpr uint16_t*& date_field3 = dates_state.date_field3;

// Entry 0 "illegal month", entries 1-12 "January" ... "December".
extern const char* const month_names[13];

// Sets date_field1..3 from cfg_date_style (a value above 3 is set back to 0
// first).
void set_date_order();

// Entry m of month_names; "illegal month" for any m outside 1-12.
const char* month_name(uint16_t m);

// Bits of a packed date.
inline uint16_t packed_year(uint16_t d) { return static_cast<uint16_t>(d >> 9); }  // - 1980
inline uint16_t packed_month(uint16_t d) { return static_cast<uint16_t>((d >> 5) & 0x0F); }
inline uint16_t packed_day(uint16_t d) { return static_cast<uint16_t>(d & 0x1F); }

// Whether a packed date names a day of the calendar: month 1 to 12, day 1
// to the month's length (29 February in leap years only). The zero date of
// an .ID entry names none.
bool is_calendar_date(uint16_t d);

// Decodes a packed date into date_month, date_day and date_year, the year
// as ((bits 15-9) + 80) mod 100 (2000 gives 0).
void unpack_date(uint16_t packed);

// Puts a calendar date into the three words, the year modulo 100 (page
// headings use today's date this way).
void set_date_words(uint16_t year, uint16_t month, uint16_t day);

// Packs three numbers as typed: a year below 80 has 100 added, one above
// 1900 has 1900 subtracted; the result is (year - 80) * 512 + month * 32 +
// day, the day taken modulo 32.
uint16_t pack_date(uint16_t year, uint16_t month, uint16_t day);

// Writes the three date words into out in the display form of the style:
// style 3 with named_fmt (day, month name, year; a "%2u-%.3s-%2u" form),
// the others with numeric_fmt (the words date_field1..3 point to; a
// "%2u/%2u/%2u" form). Returns the length written (as snprintf).
int16_t format_date(char* out, size_t size, const char* numeric_fmt, const char* named_fmt);

// The text shown in a date prompt: the style's name, "dd/mm/yy" for style 3.
const char* date_entry_name();

}  // namespace krv
