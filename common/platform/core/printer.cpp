// The DOS printer device "PRN" (printer.h): a file, a device or a command
// named by KRVPRN, else the back end's default command. The stream is a
// cookie FILE that writes CR LF for every LF, as DOS text mode did on PRN.
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/stream_buffers.h"

namespace plat {
namespace {

struct PrinterSink {
    FILE* out;     // the file, device or pipe
    bool is_pipe;
};

ssize_t printer_write(void* cookie, const char* buf, size_t size) {
    auto* p = static_cast<PrinterSink*>(cookie);
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] != '\n') continue;
        if (std::fwrite(buf + start, 1, i - start, p->out) != i - start ||
            std::fwrite("\r\n", 1, 2, p->out) != 2)
            return -1;
        start = i + 1;
    }
    if (std::fwrite(buf + start, 1, size - start, p->out) != size - start) return -1;
    // Hand each buffer on at once, so that a failing pipe or device shows
    // as a write error of the write that caused it.
    if (std::fflush(p->out) != 0) return -1;
    return static_cast<ssize_t>(size);
}

int printer_cookie_close(void* cookie) {
    auto* p = static_cast<PrinterSink*>(cookie);
    int rc;
    if (p->is_pipe) {
        int status = pclose(p->out);
        rc = status == 0 ? 0 : -1;  // the command failed or could not run
    } else {
        rc = std::fclose(p->out) == 0 ? 0 : -1;
    }
    delete p;
    return rc;
}

}  // namespace

bool is_printer_name(const char* name) {
    if (!name) return false;
    std::string n = name;
    if (!n.empty() && n.back() == ':') n.pop_back();
    for (char& c : n) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n == "PRN" || n == "LPT1";
}

FILE* printer_open() {
    const char* target = std::getenv("KRVPRN");
    if (!target || !*target) target = backend::default_printer_command();
    if (!target || !*target) {
        errno = ENOENT;  // no printer: a file that cannot be opened
        return nullptr;
    }
    FILE* out;
    bool is_pipe = target[0] == '|';
    if (is_pipe) {
        std::fflush(nullptr);  // the child must not inherit unwritten output
        // A command that ends early must give a write error, not kill the
        // program with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        out = popen(target + 1, "w");
    } else {
        out = std::fopen(target, "wb");
    }
    if (!out) return nullptr;
    auto* sink = new PrinterSink{out, is_pipe};
    cookie_io_functions_t io{};
    io.write = printer_write;
    io.close = printer_cookie_close;
    FILE* fp = fopencookie(sink, "w", io);
    if (!fp) {
        printer_cookie_close(sink);
        return nullptr;
    }
    return fp;
}

int printer_close(FILE* fp) {
    if (!fp) return EOF;
    char* buffer = core::take_stream_buffer(fp);
    const int r = std::fclose(fp) == 0 ? 0 : EOF;
    std::free(buffer);
    return r;
}

}  // namespace plat
