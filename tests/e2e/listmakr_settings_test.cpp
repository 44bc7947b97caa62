// LISTMAKR's settings in a pseudo-terminal: number settings stay inside
// their field and take only the values it shows, Esc keeps the old value
// of a number setting and the old name at every file-name prompt, and a
// configuration file that cannot be loaded leaves the screen method in
// force.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "listmakr_menu_fixture.h"

namespace listmakr_test {
namespace {

using e2e::key::CtrlEnd;
using e2e::key::Enter;
using e2e::key::Esc;

constexpr const char* kPrinterMenu = "Printer configuration menu";

class Settings : public ListmakrTest {
protected:
    bool start_vga(const std::function<void()>& settings = {}) {
        write_config(dir / "TEST.CNF", [&] {
            krv::cur_method = krv::METHOD_VGA;
            if (settings) settings();
        });
        return start_in_menu();
    }

    // The row of the menu on the screen that holds label, up to the frame's
    // right side.
    std::string menu_row(const std::string& label) {
        for (int r = 0; r < t.rows(); ++r)
            if (t.row(r).find(label) != std::string::npos) return t.row(r);
        return "";
    }
    // The value right-aligned in the item's three-cell field, the frame
    // after it and nothing of another value before it.
    bool shows_value(const std::string& label, const std::string& value) {
        return t.wait_until(
            [&] {
                const std::string row = menu_row(label);
                const std::string framed =
                    " " + std::string(3 - value.size(), ' ') + value + " \u2551";
                return row.size() >= framed.size() &&
                       row.compare(row.size() - framed.size(), framed.size(), framed) == 0;
            },
            label + " showing " + value + " inside the frame");
    }
    // The frame's top left corner is on the screen: a direct method.
    bool framed() {
        return t.wait_until([&] { return t.row(0).find("\u2554") != std::string::npos; },
                            "the menu frame");
    }
};

TEST_F(Settings, NumbersStayInsideTheirFieldAndEscKeepsTheValue) {
    ASSERT_TRUE(start_vga());
    t.type("o");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu"));
    t.type("p");
    ASSERT_TRUE(t.wait_for(kPrinterMenu));
    ASSERT_TRUE(shows_value("Paper Length", "66"));
    // A negative number is refused with the field's range.
    t.type("l-5" + std::string(Enter));
    ASSERT_TRUE(t.wait_for("Enter a number from 0 to 999"));
    ASSERT_TRUE(shows_value("Paper Length", "66"));
    // Five digits into a three-digit field: the field takes three.
    t.type("l99999" + std::string(Enter));
    ASSERT_TRUE(shows_value("Paper Length", "999"));
    t.type("l72" + std::string(Enter));
    ASSERT_TRUE(shows_value("Paper Length", "72"));
    EXPECT_EQ(t.screen().find("Enter a number from"), std::string::npos)
        << "the refusal is cleared";
    // Esc after typing keeps the value.
    t.type("l9" + std::string(Esc));
    ASSERT_TRUE(shows_value("Paper Length", "72"));
    t.type("m5" + std::string(Esc));
    ASSERT_TRUE(shows_value("Left Margin", "0"));
    t.type("w120" + std::string(Enter));
    ASSERT_TRUE(shows_value("Paper Width to right margin", "120"));
}

// A value wider than its field in the configuration file is brought to
// what the field shows when the file is read.
TEST_F(Settings, FileValuesAreBroughtIntoTheirFieldsRange) {
    ASSERT_TRUE(start_vga([] {
        krv::cfg_paper_length = 65531;
        krv::cfg_width_comment = 300;
    }));
    t.type("o");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu"));
    t.type("p");
    ASSERT_TRUE(t.wait_for(kPrinterMenu));
    ASSERT_TRUE(shows_value("Paper Length", "999"));
    t.type("r");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu"));
    t.type("f");
    ASSERT_TRUE(t.wait_for("Field width for Comment or category"));
    EXPECT_TRUE(t.wait_until(
        [&] {
            const std::string row = menu_row("Field width for Comment or category");
            return row.find("99 ") != std::string::npos && row.find("300") == std::string::npos;
        },
        "the comment width as 99"));
}

// Esc at each file-name prompt keeps the name shown before the edit: the
// next prompt offers it again.
TEST_F(Settings, EscAtANamePromptKeepsTheName) {
    ASSERT_TRUE(start_in_menu({"KRVPRINT=" + (dir / "KRVPRINT.DEF")}));
    const struct {
        std::string open;  // keys up to the prompt
        std::string prompt;
        std::string name;   // the name it offers
        std::string close;  // keys after the second Esc
    } prompts[] = {
        {"g", "Enter/edit input database file name or ESC:", dir / "CAT.DIR", ""},
        {e2e::key::Ctrl('g'), "Enter/edit input configuration file name or ESC:", dir / "TEST.CNF",
         ""},
        {"ol", "Enter/edit input configuration file name or ESC:", dir / "TEST.CNF", "r"},
        {"os", "Enter/edit output configuration file name or ESC:", dir / "TEST.CNF", "r"},
        {"r", "Enter/edit printer configuration file name:", dir / "KRVPRINT.DEF", ""},
    };
    for (const auto& p : prompts) {
        for (int pass = 0; pass < 2; ++pass) {
            t.type(p.open);
            ASSERT_TRUE(t.wait_for(p.prompt)) << p.prompt;
            ASSERT_TRUE(t.wait_for(p.name)) << p.prompt << " pass " << pass;
            ASSERT_TRUE(t.wait_until([&] { return t.row(t.cursor_row()).find(p.name) == 0; },
                                     "the cursor in the name field"));
            if (pass == 0) {
                t.type(std::string(CtrlEnd) + "ZZZ" + Esc);
                // The prompt is answered when the cursor leaves its field.
                ASSERT_TRUE(t.wait_until(
                    [&] { return t.row(t.cursor_row()).find("ZZZ") == std::string::npos; },
                    "the edit ended"));
                if (p.open.size() == 2) {
                    t.type("r");
                    ASSERT_TRUE(t.wait_for(kMenuTitle));
                }
            } else {
                t.type(Esc);
                ASSERT_TRUE(t.wait_until([&] { return t.row(t.cursor_row()).find(p.name) != 0; },
                                         "the edit ended"));
                t.type(p.close);
                ASSERT_TRUE(t.wait_for(kMenuTitle));
            }
        }
    }
    EXPECT_EQ(t.screen().find("ZZZ"), std::string::npos);
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
}

// "Load configuration file" given a directory, a device or a damaged file:
// a message, the method (VGA) still in force, and a later save writes it.
TEST_F(Settings, FailedLoadKeepsTheScreenMethod) {
    std::filesystem::create_directory(dir / "ADIR");
    write_config(dir / "VGA.CNF", [] { krv::cur_method = krv::METHOD_VGA; });
    const std::string config = stream_test::read_file(dir / "VGA.CNF");
    stream_test::write_file(dir / "BAD.CNF", config.substr(0, 60));
    ASSERT_TRUE(start_vga());
    t.type("o");
    ASSERT_TRUE(t.wait_for("Primary Configuration Menu"));
    const struct {
        std::string name;
        const char* message;
    } cases[] = {
        {dir / "ADIR", "ADIR is not a regular file."},
        {"/dev/null", "/DEV/NULL is not a regular file."},
        {dir / "BAD.CNF", "Error reading configuration file"},
    };
    // The menu's frame ends on row 17: the cursor below it is at the prompt,
    // on row 13 back on "Load configuration file".
    for (const auto& c : cases) {
        t.type("l");
        ASSERT_TRUE(t.wait_for("Enter/edit input configuration file name or ESC:"));
        ASSERT_TRUE(t.wait_until([&] { return t.cursor_row() > 17; }, "the cursor at the prompt"));
        t.type(std::string(CtrlEnd) + c.name + Enter);
        ASSERT_TRUE(t.wait_for(c.message)) << c.name;
        t.type(" ");
        // Back in the menu: the cursor on its item again.
        ASSERT_TRUE(t.wait_until([&] { return t.cursor_row() == 13; }, "the cursor on the item"))
            << c.name;
        EXPECT_TRUE(framed()) << c.name;
    }
    EXPECT_EQ(t.output().find("possibly created by a previous version of KORVINAL?"),
              t.output().rfind("possibly created by a previous version of KORVINAL?"))
        << "only the damaged file is called an old version";
    t.type("s");
    ASSERT_TRUE(t.wait_for("Enter/edit output configuration file name or ESC:"));
    t.type(std::string(CtrlEnd) + (dir / "SAVED.CNF") + Enter);
    ASSERT_TRUE(t.wait_for(" saved"));
    t.type("r");
    ASSERT_TRUE(t.wait_for(kMenuTitle));
    t.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(t.wait_exit(), 0);
    // The saved file starts LISTMAKR in VGA again.
    e2e::Pty again;
    ASSERT_TRUE(again.start(
        {std::string(KRV_BIN_DIR) + "/listmakr", "*", "*"},
        {"KRVICNF=" + (dir / "SAVED.CNF"), "KRVIDIR=" + (dir / "CAT.DIR"), "KRVDISP", "KRVPRINT"},
        dir.path()));
    ASSERT_TRUE(again.wait_for(kMenuTitle));
    EXPECT_TRUE(again.wait_until([&] { return again.cell(4, 0).text == "\u2554"; }, "VGA frame"));
    again.type(e2e::key::Ctrl('q'));
    EXPECT_EQ(again.wait_exit(), 0);
}

}  // namespace
}  // namespace listmakr_test
