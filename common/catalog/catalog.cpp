// The in-memory catalog: table allocation and release, the loader with
// its checks and its messages, the catalog's texts, statistics and the
// guards (catalog.h). The dialogue around them (catalog_setup, getkrv,
// which show the messages) is dialogue/catalog_setup.cpp.
//
// The loader reads straight into the tables through a DbReader with a
// buffer of its own that copies every text into the catalog's text store,
// one behind the other, in one block reserved for as many text bytes as
// the file can hold: the catalog keeps its texts, not the file's bytes
// (catalog.h says who owns what).
// Besides the subdirectory-disk check that only marks a catalog
// inconsistent, every index is checked against the counts as it is read,
// by the format's rules (catalog/catalog_rules.h: disk, subdirectory and
// archive indexes, an archive entry that precedes its members and is not a
// member itself), so that no code walking a loaded catalog can index past
// a table; a file that breaks one is a read error.
#include "catalog/catalog.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog_rules.h"
#include "catalog/text_store.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "console/dates.h"
#include "console/file_names.h"
#include "console/list_editor.h"
#include "console/screen.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/safe_write.h"

namespace krv {

CatalogState catalog_state;

namespace {

constexpr const char* OUT_OF_MEMORY_LOAD =
    "Out of memory in routine getkrv, quit and restart recommended";
spec_node** registered_lists[8];
int registered_count = 0;

constexpr TextStore& catalog_texts = catalog_state.texts;
constexpr size_t& file_table_bytes = catalog_state.tables.file_table_bytes;

char* copy_text(const char* s, size_t n) {
    char* p = static_cast<char*>(malloc(n + 1));
    if (p) {
        memcpy(p, s, n);
        p[n] = 0;
    }
    return p;
}

// A zero-filled block of count elements, or null.
void* table_block(uint32_t count, size_t size) { return calloc(count ? count : 1, size); }

}  // namespace

void free_tables(bool quiet) {
    if (cap_files > 0) {
        if (quiet) clear_catalog_text();
        else release_catalog_text();
    }
    free(sel_index);
    free(subdir_names);
    free(subdir_disks);
    plat::large_block_free(file_table, file_table_bytes);
    file_table_bytes = 0;
    free(disk_table);
    sel_index = nullptr;
    subdir_names = nullptr;
    subdir_disks = nullptr;
    file_table = nullptr;
    disk_table = nullptr;
    cap_files = cap_subdirs = cap_disks = 0;
    n_files = n_subdirs = n_disks = 0;
}

void reset_catalog_state() {
    free_tables(true);
    catalog_texts.release();
    unsaved_changes = 0;
    have_subset = 0;
    catalog_file[0] = 0;
    loaded_stamp = {};
}

int allocate_tables() {
    uint32_t sel = cfg_max_files > cfg_max_disks ? cfg_max_files : cfg_max_disks;
    // The file table is filled at once by a load: a large block.
    file_table_bytes = static_cast<size_t>(cfg_max_files ? cfg_max_files : 1) * sizeof(FileEntry);
    file_table = static_cast<FileEntry*>(plat::large_block_alloc(file_table_bytes));
    if (file_table) sel_index = static_cast<uint16_t*>(table_block(sel, sizeof(uint16_t)));
    if (sel_index) subdir_names = static_cast<char**>(table_block(cfg_max_subdirs, sizeof(char*)));
    if (subdir_names)
        subdir_disks = static_cast<uint16_t*>(table_block(cfg_max_subdirs, sizeof(uint16_t)));
    if (subdir_disks)
        disk_table = static_cast<DiskEntry*>(table_block(cfg_max_disks, sizeof(DiskEntry)));
    if (!disk_table) {
        free_tables();
        return 1;
    }
    cap_files = cfg_max_files;
    cap_subdirs = cfg_max_subdirs;
    cap_disks = cfg_max_disks;
    return 0;
}

namespace {

// The loader's progress, for the read-error message and the clean-up.
struct LoadState {
    int32_t nv = -1;                             // disk entry last begun
    int32_t ns = -1;                             // subdirectory entry last read completely
    int32_t nf = -1;                             // file entry last begun
    uint16_t disks = 0, subdirs = 0, files = 0;  // header counts
};

// Forgets what a failed load read (every slot the header's counts cover:
// a text read before the entry failed one of its checks is there too),
// releases the text store and leaves the empty state.
void fail_load(const LoadState& st) {
    if (subdir_names)
        for (uint32_t i = 0; i < st.subdirs && i < cap_subdirs; ++i) {
            free_catalog_text(subdir_names[i]);
            subdir_names[i] = nullptr;
        }
    if (file_table)
        for (uint32_t i = 0; i < st.files && i < cap_files; ++i) {
            free_catalog_text(file_table[i].comment);
            free_catalog_text(file_table[i].category);
            file_table[i].comment = file_table[i].category = nullptr;
        }
    catalog_texts.release();
    n_disks = n_files = n_subdirs = 0;
    make_empty_catalog();
}

void label_of_file(uint16_t index, uint16_t disks, char out[DB_LABEL_FIELD]) {
    uint16_t d = file_disk(file_table[index]);
    if (d < disks) label_padded(disk_table[d], out);
    else out[0] = 0;
}

void add_message(LoadMessages* m, uint16_t flags, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void add_message(LoadMessages* m, uint16_t flags, const char* format, ...) {
    if (m->count == LoadMessages::MAX) return;
    va_list args;
    va_start(args, format);
    vsnprintf(m->text[m->count], LoadMessages::SIZE, format, args);
    va_end(args);
    m->flags[m->count++] = flags;
}

void read_error_messages(const LoadState& st, LoadMessages* m) {
    add_message(m, 0, "Error reading database, nv, ns, nf = %d, %d, %d.", static_cast<int>(st.nv),
                static_cast<int>(st.ns), static_cast<int>(st.nf));
    if (st.nf >= 1) {
        const FileEntry& a = file_table[st.nf - 1];
        const FileEntry& b = file_table[st.nf];
        char la[DB_LABEL_FIELD], lb[DB_LABEL_FIELD];
        label_of_file(static_cast<uint16_t>(st.nf - 1), st.disks, la);
        label_of_file(static_cast<uint16_t>(st.nf), st.disks, lb);
        add_message(m, MSG_NO_ALARM,
                    "Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s", a.name,
                    a.ext, la, b.name, b.ext, lb);
    }
}

// How a load ended: read, or why not.
enum class Load { ok, no_block, bad_magic, read_error, too_large, out_of_memory };

// The three tables, each index checked as it is read. *bad_disk gets the disk of the first
// file that fails the subdirectory-disk check, or -1.
Load read_tables(DbReader& in, const DbHeader& h, LoadState& st, int32_t* bad_disk) {
    // A read that failed for want of a new block is out of memory, not a
    // damaged file.
    auto failed = [&in] { return in.out_of_memory() ? Load::out_of_memory : Load::read_error; };
    for (uint16_t i = 0; i < h.n_disks; ++i) {
        st.nv = i;
        if (in.read_disk(&disk_table[i])) return failed();
    }
    const CatalogCounts counts{h.n_disks, h.n_subdirs, true, false};
    for (uint16_t i = 0; i < h.n_subdirs; ++i) {
        if (in.read_subdir_text(&subdir_disks[i], &subdir_names[i])) return failed();
        if (!subdir_entry_ok(counts, i, subdir_disks[i])) return Load::read_error;
        st.ns = i;
    }
    // The file table is read a batch at a time and each batch checked
    // while it is fresh in the cache; the first entry that fails, in a
    // check or in the read, is the one the message names. The tables and
    // counts in locals: the texts' bytes written in place would otherwise
    // make the compiler fetch them again for every entry.
    constexpr uint32_t BATCH = 256;
    FileEntry* const files = file_table;
    const uint16_t* const disks_of = subdir_disks;
    auto member_at = [files](uint32_t j) { return is_member(files[j]); };
    int32_t bad = -1;
    for (uint32_t start = 0; start < h.n_files; start += BATCH) {
        const uint32_t want = h.n_files - start < BATCH ? h.n_files - start : BATCH;
        const uint32_t got = in.read_file_table(files + start, want, h.release1);
        for (uint32_t i = start; i < start + got; ++i) {
            st.nf = static_cast<int32_t>(i);
            const FileEntry& f = files[i];
            if (!file_entry_ok(counts, i, f, member_at)) return Load::read_error;
            // A file in a subdirectory of another disk is shown, with a warning.
            if (bad < 0 && !is_member(f) && f.dir > 0 && disks_of[f.dir] != file_disk(f))
                bad = file_disk(f);
        }
        if (got < want) {
            st.nf = static_cast<int32_t>(start + got);
            return failed();
        }
    }
    *bad_disk = bad;
    return Load::ok;
}

// No catalog is longer: the header and 65535 of each entry at their
// longest.
constexpr uint64_t LARGEST_CATALOG = sizeof DB_MAGIC + DB_VERSION_MAX + 1 + 6 +
                                     65535ull * (DB_LABEL_MAX + DB_DISK_BLOCK + 2 + DB_TEXT_MAX +
                                                 1 + DB_FILE_BLOCK + 2 * (1 + DB_TEXT_MAX + 1));

// The size of a catalog file, at most the largest catalog; 0 when it
// cannot be told. The file is left at its start.
size_t catalog_file_size(FILE* fp) {
    const long n = fseek(fp, 0, SEEK_END) == 0 ? ftell(fp) : -1;
    rewind(fp);
    if (n <= 0) return 0;
    return static_cast<size_t>(static_cast<uint64_t>(n) < LARGEST_CATALOG ? n : LARGEST_CATALOG);
}

// The most bytes the texts of a catalog take when copied into the text
// store (each zero-terminated), given the bytes of the file behind its
// header: those bytes less the fixed parts of the entries the header
// counts (a disk's block and at least one byte of label, a subdirectory's
// disk word, a file's block and its markers). A text takes in the store
// what it takes in the file with its line feed, less its marker.
size_t text_bytes_at_most(uint64_t behind_header, const DbHeader& h) {
    const uint64_t fixed = h.n_disks * uint64_t{1 + DB_DISK_BLOCK} + h.n_subdirs * uint64_t{2} +
                           h.n_files * (DB_FILE_BLOCK + (h.release1 ? 1u : 2u));
    return behind_header > fixed ? static_cast<size_t>(behind_header - fixed) : 0;
}

// The header and the three tables, read through a reader
// that is gone when this returns, so that the file can be closed.
// shown_name: the name of the "Loading from" line, or null for none.
Load read_database(FILE* fp, LoadState& st, DbHeader* h, int32_t* bad_disk,
                   const char* shown_name) {
    const size_t file_size = catalog_file_size(fp);
    DbReader in(fp, &catalog_texts, DbReader::CopyTexts{});
    if (!in.ok()) return Load::no_block;
    if (shown_name) {
        scr_puts_n(3, 1, "\nLoading from ", shown_name, "...");
        scr_set_cursor(1);
    }

    const int r = in.read_header(h);
    if (r == DB_BAD_MAGIC) return Load::bad_magic;
    if (r != DB_OK) return Load::read_error;
    if (h->n_disks > cap_disks || h->n_subdirs > cap_subdirs || h->n_files > cap_files)
        return Load::too_large;
    st.disks = h->n_disks;
    st.subdirs = h->n_subdirs;
    st.files = h->n_files;
    n_disks = h->n_disks;
    n_subdirs = h->n_subdirs;
    n_files = h->n_files;
    if (file_size > in.consumed())
        catalog_texts.reserve(text_bytes_at_most(file_size - in.consumed(), *h));
    return read_tables(in, *h, st, bad_disk);
}

// The tables from an open file (left open), with the message for what
// went wrong put into m; after a failure the catalog is in the empty
// state, except when not even the first block could be had.
Load load_tables(FILE* fp, const char* name, bool progress, LoadMessages* m, int32_t* bad_disk) {
    LoadState st;
    DbHeader h;
    m->count = 0;
    *bad_disk = -1;
    const Load result = read_database(fp, st, &h, bad_disk, progress ? name : nullptr);
    switch (result) {
        case Load::ok: return result;
        case Load::no_block: add_message(m, 0, "%s", OUT_OF_MEMORY_LOAD); return result;
        case Load::bad_magic: add_message(m, 0, "%s is not a KORVINAL database!", name); break;
        case Load::read_error: read_error_messages(st, m); break;
        case Load::too_large:
            add_message(m, MSG_NO_WAIT,
                        "Database too large, has %d files, %d subdirectories, %d disks",
                        static_cast<int>(h.n_files), static_cast<int>(h.n_subdirs),
                        static_cast<int>(h.n_disks));
            add_message(m, MSG_NO_ALARM,
                        "Configuration info must be changed to read this database.");
            break;
        case Load::out_of_memory: add_message(m, 0, "%s", OUT_OF_MEMORY_LOAD); break;
    }
    fail_load(st);
    return result;
}

}  // namespace

char* name_with_extension(const char* name, const char* ext) {
    name_parts parts;
    split_name(name, &parts);
    char* out = static_cast<char*>(calloc(NAME_BUF_SIZE, 1));
    if (!out) return nullptr;
    snprintf(out, NAME_BUF_SIZE, "%s%s%s%s", parts.drive, parts.dir, parts.base, ext);
    return out;
}

uint32_t sel_index_capacity() { return cap_files > cap_disks ? cap_files : cap_disks; }

void release_catalog_text() {
    if (n_disks > 0) {
        scr_puts("Freeing previously used space...");
        scr_set_cursor(1);
    }
    clear_catalog_text();
    scr_newline();
}

void clear_catalog_text() {
    if (subdir_names)
        for (uint32_t i = 0; i < n_subdirs && i < cap_subdirs; ++i) {
            free_catalog_text(subdir_names[i]);
            subdir_names[i] = nullptr;
        }
    if (file_table)
        for (uint32_t i = 0; i < n_files && i < cap_files; ++i) {
            free_catalog_text(file_table[i].comment);
            free_catalog_text(file_table[i].category);
            file_table[i].comment = file_table[i].category = nullptr;
        }
    catalog_texts.release();
    n_disks = n_subdirs = n_files = 0;
}

void free_catalog_text(char* text) {
    if (text && !catalog_texts.contains(text)) free(text);
}

int set_catalog_text(char** slot, const char* value) {
    char* copy = nullptr;
    if (value && !(copy = copy_text(value, strlen(value)))) return 1;
    free_catalog_text(*slot);
    *slot = copy;
    return 0;
}

char* keep_catalog_text(const char* value) { return catalog_texts.copy(value, strlen(value)); }

void put_catalog_text(char** slot, char* kept) {
    free_catalog_text(*slot);
    *slot = kept;
}

void make_empty_catalog() {
    if (cap_files == 0 || !subdir_names || cap_subdirs == 0) return;
    if (set_catalog_text(&subdir_names[0], "Root")) {
        free_catalog_text(subdir_names[0]);
        subdir_names[0] = nullptr;
        scr_message(OUT_OF_MEMORY_LOAD, 0);
        n_subdirs = 0;
        return;
    }
    subdir_disks[0] = 0;
    n_subdirs = 1;
}

void show_statistics() {
    scr_msg_line();
    snprintf(
        num_buf, NUM_BUF_SIZE,
        "%10d  files          (%d max)\n%10d  subdirectories (%d max)\n%10d  disks          "
        "(%d max)\n%10ld  bytes of (contiguous) memory remaining.\n\nCurrent database name: %s",
        static_cast<int>(n_files), static_cast<int>(cap_files), static_cast<int>(n_subdirs),
        static_cast<int>(cap_subdirs), static_cast<int>(n_disks), static_cast<int>(cap_disks),
        static_cast<long>(plat::free_memory()), db_name ? db_name : "");
    scr_puts(num_buf);
    msg_row = static_cast<uint16_t>(msg_row + 7);
    below_menu_used = 1;
}

int require_files() {
    if (n_files > 0) return 0;
    scr_message("No files in database", MSG_NO_WAIT);
    return 1;
}

int require_disks() {
    if (n_disks > 0) return 0;
    scr_message("No disks in database", MSG_NO_WAIT);
    return 1;
}

void register_spec_list(spec_node** list) {
    for (int i = 0; i < registered_count; ++i)
        if (registered_lists[i] == list) return;
    if (registered_count < 8) registered_lists[registered_count++] = list;
}

int repack_spec_list(spec_node** list) {
    *list = list_relocate(*list);
    return 0;
}

void repack_spec_lists() {
    repack_spec_list(&cfg_exception_list);
    for (int i = 0; i < registered_count; ++i) repack_spec_list(registered_lists[i]);
}

int size_catalog_tables() {
    free_tables(true);
    have_subset = 0;
    if (allocate_tables()) return 1;
    make_empty_catalog();
    return 0;
}

int load_catalog_file(FILE* fp, const char* name, LoadMessages* messages,
                      int32_t* inconsistent_disk, bool on_screen) {
    have_subset = 0;
    if (on_screen) release_catalog_text();
    else clear_catalog_text();
    catalog_file[0] = 0;
    if (load_tables(fp, name, on_screen, messages, inconsistent_disk) != Load::ok) return 1;
    snprintf(catalog_file, sizeof catalog_file, "%s", name);
    return 0;
}

}  // namespace krv
