// "Read printer configuration file" in LISTMAKR: the name the prompt
// offers (KRVPRINT.DEF without KRVPRINT, then the name last entered), a
// missing file, and a failed read keeping the listing from starting.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "listmakr_fixtures.h"

namespace {

using reports_test::Session;

const char* const kCatalog = "disk D1\nfile ONE.TXT 1 1990-01-01 10:00:00\n";

TEST(PrinterDefinition, PromptOffersTheDefaultThenTheNameLastEntered) {
    Session s;
    reports_test::write_file(s.dir / "KRVPRINT.DEF", reports_test::kPrinterDef);
    reports_test::write_file(s.dir / "OTHER.DEF", reports_test::kPrinterDef);
    ASSERT_TRUE(s.start(kCatalog, {}, {"KRVPRINT"}));
    s.t.type("r");
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:\nKRVPRINT.DEF"));
    s.t.type(std::string(e2e::key::CtrlEnd) + "other.def\r");
    ASSERT_TRUE(s.t.wait_for("Configured for Plain text printer"));
    ASSERT_TRUE(s.back_at_menu());
    s.t.type("r");
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:\nOTHER.DEF"));
    // A name that does not exist.
    s.t.type(std::string(e2e::key::CtrlEnd) + "missing.def\r");
    ASSERT_TRUE(s.back_at_menu());
    ASSERT_TRUE(s.t.wait_for("File MISSING.DEF not found"));
}

TEST(PrinterDefinition, WithoutOneAtTheDefaultNameTheInstalledPlainOneIsOffered) {
    Session s;
    ASSERT_TRUE(s.start(kCatalog, {}, {"KRVPRINT"}));
    std::remove((s.dir / "KRVPRINT.DEF").c_str());
    s.t.type("m");
    // The build tree is laid out as an installed one: bin/ beside share/.
    const std::string installed =
        std::filesystem::canonical(KRV_BIN_DIR "/../share/korvinal/KRVPRINT.DEF").string();
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
    ASSERT_TRUE(s.t.wait_for(installed.substr(0, 79)));
    s.t.type("\r");
    ASSERT_TRUE(s.t.wait_for("Configured for Plain printer, no control strings"));
    ASSERT_TRUE(s.t.wait_for("How many columns for multi-column listing:"));
    s.t.type(e2e::key::Enter);
    ASSERT_TRUE(s.t.wait_for("Output to Printer, Screen or Disk (P/S/D)?"));
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
}

TEST(PrinterDefinition, ConfigurationMessagesOutliveTheMenuRedraw) {
    Session s;
    ASSERT_TRUE(s.start(kCatalog));
    s.t.type("o");
    ASSERT_TRUE(s.t.wait_for("Primary Configuration Menu"));
    // A name long enough for the report to scroll the screen, which has
    // the menu drawn again.
    const std::string name = s.dir / (std::string(200, 'N') + ".CNF");
    s.t.type("s");
    ASSERT_TRUE(s.t.wait_for("Enter/edit output configuration file name or ESC:"));
    s.t.type(std::string(e2e::key::CtrlEnd) + name + e2e::key::Enter);
    ASSERT_TRUE(s.t.wait_until([&] { return stream_test::exists(name); }, "the saved file"));
    ASSERT_TRUE(s.t.wait_for("Primary Configuration Menu"));
    ASSERT_TRUE(s.t.wait_for(" saved"));
    // Shown whole: the rows joined (the message wraps), the name as the
    // prompt upper-cased it.
    const std::string shown = s.t.screen();
    std::string flat, upper;
    for (char c : shown)
        if (c != '\n') flat += c;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(flat.find("Configuration file " + upper + " saved"), std::string::npos) << shown;
}

TEST(PrinterDefinition, ListingWaitsForADefinitionThatReads) {
    Session s;
    reports_test::write_file(s.dir / "KRVPRINT.DEF", "no marker in this file\n");
    ASSERT_TRUE(s.start(kCatalog));
    s.t.type("m");
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
    s.t.type("\r");
    // The message does not wait for a key: the menu comes back at once.
    ASSERT_TRUE(s.t.wait_until(
        [&] {
            return s.t.output().find("Unable to find string ---- marking end of comments") !=
                   std::string::npos;
        },
        "the missing-marker message"));
    ASSERT_TRUE(s.back_at_menu());
    EXPECT_TRUE(s.t.wait_for("Unable to find string ---- marking end of comments"));  // on screen
    EXPECT_EQ(s.t.screen().find("How many columns"), std::string::npos);
    // Esc at the name prompt returns to the menu as well.
    s.t.type("m");
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
}

}  // namespace
