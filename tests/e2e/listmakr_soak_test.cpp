// Soak run: 200 randomised LISTMAKR sessions on the sample catalog and
// configuration of examples/, each in its own pseudo-terminal. A session
// starts the program, makes a few random choices in the main menu (every
// report, the statistics, the configuration menus, the macro screen, the
// printer definition, a shell) and answers whatever the program asks with
// random but plausible keys: column counts, destinations (printer into a
// file, screen, disk file, export), file and disk selections, sort keys,
// pager keys, Ctrl-C in the middle of output. Then it quits.
//
// Every session must end by itself with status 0, within its time, with
// the terminal in the modes it had before, and without a sanitizer report;
// a session that cannot get back to the main menu counts as a hang. The
// choices come from a fixed seed per session, so a failure names the seed
// and the keys typed (KRV_SOAK_LOG=1 prints them for every session).
//
// The 200 sessions are split into shards (one test each, so ctest can run
// them side by side), and each shard runs a few sessions at a time on its
// own threads: most of a session is the program's start-up pause.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pty.h"
#include "stream_fixtures.h"

namespace {

using e2e::Millis;
using stream_test::TempDir;
namespace key = e2e::key;

constexpr int kSessions = 200;
constexpr int kShards = 10;
constexpr int kThreadsPerShard = 4;
constexpr uint32_t kBaseSeed = 20261230;
const char* const kMenuTitle = "Listmakr Main Menu";

const char* const kLabels[] = {"UTILITIES_1", "UTILITIES_2", "DOCUMENTS", "FINANCE_90",
                               "GAMES",       "SOURCE_CODE", "NEW_BLANK", "BOOT_DISK",
                               "*",           "U*",          "NOSUCHDISK"};

// One session: the program in its pty, the random source, the keys typed.
class Session {
public:
    Session(int index, const TempDir& dir) : index_(index), dir_(dir), rng_(kBaseSeed + index) {}

    // Runs the whole session; returns "" or what went wrong.
    std::string run() {
        // Terminals at least as large as the sample configuration's 80 x 25
        // screen, so that every prompt can be seen.
        const int sizes[][2] = {{25, 80}, {25, 80}, {26, 80}, {30, 100}, {43, 132}, {25, 81}};
        const auto& size = sizes[pick(sizeof sizes / sizeof sizes[0])];
        const bool ask_name = chance(5);
        std::vector<std::string> argv = {std::string(KRV_BIN_DIR) + "/listmakr"};
        if (!ask_name) argv.insert(argv.end(), {"*", "*"});
        const std::vector<std::string> env = {"KRVICNF=" + (dir_ / "KORVINAL.CNF"),
                                              "KRVIDIR=" + (dir_ / "KORVINAL.DIR"),
                                              "KRVPRINT=" + (dir_ / "KRVPRINT.DEF"),
                                              "KRVPRN=" + (dir_ / "PRN.OUT"),
                                              "COMSPEC=/bin/true",
                                              "KRVDISP"};
        if (!t_.start(argv, env, dir_.path(), size[0], size[1])) return "did not start";
        note("size " + std::to_string(size[0]) + "x" + std::to_string(size[1]));

        if (!reach_menu(ask_name)) return "never reached the main menu";
        const int actions = 1 + pick(4);
        for (int a = 0; a < actions && t_.running(); ++a) {
            menu_action();
            // The quit items may have been chosen on the way.
            if (t_.running() && !back_to_menu())
                return "could not get back to the main menu (hang?)";
        }
        if (t_.running()) quit();
        const int status = t_.wait_exit(Millis(20000));
        if (status != 0) return "ended with status " + std::to_string(status);
        if (!(t_.modes() == t_.initial_modes()) || !t_.modes().normal())
            return "terminal left as " + e2e::to_string(t_.modes());
        const std::string& out = t_.output();
        for (const char* bad : {"AddressSanitizer", "runtime error:", "LeakSanitizer"})
            if (out.find(bad) != std::string::npos) return std::string("sanitizer: ") + bad;
        return "";
    }

    std::string keys() const { return "session " + std::to_string(index_) + ": " + log_; }

    std::string describe() {
        return "session " + std::to_string(index_) + " (seed " +
               std::to_string(kBaseSeed + index_) + "), keys: " + log_ + "\n" + t_.dump();
    }

private:
    int pick(size_t n) { return static_cast<int>(rng_() % n); }
    bool chance(int one_in) { return pick(static_cast<size_t>(one_in)) == 0; }
    template <size_t N>
    const char* any(const char* const (&choices)[N]) {
        return choices[pick(N)];
    }
    void note(const std::string& s) { log_ += "[" + s + "] "; }

    void press(const std::string& keys) {
        std::string shown;
        for (unsigned char c : keys) {
            if (c == 0x1b) shown += "<Esc>";
            else if (c == '\r') shown += "<Enter>";
            else if (c < 0x20) shown += "^" + std::string(1, static_cast<char>(c + 0x40));
            else shown += static_cast<char>(c);
        }
        log_ += shown + " ";
        t_.type(keys);
    }

