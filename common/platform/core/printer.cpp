// The DOS printer device "PRN" (printer.h): a file, a device or a command
// named by KRVPRN, else the back end's default command. The stream is a
// cookie FILE that writes CR LF for every LF, as DOS text mode did on PRN.
// A command runs in a session of its own, without the terminal.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    FILE* out = nullptr;     // the file, device or the command's input
    pid_t child = -1;        // the command, when it is one
    FILE* errors = nullptr;  // the command's standard error (an unnamed file)
    std::string command;
};

// What the last failed command left for printer_failure.
std::string g_failure;

const char* printer_target() {
    const char* target = std::getenv("KRVPRN");
    if (!target || !*target) target = backend::default_printer_command();
    return target && *target ? target : nullptr;
}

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

// The first line the command wrote to its standard error.
std::string first_error_line(FILE* errors) {
    if (errors == nullptr || std::fseek(errors, 0, SEEK_SET) != 0) return "";
    char line[256];
    if (std::fgets(line, sizeof line, errors) == nullptr) return "";
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Ends the command: its input closed, then its status awaited. 0 when it
// exited with status 0.
int finish_command(PrinterSink* p) {
    bool closed = std::fclose(p->out) == 0;
    int status = 0;
    pid_t r;
    while ((r = waitpid(p->child, &status, 0)) < 0 && errno == EINTR) {
    }
    std::string why;
    if (r < 0) why = "could not be waited for";
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        why = "failed with status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) why = "was ended by signal " + std::to_string(WTERMSIG(status));
    if (!why.empty()) {
        g_failure = "Printer command " + why + ": " + p->command;
        const std::string said = first_error_line(p->errors);
        if (!said.empty()) g_failure += "\n" + said;
    }
    if (p->errors) std::fclose(p->errors);
    return why.empty() && closed ? 0 : -1;
}

int printer_cookie_close(void* cookie) {
    auto* p = static_cast<PrinterSink*>(cookie);
    int rc = p->child >= 0 ? finish_command(p) : (std::fclose(p->out) == 0 ? 0 : -1);
    delete p;
    return rc;
}

// Starts `sh -c command` with the stream as its input, its output dropped
// and its errors kept, in a session of its own (no controlling terminal,
// no signals from the keyboard). Null when it cannot be started.
FILE* start_command(PrinterSink* sink) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    sink->errors = std::tmpfile();
    std::fflush(nullptr);  // the child must not inherit unwritten output
    pid_t pid = null_fd >= 0 && sink->errors ? fork() : -1;
    if (pid == 0) {
        setsid();
        dup2(fds[0], STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(fileno(sink->errors), STDERR_FILENO);
        std::signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", sink->command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    if (null_fd >= 0) close(null_fd);
    if (pid < 0) {
        close(fds[1]);
        return nullptr;
    }
    sink->child = pid;
    FILE* out = fdopen(fds[1], "w");
    if (!out) close(fds[1]);
    return out;
}

}  // namespace

bool is_printer_name(const char* name) {
    if (!name) return false;
    std::string n = name;
    if (!n.empty() && n.back() == ':') n.pop_back();
    for (char& c : n) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n == "PRN" || n == "LPT1";
}

std::string printer_name() {
    const char* target = printer_target();
    return std::string("PRN (") + (target ? target : "no KRVPRN and no lp command") + ")";
}

FILE* printer_open() {
    g_failure.clear();
    const char* target = printer_target();
    if (!target) {
        errno = ENOENT;  // no printer: a file that cannot be opened
        return nullptr;
    }
    // With (), not {}: the static analyzer takes the fields' initialisers
    // as skipped by {}.
    auto* sink = new PrinterSink();
    if (target[0] == '|') {
        // A command that ends early must give a write error, not kill the
        // program with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        sink->command = target + 1;
        sink->out = start_command(sink);
    } else {
        sink->out = std::fopen(target, "wb");
    }
    if (!sink->out) {
        if (sink->errors) std::fclose(sink->errors);
        if (sink->child > 0) waitpid(sink->child, nullptr, 0);
        delete sink;
        return nullptr;
    }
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

std::string printer_failure() { return g_failure; }

}  // namespace plat
