// Text buffer, CRT controller and status ports, INT 10h record, standard
// output as BIOS teletype in a direct method, and painting after changes
// and resizes - through the test back end.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal.h"
#include "platform/testing.h"

namespace {

namespace t = plat::testing;

class Video : public ::testing::Test {
protected:
    void SetUp() override { t::reset(); }
};

void set_cursor(uint16_t index_port, int cell) {
    plat::port_out(index_port, 0x0E);
    plat::port_out(index_port + 1, static_cast<uint8_t>(cell >> 8));
    plat::port_out(index_port, 0x0F);
    plat::port_out(index_port + 1, static_cast<uint8_t>(cell & 0xFF));
}

TEST_F(Video, CrtCursorRegistersOnBothIndexPorts) {
    set_cursor(0x3D4, 1999);
    EXPECT_EQ(plat::crt_cursor(), 1999);
    set_cursor(0x3B4, 81);
    EXPECT_EQ(plat::crt_cursor(), 81);
    plat::port_out(0x3D4, 0x0F);
    EXPECT_EQ(plat::port_in(0x3D5), 81);
}

TEST_F(Video, StatusPortLetsBothRetraceWaitsEnd) {
    for (uint16_t port : {0x3DA, 0x3BA}) {
        int reads = 0;
        while ((plat::port_in(port) & 1) && reads < 10) ++reads;   // until clear
        while (!(plat::port_in(port) & 1) && reads < 10) ++reads;  // until set
        while (!(plat::port_in(port) & 8) && reads < 10) ++reads;  // vertical retrace
        EXPECT_LT(reads, 10);
    }
    // Other ports keep what was written; reading status resets the
    // attribute controller to its index phase.
    plat::port_out(0x3D9, 0x30);
    EXPECT_EQ(plat::port_in(0x3D9), 0x30);
    plat::port_out(0x3C0, 0x31);
    plat::port_in(0x3DA);
    plat::port_out(0x3C0, 0x31);
    plat::port_out(0x3C0, 0x04);
    EXPECT_EQ(plat::port_in(0x3C0), 0x04);
}

TEST_F(Video, Int10IsRecorded) {
    plat::bios_int10(0x0003);
    plat::bios_int10(0x1112);
    EXPECT_EQ(plat::video_last_int10(0), 0x1112);
    EXPECT_EQ(plat::video_last_int10(1), 0x0003);
}

TEST_F(Video, ConfigureKeepsCellsThatFit) {
    plat::video_cells()[0] = 0x1F41;
    plat::video_cells()[79] = 0x1F42;
    plat::video_configure(43, 40);
    EXPECT_EQ(plat::video_rows(), 43);
    EXPECT_EQ(plat::video_cols(), 40);
    EXPECT_EQ(plat::video_cells()[0], 0x1F41);
    EXPECT_EQ(plat::video_cells()[39], 0x0720);
    EXPECT_EQ(plat::video_cells()[42 * 40 + 39], 0x0720);
}

TEST_F(Video, StandardOutputIsTeletypeInADirectMethod) {
    plat::video_configure(3, 5);
    plat::video_set_direct(true);
    for (int i = 0; i < 15; ++i) plat::video_cells()[i] = 0x1E20;
    set_cursor(0x3D4, 0);
    plat::stdout_write("ab\bc\r\nxyz12\a", 12);
    EXPECT_EQ(t::screen_row(0), "ac   ");
    EXPECT_EQ(t::screen_row(1), "xyz12");
    EXPECT_EQ(plat::crt_cursor(), 10);    // wrapped to the next row
    EXPECT_EQ(t::cell_attr(0, 0), 0x1E);  // the cell's attribute is kept
    EXPECT_EQ(t::stdout_bytes(), "\a");   // only the bell reaches the terminal
    // A line feed starts the next line at column 0 (stdout in text mode),
    // scrolling at the bottom.
    plat::dos_write_string("q\n\nw$ignored");
    EXPECT_EQ(t::screen_text(), "q    \n     \nw    \n");
    EXPECT_EQ(plat::crt_cursor(), 11);
}

TEST_F(Video, MethodZeroOutputIsTheByteStream) {
    plat::dos_write_string("\x1b[2J$");
    plat::dos_write_char(0xC9);
    EXPECT_EQ(t::stdout_bytes(), "\x1b[2J\xc9");  // code page 437 as written
    EXPECT_EQ(t::screen_row(0), std::string(80, ' '));
}

TEST_F(Video, PaintSendsChangesAndEverythingAfterAResize) {
    plat::video_set_direct(true);
    plat::video_paint();
    t::clear_painted();
    plat::video_cells()[81] = 0x0758;  // 'X' at row 1, column 1
    plat::video_paint();
    EXPECT_EQ(t::painted_bytes(), "\x1b[2;2HX\x1b[1;1H");
    t::clear_painted();
    plat::video_paint();
    EXPECT_EQ(t::painted_bytes(), "");
    t::set_terminal_size(30, 100);  // SIGWINCH: cleared, then the whole buffer again
    plat::video_paint();
    EXPECT_EQ(t::painted_bytes().rfind("\x1b[0m\x1b[r\x1b[H\x1b[2J", 0), 0u);
    EXPECT_GT(t::painted_bytes().size(), 2000u);
    // Method 0 leaves the terminal to the ANSI stream.
    t::clear_painted();
    plat::video_set_direct(false);
    plat::video_cells()[0] = 0x0759;
    plat::video_paint();
    EXPECT_EQ(t::painted_bytes(), "");
}

}  // namespace