    // Reads output until none has come for a while (at most 5 s).
    void quiet() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        size_t seen = t_.output().size();
        do {
            t_.settle(Millis(120));
            if (t_.output().size() == seen) return;
            seen = t_.output().size();
        } while (std::chrono::steady_clock::now() < deadline);
    }

    // The row of the cursor and the one above it: where prompts stand.
    std::string prompt_rows() {
        const int r = t_.cursor_row();
        return (r > 0 ? t_.row(r - 1) : std::string()) + "\n" + t_.row(r);
    }
    std::string cursor_row() { return t_.row(t_.cursor_row()); }

    bool shows_menu() { return t_.screen().find(kMenuTitle) != std::string::npos; }

    // Answers the prompt on the cursor's rows; false when none is known.
    bool answer() {
        const std::string row = cursor_row();
        const std::string rows = prompt_rows();
        auto on = [&](const char* text) { return row.find(text) != std::string::npos; };
        auto near = [&](const char* text) { return rows.find(text) != std::string::npos; };
        static const char* const kYesNo[] = {"y", "n"};

        if (near("Enter/edit printer configuration file name:")) return press("\r"), true;
        if (near("Enter/edit input database file name or ESC:")) return press("\r"), true;
        if (on("How many columns for")) {
            static const char* const k[] = {"1", "2", "3", "4", "2", "0", "12"};
            return press(std::string("\x7f\x7f") + any(k) + "\r"), true;
        }
        if (on("(P/S/D/E)?")) {
            static const char* const k[] = {"p", "s", "d", "e", "s", "d"};
            return press(any(k)), true;
        }
        if (on("(P/S/D)?")) {
            static const char* const k[] = {"p", "s", "d", "s", "d"};
            return press(any(k)), true;
        }
        if (on("Enter disk file name:")) {
            return press("OUT" + std::to_string(1 + pick(3)) + ".TXT\r"), true;
        }
        if (on("already exists, OK to overwrite it")) return press(chance(4) ? "n" : "y"), true;
        if (on("Do you want headers in disk file?")) return press(any(kYesNo)), true;
        if (on("Do you want left margin allowance")) return press(any(kYesNo)), true;
        if (on("Enter character to use as field separator")) {
            static const char* const k[] = {",", ";", "\t", " ", ","};
            return press(any(k)), true;
        }
        if (on("Put quotes around all strings?")) return press(any(kYesNo)), true;
        if (near("Enter/edit list of desired options (none for all files) or ESC:")) {
            static const char* const k[] = {"", "", "8", "9", "10", "3", "-3", "9,8", "12", "5"};
            return press(std::string("\x1b[1;5F") + any(k) + "\r"), true;
        }
        if (on("Enter list of desired options, 0 or RETURN for all disks, or ESC:")) {
            static const char* const k[] = {"", "", "0", "1", "1,2", "2"};
            return press(std::string(any(k)) + "\r"), true;
        }
        if (on("disk name") || on("Disk name")) {
            return press(std::string("\x1b[1;5F") + any(kLabels) + "\r"), true;
        }
        if (near("Enter/edit options separated by commas (none for unsorted) or ESC:")) {
            static const char* const k[] = {"", "3", "3,5,1", "1,-1", "12", "8", "-6", "10,11,1"};
            return press(std::string("\x1b[1;5F") + any(k) + "\r"), true;
        }
        if (on("How many blank lines do you want when first sort key changes?")) {
            static const char* const k[] = {"0", "1", "2"};
            return press(std::string("\x7f\x7f") + any(k) + "\r"), true;
        }
        if (on("Enter option 0,1,2,3,U or ESC:")) {
            static const char* const k[] = {"0", "1", "2", "3", "u"};
            return press(any(k)), true;
        }
        if (on("Print volume comments and categories?")) return press(any(kYesNo)), true;
        if (on("Do you want to print an alignment record?")) {
            return press(chance(3) ? "y" : "n"), true;
        }
        if (on("Abort printing (Y/N)?")) return press(chance(3) ? "n" : "y"), true;
        if (on("or Q for menu---")) {
            static const char* const k[] = {key::PgDn, key::PgDn, key::PgUp, key::Home, "q"};
            return press(any(k)), true;
        }
        if (on("Return to DOS?")) return press("n"), true;
        if (on("Do you want to erase data in memory?")) return press("n"), true;
        if (on("(Y/N)") || on("Y or N answer required")) return press(any(kYesNo)), true;
        if (on("hit any key") || on("Hit any key") || on("Ready printer")) {
            return press(" "), true;
        }
        if (on("Enter date") || on("date range") || on("Date")) {
            static const char* const k[] = {"1/1/90\r", "12/31/99\r", "\r"};
            return press(any(k)), true;
        }
        if (on("size") || on("Size")) {
            static const char* const k[] = {"0\r", "100000\r", "\r"};
            return press(any(k)), true;
        }
        if (on("Filespec") || on("filespec") || on("file name")) {
            static const char* const k[] = {"*.COM\r\r", "README.*\r\r", "\r"};
            return press(any(k)), true;
        }
        if (on("Enter") || on("enter")) return press("\r"), true;
        return false;
    }

