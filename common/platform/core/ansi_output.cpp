// Method-0 output filter, see ansi_output.h.
#include "platform/core/ansi_output.h"

#include "platform/core/cp437.h"

namespace plat {
namespace {

constexpr size_t kMaxSequence = 64;

}  // namespace

void AnsiOutput::finish_sequence(std::string& out) {
    // seq_ is a whole CSI sequence. SGR loses its 50-57 parameters.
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
        cp437::append_text(out, c, utf8);
    }
    return out;
}

}  // namespace plat
