// The DOS shell (shell.h): COMSPEC, else SHELL, else /bin/sh, run with the
// terminal in its normal mode; the screen is painted whole afterwards.
#include "platform/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal.h"
#include "platform/video.h"

namespace plat {

int run_shell(const char* prompt, const char** name_out) {
    const char* name = std::getenv("COMSPEC");
    if (!name || !*name) name = std::getenv("SHELL");
    if (!name || !*name) name = "/bin/sh";
    if (name_out) *name_out = name;

    std::fflush(nullptr);
    terminal_suspend();
    // The child reports a failed exec through this pipe; a successful one
    // closes it unseen.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        terminal_resume();
        return 1;
    }
    struct sigaction ignore = {}, old_int, old_quit;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);  // Ctrl-C in the shell is the shell's
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        close(fds[0]);
        if (prompt) {
            setenv("PROMPT", prompt, 1);
            setenv("PS1", prompt, 1);
        }
        execl(name, name, static_cast<char*>(nullptr));
        int err = errno;
        ssize_t ignored = write(fds[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(fds[1]);
    int result = 1;
    if (pid > 0) {
        int err = 0;
        ssize_t n;
        do {
            n = read(fds[0], &err, sizeof err);
        } while (n < 0 && errno == EINTR);
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result = n > 0 ? 1 : 0;
    }
    close(fds[0]);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    terminal_resume();
    video_invalidate();
    return result;
}

}  // namespace plat