    // Start-up: the database name prompt when no parameters were given,
    // then the main menu.
    bool reach_menu(bool ask_name) {
        if (ask_name) {
            if (!t_.wait_for("Enter/edit input database file name or ESC:", Millis(30000)))
                return false;
            press("\r");
        }
        return t_.wait_for(kMenuTitle, Millis(30000));
    }

    // One choice in the main menu and the dialogue that follows.
    void menu_action() {
        quiet();
        static const char* const kActions[] = {"m", "m",    "m", "b", "b", "c", "c", "l", "l",  "v",
                                               "v", "\x16", "d", "o", "k", "r", "g", "s", "nav"};
        const std::string a = any(kActions);
        if (a == "nav") {
            static const char* const k[] = {key::Down, key::Up,   key::Right, key::Left,
                                            key::End,  key::Home, key::PgDn,  "\t"};
            for (int i = 1 + pick(6); i > 0; --i) press(any(k));
            if (chance(2)) press("\r");
        } else {
            press(a);
        }
        for (int step = 0; step < 60; ++step) {
            quiet();
            if (!t_.running()) return;
            if (chance(25)) {
                press(chance(2) ? "\x03" : "\x13");  // Ctrl-C, Ctrl-S at any point
                continue;
            }
            if (answer()) continue;
            if (shows_menu()) return;
            // A screen that asks nothing known: a configuration menu, the
            // macro screen, a list. Random keys there, then leave.
            static const char* const k[] = {key::Down, key::Up,  key::Right, " ",
                                            key::Esc,  key::Esc, "\r"};
            press(any(k));
        }
    }

    // Esc and the answers that lead back to the main menu.
    bool back_to_menu() {
        for (int i = 0; i < 40; ++i) {
            quiet();
            if (!t_.running()) return true;
            const std::string row = cursor_row();
            if (shows_menu() && row.find("(Y/N)") == std::string::npos &&
                row.find("hit any key") == std::string::npos &&
                row.find("Hit any key") == std::string::npos && row.find("?") == std::string::npos)
                return true;
            if (row.find("Abort printing") != std::string::npos ||
                row.find("Return to DOS?") != std::string::npos) {
                press(row.find("Abort") != std::string::npos ? "y" : "n");
            } else if (row.find("(Y/N)") != std::string::npos ||
                       row.find("answer required") != std::string::npos) {
                press("n");
            } else if (row.find("hit any key") != std::string::npos ||
                       row.find("Hit any key") != std::string::npos ||
                       row.find("Ready printer") != std::string::npos) {
                press(" ");
            } else if (row.find("or Q for menu---") != std::string::npos) {
                press("q");
            } else if (i % 3 == 2) {
                press("\r");
            } else {
                press(key::Esc);
            }
        }
        return false;
    }

    void quit() {
        if (chance(3)) {
            press("\x11");  // ^Q quick quit
        } else {
            press("q");
            if (t_.wait_for("Return to DOS?", Millis(10000))) press("y");
        }
    }

    int index_;
    const TempDir& dir_;
    std::mt19937 rng_;
    e2e::Pty t_;
    std::string log_;
};

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomSessionsEndCleanly) {
    const int shard = GetParam();
    std::atomic<int> next{shard};
    std::mutex log_mutex;
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreadsPerShard; ++w) {
        workers.emplace_back([&] {
            for (int i = next.fetch_add(kShards); i < kSessions; i = next.fetch_add(kShards)) {
                TempDir dir;
                for (const char* f : {"KORVINAL.DIR", "KORVINAL.CNF", "KRVPRINT.DEF"})
                    stream_test::write_file(
                        dir / f,
                        stream_test::read_file(std::string(KRV_SOURCE_DIR) + "/examples/" + f));
                const std::string before = stream_test::read_file(dir / "KORVINAL.DIR");
                Session s(i, dir);
                const std::string failure = s.run();
                EXPECT_EQ(failure, "") << s.describe();
                if (std::getenv("KRV_SOAK_LOG")) {  // what each session did
                    std::lock_guard<std::mutex> lock(log_mutex);
                    std::printf("%s\n", s.keys().c_str());
                }
                // A report never writes to the catalog it reads.
                EXPECT_EQ(stream_test::read_file(dir / "KORVINAL.DIR"), before) << "session " << i;
            }
        });
    }
    for (std::thread& w : workers) w.join();
}

INSTANTIATE_TEST_SUITE_P(Sessions, Soak, ::testing::Range(0, kShards));

}  // namespace
