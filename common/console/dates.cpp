// Dates: field order of the date style, month names, packing and display.
#include "console/dates.h"

#include <cstdio>

namespace krv {

// Keeps one current date as three words in dates_state and converts between packed dates, those
// words and text. unpack_date or set_date_words fills the words and format_date prints them, while
// pack_date and is_calendar_date work on their arguments alone. Numeric output follows the field
// pointers, so set_date_order must run after cfg_date_style changes and before the next
// format_date.
const char* const date_style_names[DATE_STYLE_COUNT] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd",
                                                        "01-Jan-87"};

constinit DatesState dates_state;

void reset_dates_state() { dates_state = DatesState{}; }

const char* const month_names[13] = {"illegal month", "January",  "February", "March",  "April",
                                     "May",           "June",     "July",     "August", "September",
                                     "October",       "November", "December"};

namespace {
// Field order of each style; style 3 is read in the order of style 1.
uint16_t* const field_order[DATE_STYLE_COUNT][3] = {
    {&date_month, &date_day, &date_year},
    {&date_day, &date_month, &date_year},
    {&date_year, &date_month, &date_day},
    {&date_day, &date_month, &date_year},
};
}  // namespace

void set_date_order() {
    // The style indexes a table of four rows, so it is brought into range before the lookups; the
    // setting itself is changed.
    if (cfg_date_style > 3) cfg_date_style = 0;
    date_field1 = field_order[cfg_date_style][0];
    date_field2 = field_order[cfg_date_style][1];
    date_field3 = field_order[cfg_date_style][2];
}

const char* month_name(uint16_t m) { return (m >= 1 && m <= 12) ? month_names[m] : month_names[0]; }

void unpack_date(uint16_t packed) {
    // A stored 7 (1987) gives 87, and a stored 25 (2005) gives 105 and then 5.
    date_year = static_cast<uint16_t>((packed_year(packed) + 80) % 100);
    date_month = packed_month(packed);
    date_day = packed_day(packed);
}

void set_date_words(uint16_t year, uint16_t month, uint16_t day) {
    date_year = static_cast<uint16_t>(year % 100);
    date_month = month;
    date_day = day;
}

bool is_calendar_date(uint16_t d) {
    const unsigned year = 1980u + packed_year(d), month = packed_month(d), day = packed_day(d);
    if (month < 1 || month > 12 || day < 1) return false;
    // February has 29 here; the last test below cuts it to 28 outside leap years, such as 2100.
    static constexpr unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return day <= kDays[month - 1] && (month != 2 || day <= 28 || leap);
}

uint16_t pack_date(uint16_t year, uint16_t month, uint16_t day) {
    // Typed years 5 and 2005 both become 105 and are stored as 25. For 87, 6, 15 the result is 7 *
    // 512 + 6 * 32 + 15 = 3791. Nothing is checked here: a day of 32 is stored as 0, which
    // is_calendar_date rejects.
    if (year < 80) year = static_cast<uint16_t>(year + 100);
    if (year > 1900) year = static_cast<uint16_t>(year - 1900);
    return static_cast<uint16_t>((year - 80) * 512 + month * 32 + day % 32);
}

int16_t format_date(char* out, size_t size, const char* numeric_fmt, const char* named_fmt) {
    int n;
    // The named style reads the words directly, so only the numeric branch depends on the field
    // pointers.
    if (cfg_date_style == DATE_NAMED) {
        n = std::snprintf(out, size, named_fmt, static_cast<unsigned>(date_day),
                          month_name(date_month), static_cast<unsigned>(date_year));
    } else {
        n = std::snprintf(out, size, numeric_fmt, static_cast<unsigned>(*date_field1),
                          static_cast<unsigned>(*date_field2), static_cast<unsigned>(*date_field3));
    }
    return static_cast<int16_t>(n);
}

const char* date_entry_name() {
    return cfg_date_style == DATE_NAMED ? date_style_names[DATE_DMY]
                                        : date_style_names[cfg_date_style & 3];
}

}  // namespace krv
