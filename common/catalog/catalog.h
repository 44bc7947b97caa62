// The in-memory catalog of LISTMAKR and NOTELOAD: tables sized by the
// configured maxima, their allocation and release, the database loader
// with its checks and messages, the empty state, the statistics display
// and the two guards against an empty catalog. The dialogue that sizes
// the tables and loads a database with its prompts and shows the messages
// (catalog_setup, getkrv) is dialogue/catalog_setup.h.
//
// Ownership: every subdirectory name, comment and category in the tables
// belongs to the catalog and lives in one of two places:
//  - the text store: the block(s) that a load copies the file's texts
//    into (catalog/text_store.h), each zero-terminated, one behind the
//    other. The store is released as a whole, by release_catalog_text
//    and by every failed load; a text in it is never freed on its own. Texts given to many entries
//    at once (keep_catalog_text) are copied into it too, one copy that every entry given it shares.
//  - a heap block of its own (malloc), as set_catalog_text makes it (and
//    as "Root" of the empty state is). A malloc'd text that code puts into
//    a table slot itself belongs to the catalog from then on as well.
// So a table's text is never passed to free() or realloc() directly:
// replace it with set_catalog_text and drop it with free_catalog_text,
// which handle either kind. Since a text may be shared, nothing writes
// into a table's text in place.
// Empty state: n_disks 0, n_files 0, n_subdirs 1 with subdirectory 0
// "Root" on disk 0. While no tables exist every capacity and count is 0.
//
// A loaded catalog always keeps the invariants the loader checks: every
// disk index is below n_disks, every subdirectory index below n_subdirs,
// every archive index below n_files (a file that breaks one is a read
// error), so code walking the tables may index them without checking.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalog/db_format.h"
#include "catalog/text_store.h"
#include "platform/safe_write.h"

