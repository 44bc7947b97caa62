// The command-line conventions every installed program shares: --help and
// -h print the usage, --version the version, each on standard output with
// status 0, and status 1 when that output cannot be written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

const char* const kPrograms[] = {"listmakr", "noteload", "halver", "joiner",
                                 "stubfill", "krvindex", "krvcat", "keyprobe"};

struct Answer {
    int status;
    std::string out;
};

// Runs a program with one parameter, standard output to `to` (a file name)
// or captured when `to` is empty; standard input is /dev/null.
Answer run(const std::string& program, const char* option, const std::string& to = "") {
    std::string cmd = "'" KRV_BIN_DIR "/" + program + "' " + option + " </dev/null 2>/dev/null";
    if (!to.empty()) cmd += " >" + to;
    Answer r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

bool is_usage(const std::string& s) {
    return s.rfind("Usage: ", 0) == 0 || s.rfind("usage: ", 0) == 0;
}

TEST(CommandLine, HelpAndVersionAnswerApart) {
    for (const char* p : kPrograms) {
        Answer help = run(p, "--help");
        EXPECT_EQ(help.status, 0) << p;
        EXPECT_TRUE(is_usage(help.out)) << p << ": " << help.out;
        Answer h = run(p, "-h");
        EXPECT_EQ(h.status, 0) << p;
        EXPECT_EQ(h.out, help.out) << p;
        Answer version = run(p, "--version");
        EXPECT_EQ(version.status, 0) << p;
        EXPECT_FALSE(is_usage(version.out)) << p;
        EXPECT_NE(version.out.find("5.0"), std::string::npos) << p << ": " << version.out;
        EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << p << ": one line";
    }
}

TEST(CommandLine, AnswerThatCannotBeWrittenEndsWithStatusOne) {
    for (const char* p : kPrograms) {
        for (const char* option : {"--help", "--version"}) {
            EXPECT_EQ(run(p, option, "/dev/full").status, 1) << p << " " << option;
        }
    }
}

}  // namespace
