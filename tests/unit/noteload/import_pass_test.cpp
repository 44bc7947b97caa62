// One import pass over a catalog in memory: every match of a line updated
// by the replace rules and counted, and the lookup by slots giving what
// the plain scan of the first letter's entries gives.
#include "import_pass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "support/catalog_state.h"
#include "unit/console/editor_setup.h"

namespace noteload {
namespace {

// A text that is absent and one that is present but empty both read as "", so the two flags keep
// them apart. The defaulted comparison covers the flags too, and Texts{} therefore equals only an
// entry with both pointers null.
struct Texts {
    std::string comment, category;
    bool has_comment = false, has_category = false;
    bool operator==(const Texts&) const = default;
};

class ImportPass : public ::testing::Test {
protected:
    void SetUp() override { krv::test::direct_screen(); }
    void TearDown() override { clear_texts(); }

    // Entries and their first texts go in at the same position in files_ and first_; the texts
    // reach the catalog only in load. A null argument means no text at all. Call it before load,
    // because growing files_ can move the entries that file_table points at.
    void add(const std::string& name, const std::string& ext, const char* comment = nullptr,
             const char* category = nullptr) {
        krv::FileEntry f{};
        std::snprintf(f.name, sizeof f.name, "%s", name.c_str());
        std::snprintf(f.ext, sizeof f.ext, "%s", ext.c_str());
        f.disk = static_cast<uint16_t>(files_.size() % 3);
        files_.push_back(f);
        first_.push_back({comment ? comment : "", category ? category : "", comment != nullptr,
                          category != nullptr});
    }
    // The tables in place, with every entry's first texts, sorted.
    void load() {
        // The index needs its full size before its address is handed out, and both must be in
        // place before build_index runs. The count goes into 16 bits, so a test can have at most
        // 65535 entries.
        index_.assign(files_.size(), 0);
        krv::file_table = files_.data();
        krv::sel_index = index_.data();
        krv::n_files = static_cast<uint16_t>(files_.size());
        restore_texts();
        build_index(&letters_);
    }
    // Puts every entry back to the texts given to add, so that several runs can start from the
    // same catalog. Clearing comes first because entries without a first text are skipped by the
    // loop and would otherwise keep what the last run gave them.
    void restore_texts() {
        clear_texts();
        for (size_t i = 0; i < files_.size(); ++i) {
            if (first_[i].has_comment)
                ASSERT_EQ(krv::set_catalog_text(&files_[i].comment, first_[i].comment.c_str()), 0);
            if (first_[i].has_category)
                ASSERT_EQ(krv::set_catalog_text(&files_[i].category, first_[i].category.c_str()),
                          0);
        }
    }
    void clear_texts() {
        for (krv::FileEntry& f : files_) {
            krv::set_catalog_text(&f.comment, nullptr);
            krv::set_catalog_text(&f.category, nullptr);
        }
    }
    // Writes the bytes to a temporary file and passes them through process_file with the current
    // letters_, so swapping that member changes the lookup used. The rewind is required between
    // writing and reading on one stream. Texts stay changed afterwards; call restore_texts before
    // a run that must start fresh.
    Counts run(const std::string& bytes, const Layout& lay) {
        FILE* fp = std::tmpfile();
        EXPECT_NE(fp, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::rewind(fp);
        auto in = std::make_unique<ImportReader>(fp);
        Counts c = process_file(*in, lay, letters_);
        std::fclose(fp);
        return c;
    }
    // Copies the strings instead of keeping pointers, so a result stays valid after restore_texts
    // and a further run.
    std::vector<Texts> texts() const {
        std::vector<Texts> out;
        for (const krv::FileEntry& f : files_)
            out.push_back({f.comment ? f.comment : "", f.category ? f.category : "",
                           f.comment != nullptr, f.category != nullptr});
        return out;
    }
    Texts texts_of(size_t i) const { return texts()[i]; }

    std::vector<krv::FileEntry> files_;
    std::vector<Texts> first_;
    std::vector<uint16_t> index_;
    LetterTable letters_;
    krv::test::LentTables lent_;
};

// Name at 1, extension at 10, comment 14 to 40, category from 41; bytes
// from 0x80 kept.
Layout columns(bool replace, char* common = nullptr) {
    // Columns count from 0 and comment_end is inclusive: 13 to 39 is 27 characters, the width
    // line() pads a comment to.
    Layout lay;
    // Stripping would turn 0xc1 into 0x41, an A, and the high byte names of these tests would no
    // longer match their entries.
    lay.strip_high = false;
    lay.name_col = 0;
    lay.ext_col = 9;
    lay.comment_col = 13;
    lay.comment_end = 39;
    lay.category_col = 40;
    lay.first_text_col = 13;
    lay.replace = replace;
    lay.common_category = common;
    return lay;
}

std::string line(const std::string& name, const std::string& ext, const std::string& comment,
                 const std::string& category = "") {
    // The padding matches columns(): 9 + 4 puts the comment at 13, and 27 more put the category at
    // 40. A longer name, extension or comment would push the later fields out of their columns.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%-9s%-4s%-27s%s\n", name.c_str(), ext.c_str(), comment.c_str(),
                  category.c_str());
    return buf;
}

TEST_F(ImportPass, EveryMatchUpdatedByTheRules) {
    add("README", "TXT");                     // 0
    add("GAME", "EXE", "old game", "games");  // 1
    add("README", "TXT");                     // 2
    add("README", "DOC");                     // 3
    add("README", "TXT", "kept");             // 4
    add("READ", "TXT");                       // 5
    // The literal is split because a hex escape takes in every hex digit that follows, and B and C
    // are hex digits.
    add("\xc1"
        "BC",
        "TXT");        // 6
    add("", "");       // 7: a volume's own entry
    add("TWICE", "");  // 8
    load();
    const std::string file =
        line("readme", "txt", "A readme", "docs") + "README   TXT\n" +  // too short for a text
        line("GAME", "EXE", "new game", "arcade") + line("NOFILE", "TXT", "nowhere") +
        line(
            "\xc1"
            "bc",
            "TXT", "high byte") +  // only a to z change
        line("", "", "on the volume") +
        line("TWICE", "", "first") + line("TWICE", "", "second") + line("READ", "TXT", "", "") +
        "unfinished line";
    Counts c = run(file, columns(false));
    EXPECT_EQ(c.lines, 9);
    // Of the nine lines, the short README one has no text columns and the READ one has only blanks
    // in them.
    EXPECT_EQ(c.with_text, 7);
    EXPECT_EQ(c.comments, 2 + 1 + 1 + 1);  // README.TXT 0 and 2, the others below
    EXPECT_EQ(c.categories, 3);            // every README.TXT; GAME.EXE keeps its own
    EXPECT_EQ(texts_of(0), (Texts{"A readme", "docs", true, true}));
    EXPECT_EQ(texts_of(2), texts_of(0));
    EXPECT_EQ(texts_of(4), (Texts{"kept", "docs", true, true}));
    EXPECT_EQ(texts_of(1), (Texts{"old game", "games", true, true}));
    EXPECT_EQ(texts_of(3), Texts{});
    EXPECT_EQ(texts_of(5), Texts{});
    EXPECT_EQ(texts_of(6), (Texts{"high byte", "", true, false}));
    EXPECT_EQ(texts_of(7), (Texts{"on the volume", "", true, false}));
    EXPECT_EQ(texts_of(8), (Texts{"first", "", true, false}));  // replace No
    // The matches of one line share one copy of its texts.
    EXPECT_EQ(files_[0].comment, files_[2].comment);
    EXPECT_EQ(files_[0].category, files_[2].category);
    EXPECT_EQ(files_[4].category, files_[0].category);

    char common[] = "common";
    restore_texts();
    c = run(line("GAME", "EXE", "new game") + line("TWICE", "", "first") +
                line("TWICE", "", "second") + line("README", "TXT", "", "only category"),
            columns(true, common));
    // GAME.EXE once and TWICE twice: each replacement counts, even of a text set earlier in the
    // same pass. The blank comment of the README line replaces nothing, so entry 4 keeps "kept".
    EXPECT_EQ(c.comments, 1 + 2);
    // The three README.TXT entries, which take the category on their line. The common category
    // given to GAME.EXE and TWICE is not counted.
    EXPECT_EQ(c.categories, 3);
    EXPECT_EQ(texts_of(1), (Texts{"new game", "common", true, true}));
    EXPECT_EQ(texts_of(8), (Texts{"second", "common", true, true}));  // the later line wins
    EXPECT_EQ(texts_of(4), (Texts{"kept", "only category", true, true}));
    EXPECT_EQ(files_[1].category, files_[8].category);  // the common category: one copy
    EXPECT_NE(files_[8].comment, files_[1].comment);
}

// Catalogs full of repeated names (and empty ones, high bytes), files of
// every length around the depth of the pass's stages: the slots find what
// the scan of the letter's entries finds, in the same order.
TEST_F(ImportPass, SlotsFindWhatTheScanFinds) {
    std::mt19937 rng(11);
    const char letters[] = {'A', 'B', 'C', '\xc1'};
    auto word = [&](int max) {
        std::string w;
        for (int n = static_cast<int>(rng() % (max + 1)); n > 0; --n) w += letters[rng() % 4];
        return w;
    };
    // Names have 85 possible values and extensions 21, which makes 1785 pairs, so 3000 entries are
    // bound to repeat some.
    for (int i = 0; i < 3000; ++i) {
        bool with_comment = rng() % 4 == 0;
        bool with_category = rng() % 4 == 0;
        add(word(3), word(2), with_comment ? "before" : nullptr,
            with_category ? "before cat" : nullptr);
    }
    load();
    char common[] = "common";
    for (int lines : {0, 1, 3, 15, 16, 17, 40, 2000}) {
        std::string file;
        for (int i = 0; i < lines; ++i) {
            std::string name = word(3);
            // About a third of the names are put in lower case, to match only through the change
            // to capitals; 0xc1 is left alone.
            if (rng() % 3 == 0)
                for (char& ch : name)
                    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            // The line number in each text shows which line set it, so a wrong order among lines
            // for the same entry appears in the comparison.
            file += line(name, word(2), rng() % 3 ? "c" + std::to_string(i) : "",
                         rng() % 3 ? "k" + std::to_string(i) : "");
        }
        for (bool replace : {false, true}) {
            SCOPED_TRACE(std::to_string(lines) + (replace ? " lines, replacing" : " lines"));
            // Odd line counts run with a common category, even ones without.
            Layout lay = columns(replace, lines % 2 ? common : nullptr);
            restore_texts();
            // Without slots here, both runs would scan and the comparison would prove nothing.
            ASSERT_TRUE(letters_.slots);
            Counts by_slots = run(file, lay);
            std::vector<Texts> after_slots = texts();

            // Only the letter ranges are copied; slots stays unset, which leaves the pass with the
            // plain scan.
            LetterTable scan_only;
            std::copy(std::begin(letters_.first), std::end(letters_.first), scan_only.first);
            std::copy(std::begin(letters_.last), std::end(letters_.last), scan_only.last);
            std::swap(letters_, scan_only);
            restore_texts();
            Counts by_scan = run(file, lay);
            // Puts the table with slots back for the next round.
            std::swap(letters_, scan_only);

            EXPECT_EQ(by_slots.lines, by_scan.lines);
            EXPECT_EQ(by_slots.with_text, by_scan.with_text);
            EXPECT_EQ(by_slots.comments, by_scan.comments);
            EXPECT_EQ(by_slots.categories, by_scan.categories);
            EXPECT_EQ(after_slots, texts());
            // Two lookups that both found nothing would also agree, so the largest file must
            // produce real updates.
            if (lines == 2000) EXPECT_GT(by_slots.comments, 500);  // the lines do match
        }
    }
}

}  // namespace
}  // namespace noteload
