// Method-0 output filter, see ansi_output.h.
#include "platform/core/ansi_output.h"

#include "platform/core/cp437.h"

namespace plat {
namespace {

constexpr size_t kMaxSequence = 64;

}  // namespace

void AnsiOutput::put_text(std::string& out, unsigned char c, bool utf8, bool cell) {
    switch (cell ? 0x20 : c) {
        case '\a': out += static_cast<char>(c); break;
        case '\b':
        case '\n':
        case '\r':
            out += static_cast<char>(c);
            mid_line_ = c == '\b';
            break;
        default:
            cp437::append_cell(out, c, utf8);
            mid_line_ = true;
            break;
    }
}

std::string AnsiOutput::text(const char* bytes, size_t n, bool utf8, bool cells) {
    std::string out;
    // A sequence of the layer cut short by text is dropped: text must not
    // be the end of a command.
    seq_.clear();
    for (size_t i = 0; i < n; ++i) put_text(out, static_cast<unsigned char>(bytes[i]), utf8, cells);
    return out;
}

void AnsiOutput::finish_sequence(std::string& out) {
    // seq_ is a whole CSI sequence. A cursor position to column 1 (or
    // home) leaves the cursor at a row's start. SGR loses its 50-57
    // parameters.
    char final_byte = seq_.back();
    if (final_byte == 'H' || final_byte == 'f') {
        size_t semi = seq_.find(';');
        std::string col =
            semi == std::string::npos ? "" : seq_.substr(semi + 1, seq_.size() - semi - 2);
        mid_line_ = !(col.empty() || col == "1");
    }
    if (seq_.size() >= 3 && seq_[1] == '[' && seq_.back() == 'm') {
        std::string params = seq_.substr(2, seq_.size() - 3);
        std::string kept;
        bool dropped = false, first = true;
        size_t i = 0;
        for (;;) {
            size_t j = params.find(';', i);
            std::string p = params.substr(i, j == std::string::npos ? std::string::npos : j - i);
            if (p.size() == 2 && p[0] == '5' && p[1] >= '0' && p[1] <= '7') {
                border_ = p[1] - '0';
                dropped = true;
            } else {
                if (!first) kept += ';';
                kept += p;
                first = false;
            }
            if (j == std::string::npos) break;
            i = j + 1;
        }
        if (dropped) {
            if (!first) out += "\x1b[" + kept + "m";
            seq_.clear();
            return;
        }
    }
    out += seq_;
    seq_.clear();
}

std::string AnsiOutput::feed(const char* bytes, size_t n, bool utf8) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (!seq_.empty()) {
            seq_ += static_cast<char>(c);
            if (seq_.size() == 2) {
                if (c != '[') {  // not CSI: ESC and one byte, sent as they are
                    out += seq_;
                    seq_.clear();
                }
                continue;
            }
            if (c >= 0x40 && c <= 0x7E) {
                finish_sequence(out);
            } else if (c < 0x20 || c > 0x7E || seq_.size() > kMaxSequence) {
                out += seq_;  // not a sequence after all
                seq_.clear();
            }
            continue;
        }
        if (c == 0x1B) {
            seq_ = "\x1b";
            continue;
        }
        put_text(out, c, utf8);
    }
    return out;
}

}  // namespace plat
