// "Read printer configuration file" in LISTMAKR: the name the prompt
// offers (KRVPRINT.DEF without KRVPRINT, then the name last entered), a
// missing file, and a failed read keeping the listing from starting.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(s.t.wait_until(
        [&] { return s.t.output().find("File MISSING.DEF not found") != std::string::npos; },
        "the not-found message"));
    ASSERT_TRUE(s.back_at_menu());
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
    EXPECT_EQ(s.t.screen().find("How many columns"), std::string::npos);
    // Esc at the name prompt returns to the menu as well.
    s.t.type("m");
    ASSERT_TRUE(s.t.wait_for("Enter/edit printer configuration file name:"));
    s.t.type(e2e::key::Esc);
    ASSERT_TRUE(s.back_at_menu());
}

}  // namespace
