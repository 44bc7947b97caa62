// The catalog in memory (catalog_image.h): reading through the shared
// record reader, appending and replacing volumes, writing through the
// shared record writers.
#include "catalog_image.h"

#include <cstring>

#include "catalog/catalog_rules.h"
#include "console/startup.h"

namespace krvindex {

namespace {

// strnlen bounds both reads, so a field filled to its end without a zero byte is not overrun.
std::string entry_name(const krv::FileEntry& f) {
    return std::string(f.name, strnlen(f.name, sizeof f.name)) + "." +
           std::string(f.ext, strnlen(f.ext, sizeof f.ext));
}

// An absent text and a present but empty one stay different, so that writing back can tell them
// apart.
std::optional<std::string> text_of(const krv::DbText& t) {
    if (!t.present) return std::nullopt;
    return std::string(t.text, t.length);
}

// Messages count entries from 1, so index 0 is reported as entry 1.
std::string where(const char* what, size_t i) {
    return std::string(what) + " " + std::to_string(i + 1);
}

// Path of the directory a non-member entry is in ("" for the root).
std::string dir_path(const CatalogImage& cat, const krv::FileEntry& f) {
    return f.dir == 0 ? std::string() : cat.subdirs[f.dir].name;
}

// For a member, dir is the file index of its archive, not a subdirectory. The key is therefore
// built from the archive's own key, which carries the path.
std::string key_of_entry(const CatalogImage& cat, const krv::FileEntry& f) {
    if (krv::is_member(f)) {
        const krv::FileEntry& a = cat.files[f.dir].f;
        return member_key(text_key(dir_path(cat, a), a.name, a.ext), f.name, f.ext);
    }
    return text_key(dir_path(cat, f), f.name, f.ext);
}

}  // namespace

// The byte 1 separates path and name, so path "A" with name "B" and extension "C" gives "A", byte
// 1, "B.C". An entry with an empty name gets the fixed ending .ID, whatever its extension.
std::string text_key(const std::string& path, const char* name, const char* ext) {
    if (name[0] == 0) return path + "\x01.ID";
    return path + "\x01" + std::string(name, strnlen(name, krv::DB_NAME_FIELD)) + "." +
           std::string(ext, strnlen(ext, krv::DB_EXT_FIELD));
}

std::string member_key(const std::string& archive_key, const char* name, const char* ext) {
    return archive_key + "\x02" + std::string(name, strnlen(name, krv::DB_NAME_FIELD)) + "." +
           std::string(ext, strnlen(ext, krv::DB_EXT_FIELD));
}

// The tables are read in file order, each sized from the header counts first. After a failure out
// may hold a partly filled catalog, so only ReadResult::ok makes it usable. The reason in why is
// set for damaged, not for not_catalog.
ReadResult read_catalog_image(FILE* fp, CatalogImage* out, std::string* why) {
    *out = CatalogImage{};
    krv::DbReader r(fp);
    if (!r.ok()) {
        *why = "out of memory";
        return ReadResult::damaged;
    }
    krv::DbHeader h{};
    int res = r.read_header(&h);
    // A file that ends within the magic bytes is no catalog at all, while one that ends later in
    // the header is a damaged catalog.
    if (res == krv::DB_BAD_MAGIC || (res != krv::DB_OK && r.consumed() < sizeof krv::DB_MAGIC))
        return ReadResult::not_catalog;
    if (res != krv::DB_OK) {
        *why = "its header is cut short";
        return ReadResult::damaged;
    }
    out->disks.resize(h.n_disks);
    for (size_t i = 0; i < h.n_disks; ++i) {
        uint64_t at = r.consumed();
        if (r.read_disk(&out->disks[i]) != krv::DB_OK) {
            *why = where("cut short in disk entry", i);
            return ReadResult::damaged;
        }
        // A zero byte inside a label would end it early when it is written
        // back, and every entry behind it would be read from the wrong place.
        if (!krv::label_whole(out->disks[i], r.consumed() - at)) {
            *why = where("a zero byte in the label of disk entry", i);
            return ReadResult::damaged;
        }
    }
    const krv::CatalogCounts counts{h.n_disks, h.n_subdirs, false, true};
    out->subdirs.resize(h.n_subdirs);
    for (size_t i = 0; i < h.n_subdirs; ++i) {
        char name[krv::DB_TEXT_MAX + 1];
        uint16_t len = 0;
        Subdir& s = out->subdirs[i];
        if (r.read_subdir(&s.disk, name, &len) != krv::DB_OK) {
            *why = where("cut short in subdirectory entry", i);
            return ReadResult::damaged;
        }
        s.name.assign(name, len);
        if (!krv::subdir_entry_ok(counts, static_cast<uint32_t>(i), s.disk)) {
            *why = where("a disk index past the disk table in subdirectory entry", i);
            return ReadResult::damaged;
        }
    }
    out->files.resize(h.n_files);
    for (size_t i = 0; i < h.n_files; ++i) {
        Entry& e = out->files[i];
        krv::DbText comment, category;
        if (r.read_file(&e.f, h.release1, &comment, &category) != krv::DB_OK) {
            *why = where("cut short in file entry", i);
            return ReadResult::damaged;
        }
        // The texts are owned by the strings of the Entry, so the record itself keeps no pointers
        // to them.
        e.f.comment = e.f.category = nullptr;
        e.comment = text_of(comment);
        e.category = text_of(category);
        // e refers into out->files, so the current entry is already visible to this lookup along
        // with those before it.
        auto member_at = [out](uint32_t j) { return krv::is_member(out->files[j].f); };
        if (!krv::file_entry_ok(counts, static_cast<uint32_t>(i), e.f, member_at)) {
            *why = where("an index that points past its table in file entry", i);
            return ReadResult::damaged;
        }
    }
    return ReadResult::ok;
}

// Labels are compared in padded form, so the argument must be padded the same way. Several disks
// may share a label, and the result lists them in table order.
std::vector<uint16_t> disks_labelled(const CatalogImage& cat, const char* padded_label) {
    std::vector<uint16_t> found;
    for (size_t i = 0; i < cat.disks.size(); ++i) {
        char label[krv::DB_LABEL_FIELD];
        krv::label_padded(cat.disks[i], label);
        if (std::strcmp(label, padded_label) == 0) found.push_back(static_cast<uint16_t>(i));
    }
    return found;
}

// The keys are built from paths and names, not indexes, so they still fit once the entries are
// renumbered. Entries with neither text are left out.
KeptTexts texts_of_disk(const CatalogImage& cat, uint16_t k) {
    KeptTexts kept;
    for (const Entry& e : cat.files) {
        if (krv::file_disk(e.f) != k || (!e.comment && !e.category)) continue;
        kept.emplace(key_of_entry(cat, e.f), KeptText{e.comment, e.category});
    }
    return kept;
}

namespace {

// The volume's local indexes as catalog indexes: disk k, its subdirectory
// list starting at sub_base, its file list at file_base.
void place_volume(Volume* v, uint16_t k, size_t sub_base, size_t file_base) {
    for (Entry& e : v->files) {
        // The member bit is part of disk, so it has to be read before disk is overwritten. A
        // member's local dir counts files from 0, but a subdirectory's counts from 1 with 0 for
        // the root: with sub_base 5, dir 1 becomes 5.
        bool member = krv::is_member(e.f);
        e.f.disk = static_cast<uint16_t>((member ? krv::DB_MEMBER_BIT : 0) | k);
        if (member) e.f.dir = static_cast<uint16_t>(file_base + e.f.dir);
        else if (e.f.dir > 0) e.f.dir = static_cast<uint16_t>(sub_base + e.f.dir - 1);
    }
}

}  // namespace

void append_volume(CatalogImage* cat, Volume v) {
    uint16_t k = static_cast<uint16_t>(cat->disks.size());
    // The root must exist before the table size is taken as sub_base. In an empty catalog the base
    // is then 1, and index 0 stays free for the root.
    if (cat->subdirs.empty()) cat->subdirs.push_back(Subdir{0, "Root"});
    place_volume(&v, k, cat->subdirs.size(), cat->files.size());
    cat->disks.push_back(v.disk);
    for (std::string& s : v.subdirs) cat->subdirs.push_back(Subdir{k, std::move(s)});
    if (cat->files.empty()) {
        cat->files = std::move(v.files);
    } else {
        cat->files.reserve(cat->files.size() + v.files.size());
        for (Entry& e : v.files) cat->files.push_back(std::move(e));
    }
}

// Everything up to the link check only reads the catalog, so a return of 1 leaves it unchanged.
// After that the entries are moved out, and no failure return follows. k must be the index of an
// existing disk.
int replace_volume(CatalogImage* cat, uint16_t k, Volume v, std::string* why) {
    constexpr size_t kGone = SIZE_MAX;
    // Subdirectories: those of disk k go; the new ones take the place of
    // the first of them, or the place where disk k's would stand.
    std::vector<Subdir> subdirs;
    // Maps each old index to its place among the entries kept, not yet counting the new ones. With
    // disks 0, 0, 1, 1, 2 and k = 1, old indexes 0, 1 and 4 map to 0, 1 and 2, and sub_base is 2.
    std::vector<size_t> sub_map(cat->subdirs.size(), kGone);
    size_t sub_base = kGone;
    for (size_t i = 0; i < cat->subdirs.size(); ++i) {
        const Subdir& s = cat->subdirs[i];
        // Entry 0 is the root and is kept even when it names disk k.
        bool dropped = i > 0 && s.disk == k;
        if (sub_base == kGone && i > 0 && s.disk >= k) sub_base = subdirs.size();
        if (dropped) continue;
        sub_map[i] = subdirs.size();
        subdirs.push_back(s);
    }
    if (subdirs.empty()) subdirs.push_back(Subdir{0, "Root"});
    if (sub_base == kGone) sub_base = subdirs.size();

    // Files the same way.
    std::vector<size_t> file_map(cat->files.size(), kGone);
    size_t file_base = kGone, kept = 0;
    for (size_t i = 0; i < cat->files.size(); ++i) {
        uint16_t d = krv::file_disk(cat->files[i].f);
        if (file_base == kGone && d >= k) file_base = kept;
        if (d != k) file_map[i] = kept++;
    }
    if (file_base == kGone) file_base = kept;

    // Every link of the entries that stay must survive.
    for (size_t i = 0; i < cat->files.size(); ++i) {
        if (file_map[i] == kGone) continue;
        const krv::FileEntry& f = cat->files[i].f;
        bool lost =
            krv::is_member(f) ? file_map[f.dir] == kGone : (f.dir > 0 && sub_map[f.dir] == kGone);
        if (lost) {
            *why = "file entry " + std::to_string(i + 1) + " (" + entry_name(f) +
                   ") of another disk lies in a subdirectory of the disk replaced";
            return 1;
        }
    }

    place_volume(&v, k, sub_base, file_base);
    std::vector<Subdir> new_subdirs;
    new_subdirs.reserve(subdirs.size() + v.subdirs.size());
    // Runs one step past the end so that a sub_base equal to the size still inserts the new
    // subdirectories, behind all others.
    for (size_t i = 0; i <= subdirs.size(); ++i) {
        if (i == sub_base)
            for (std::string& s : v.subdirs) new_subdirs.push_back(Subdir{k, std::move(s)});
        if (i < subdirs.size()) new_subdirs.push_back(std::move(subdirs[i]));
    }
    const size_t added = v.files.size();
    std::vector<Entry> files;
    files.reserve(kept + added);
    for (size_t i = 0; i < cat->files.size(); ++i) {
        if (file_map[i] == kGone) continue;
        // True just before the first kept entry that belongs behind the new files. Once that entry
        // is pushed the size is past file_base, so the insertion cannot happen twice.
        if (files.size() == file_base)
            for (Entry& e : v.files) files.push_back(std::move(e));
        Entry e = std::move(cat->files[i]);
        if (krv::is_member(e.f)) {
            size_t a = file_map[e.f.dir];
            // Archives at or behind the insertion point move up by the files added: with file_base
            // 10 and 4 added, 12 becomes 16 and 9 stays.
            e.f.dir = static_cast<uint16_t>(a >= file_base ? a + added : a);
        } else if (e.f.dir > 0) {
            size_t s = sub_map[e.f.dir];
            // The strings of v.subdirs were moved out above, but the vector still has its size,
            // which is the shift needed here.
            e.f.dir = static_cast<uint16_t>(s >= sub_base ? s + v.subdirs.size() : s);
        }
        files.push_back(std::move(e));
    }
    // Reached with this size when no kept entry stands behind the insertion point, for instance
    // when the last disk is replaced.
    if (files.size() == file_base)
        for (Entry& e : v.files) files.push_back(std::move(e));

    cat->disks[k] = v.disk;
    cat->subdirs = std::move(new_subdirs);
    cat->files = std::move(files);
    return 0;
}

// Writes the tables in the order the reader expects, with the header counts taken from the
// vectors. An absent text is passed as null, an empty one as an empty string. The first failure
// ends the copy with 1 and leaves the file incomplete.
int write_catalog_image(FILE* fp, const CatalogImage& cat) {
    if (krv::write_db_header(
            fp, krv::version_table[0].version, static_cast<uint16_t>(cat.disks.size()),
            static_cast<uint16_t>(cat.subdirs.size()), static_cast<uint16_t>(cat.files.size())))
        return 1;
    for (const krv::DiskEntry& d : cat.disks)
        if (krv::write_disk(fp, d)) return 1;
    for (const Subdir& s : cat.subdirs)
        if (krv::write_subdir(fp, s.disk, s.name.c_str())) return 1;
    for (const Entry& e : cat.files) {
        if (krv::write_file(fp, e.f, e.comment ? e.comment->c_str() : nullptr,
                            e.category ? e.category->c_str() : nullptr))
            return 1;
    }
    return 0;
}

}  // namespace krvindex
