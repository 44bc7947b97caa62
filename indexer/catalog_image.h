// A whole catalog database in memory, as krvindex builds it: the tables of
// an existing catalog file, the volumes indexed in this run appended to
// them or put in the place of the volume they replace, and the writer that
// puts it all back in file order.
//
// A Volume holds indexes local to itself: a file's directory field is 0
// (the root) or the number of its subdirectory in the volume's own list
// (1 = the first), an archive member's directory field the position of its
// archive in the volume's own file list. Inserting a volume makes them
// catalog indexes. Every other entry keeps its index when a volume is
// appended; a replaced volume's neighbours are renumbered so that every
// order and link rule of the format still holds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/db_format.h"

namespace krvindex {

// A file entry with its texts (the FileEntry's own text pointers stay null).
struct Entry {
    krv::FileEntry f{};
    std::optional<std::string> comment;
    std::optional<std::string> category;
};

struct Subdir {
    uint16_t disk;
    std::string name;
};

struct Volume {
    krv::DiskEntry disk{};
    std::vector<std::string> subdirs;  // paths, "\A\B"
    std::vector<Entry> files;
};

struct CatalogImage {
    std::vector<krv::DiskEntry> disks;
    std::vector<Subdir> subdirs;  // entry 0 is the root of every volume
    std::vector<Entry> files;
};

// Comment and category of the entries of one volume, keyed by where an
// entry is (text_key), so that a new index of the volume can keep them.
struct KeptText {
    std::optional<std::string> comment;
    std::optional<std::string> category;
};
using KeptTexts = std::unordered_map<std::string, KeptText>;

// Key of a file (or, with an empty name, of the .ID entry) in the
// directory with the given path ("" for the root), and of a member of the
// archive with archive_key.
std::string text_key(const std::string& path, const char* name, const char* ext);
std::string member_key(const std::string& archive_key, const char* name, const char* ext);

enum class ReadResult { ok, not_catalog, damaged };

// Reads a catalog file whole. A file whose indexes break the format's links
// (an index past its table, a member before its archive) is damaged;
// *why says where.
ReadResult read_catalog_image(FILE* fp, CatalogImage* out, std::string* why);

// Disk indexes whose label (as matched: up to a line feed, padded to 11)
// equals the padded label.
std::vector<uint16_t> disks_labelled(const CatalogImage& cat, const char* padded_label);

// The texts of every entry of disk k that carries any.
KeptTexts texts_of_disk(const CatalogImage& cat, uint16_t k);

// Adds v as the last disk.
void append_volume(CatalogImage* cat, Volume v);
// Puts v in the place of disk k. Returns 0, or 1 with *why when the
// catalog links an entry of another disk to disk k (then nothing changed).
int replace_volume(CatalogImage* cat, uint16_t k, Volume v, std::string* why);

// The catalog in file order with the current version line. 0, or 1 when a
// write failed.
int write_catalog_image(FILE* fp, const CatalogImage& cat);

}  // namespace krvindex