namespace krv {

struct spec_node;

// ---- State ----
// The catalog in memory, one object: its tables (all zero-filled when
// allocated), counts and capacities, the state beside them and the text
// store that holds the loaded texts. reset_catalog_state releases
// whatever the catalog holds (as free_tables does) and puts back what a
// program starts with: no tables, every count and capacity 0, nothing
// unsaved, no file; the tables it finds must be the catalog's own. Each
// value keeps its own name, a reference into the object.
// The room of catalog_file, its zero included.
inline constexpr unsigned CATALOG_FILE_SIZE = 256;
struct CatalogTables {
    DiskEntry* disk_table = nullptr;   // cap_disks entries
    FileEntry* file_table = nullptr;   // cap_files entries
    char** subdir_names = nullptr;     // cap_subdirs path texts
    uint16_t* subdir_disks = nullptr;  // cap_subdirs disk indexes
    uint16_t* sel_index = nullptr;     // max(cap_files, cap_disks) entry numbers
    uint16_t n_disks = 0;
    uint16_t n_subdirs = 0;
    uint16_t n_files = 0;
    uint16_t cap_disks = 0;
    uint16_t cap_subdirs = 0;
    uint16_t cap_files = 0;       // 0: no tables exist
    size_t file_table_bytes = 0;  // the size file_table was allocated with
};
struct CatalogState {
    CatalogTables tables;
    uint16_t unsaved_changes = 0;  // the catalog differs from its file
    uint16_t have_subset = 0;      // a file subset exists (selection)
    // The file the catalog in memory was read from, as db_name named it
    // then; empty while the catalog is the empty one. Reports never write
    // over it.
    char catalog_file[CATALOG_FILE_SIZE] = "";
    // The file the catalog was last read from, as it was then: a save does
    // not replace another version of it (a change another program made
    // meanwhile).
    plat::FileStamp loaded_stamp;
    // The blocks a load reads the file's texts into; every text of a
    // loaded catalog lives there until the next release.
    TextStore texts;
};
extern CatalogState catalog_state;
void reset_catalog_state();

// ---- Tables ----
inline constexpr DiskEntry*& disk_table = catalog_state.tables.disk_table;
inline constexpr FileEntry*& file_table = catalog_state.tables.file_table;
inline constexpr char**& subdir_names = catalog_state.tables.subdir_names;
inline constexpr uint16_t*& subdir_disks = catalog_state.tables.subdir_disks;
inline constexpr uint16_t*& sel_index = catalog_state.tables.sel_index;

// ---- Counts and capacities ----
inline constexpr uint16_t& n_disks = catalog_state.tables.n_disks;
inline constexpr uint16_t& n_subdirs = catalog_state.tables.n_subdirs;
inline constexpr uint16_t& n_files = catalog_state.tables.n_files;
inline constexpr uint16_t& cap_disks = catalog_state.tables.cap_disks;
inline constexpr uint16_t& cap_subdirs = catalog_state.tables.cap_subdirs;
inline constexpr uint16_t& cap_files = catalog_state.tables.cap_files;
// Entries sel_index has room for.
uint32_t sel_index_capacity();

// ---- The rest ----
inline constexpr uint16_t& unsaved_changes = catalog_state.unsaved_changes;
inline constexpr uint16_t& have_subset = catalog_state.have_subset;
inline constexpr char (&catalog_file)[CATALOG_FILE_SIZE] = catalog_state.catalog_file;
inline constexpr plat::FileStamp& loaded_stamp = catalog_state.loaded_stamp;

// Free far-heap bytes at or below which the smaller default maxima apply.
inline constexpr uint32_t SMALL_MEMORY_LIMIT = 119000;

// ---- Tables ----

// Tables of the configured maxima (cfg_max_files, ...), zero-filled, the
// capacities set; 0, or 1 when memory ran out (no tables exist then).
int allocate_tables();
// Frees the tables and every text (quiet: without the words of
// release_catalog_text); every capacity and count 0.
void free_tables(bool quiet = false);

// ---- Texts and state ----
// Frees every subdirectory name, comment and category (the text store
// with them); counts to 0.
void release_catalog_text();
// The same without a word on the screen.
void clear_catalog_text();
// Replaces the text in *slot (a subdir_names entry, a comment or a
// category) by a copy of value in a heap block of its own (value null: no
// text), releasing the old text wherever it lives. Returns 0, or 1 when
// memory ran out; *slot is then unchanged.
int set_catalog_text(char** slot, const char* value);
// A copy of value kept in the text store, for texts given to many entries
// at once: any number of table slots may hold it (put there with
// put_catalog_text), and it lives as long as the store. Null when memory
// ran out.
char* keep_catalog_text(const char* value);
// Puts kept (a text of keep_catalog_text, or null) into *slot, releasing
// the old text wherever it lives.
void put_catalog_text(char** slot, char* kept);
// Releases one catalog text, whether it lives in the text store (then it
// is only forgotten) or in a heap block of its own. Null does nothing.
void free_catalog_text(char* text);
// Subdirectory 0 becomes a new copy of "Root" on disk 0, n_subdirs 1.
// Does nothing while no tables exist.
void make_empty_catalog();
void show_statistics();
// 0 when there are files; else "No files in database" (flags 4) and 1.
int require_files();
// 0 when there are disks; else "No disks in database" (flags 4) and 1.
int require_disks();

// ---- Loading without a screen (programs that draw none) ----

// The messages of one load, each with the scr_message flags getkrv shows
// it with.
struct LoadMessages {
    static constexpr int MAX = 2;
    static constexpr int SIZE = 512;
    int count = 0;
    char text[MAX][SIZE];
    uint16_t flags[MAX];
};

// Releases any tables and allocates them for the configured maxima, in
// the empty state. 0, or 1 when memory ran out (then no tables exist).
int size_catalog_tables();
// Loads the open database file fp (left open; name is the one the
// messages give) into the tables with every check of getkrv, replacing
// the catalog held. 0 when it loaded: *inconsistent_disk is then -1, or
// the disk of the first file that fails the subdirectory-disk check (the
// catalog stays loaded, as getkrv keeps it). 1 when it did not: the
// catalog is empty and messages holds getkrv's messages. on_screen (for
// getkrv): the catalog's texts are released with their words and
// "Loading from <name>..." is shown once the read block exists.
int load_catalog_file(FILE* fp, const char* name, LoadMessages* messages,
                      int32_t* inconsistent_disk, bool on_screen = false);

// name with its extension replaced by ext (".DIR", ".BAK"): drive,
// directory and base name of name, then ext. A new NAME_BUF_SIZE block
// (release with free()), or null when memory ran out.
char* name_with_extension(const char* name, const char* ext);

// File-specification lists that catalog_setup re-packs before it
// allocates the tables (besides cfg_exception_list). A program registers
// the address of each list variable it keeps once at start; at most 8.
void register_spec_list(spec_node** list);
// Copies every node of *list into a new block and relinks the list.
// Returns 0, or 1 when memory ran out (the list is then unchanged).
int repack_spec_list(spec_node** list);
// Re-packs cfg_exception_list and every registered list.
void repack_spec_lists();

}  // namespace krv
