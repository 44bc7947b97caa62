// The walk of one volume (volume_walk.h).
#include "volume_walk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "messages.h"
#include "platform/dirwalk.h"
#include "short_names.h"
#include "zip_reader.h"

namespace krvindex {

namespace {

constexpr uint32_t kMaxSize = 0xFFFFFFFFu;

// A name or path part as catalog text: control bytes, which would break
// the line a text is stored in, become "?".
std::string name_text(const std::string& cp437) {
    std::string out = cp437;
    for (char& c : out) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return out;
}

// A comment as catalog text: each run of line ends and other control bytes
// becomes one blank, blanks at the ends go, and the text is cut to the
// longest line a catalog holds.
std::string comment_text(const std::string& cp437) {
    std::string out;
    bool blank = false;
    for (char c : cp437) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    if (out.size() > static_cast<size_t>(krv::DB_TEXT_MAX)) {
        out.resize(krv::DB_TEXT_MAX);
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    return out;
}

// The texts a new entry starts with: the parts of its comment joined with
// " - " (none when all are empty) and the automatic category.
std::optional<std::string> join_comment(const std::string& a, const std::string& b) {
    std::string t = a.empty() ? b : b.empty() ? a : a + " - " + b;
    if (t.empty()) return std::nullopt;
    return comment_text(t);
}

void set_name(krv::FileEntry* f, const ShortName& n) {
    std::memset(f->name, 0, sizeof f->name);
    std::memset(f->ext, 0, sizeof f->ext);
    std::memcpy(f->name, n.name.data(), std::min(n.name.size(), sizeof f->name - 1));
    std::memcpy(f->ext, n.ext.data(), std::min(n.ext.size(), sizeof f->ext - 1));
}

// An entry's kept texts, where an earlier index had any; otherwise the
// given defaults.
void give_texts(Entry* e, const KeptTexts* kept, const std::string& key,
                std::optional<std::string> comment, const std::string& category) {
    if (kept && !kept->empty()) {
        auto it = kept->find(key);
        if (it != kept->end()) {
            e->comment = it->second.comment ? it->second.comment : std::move(comment);
            e->category = it->second.category ? it->second.category
                          : category.empty()  ? std::nullopt
                                              : std::optional<std::string>(category);
            return;
        }
    }
    e->comment = std::move(comment);
    if (!category.empty()) e->category = category;
}

// A name's 8.3 forms for a list of long names (code page 437, lossy when
// characters were lost): the names that fit claim theirs first, in order.
void short_names(const std::vector<std::string>& names, const std::vector<char>& lossy,
                 std::vector<ShortName>* out) {
    ShortNamer namer(names.size());
    out->assign(names.size(), ShortName{});
    std::vector<char> pending(names.size(), 1);
    for (size_t i = 0; i < names.size(); ++i) {
        ShortName n;
        if (ShortNamer::fits(names[i], lossy[i] != 0, &n) && namer.claim(n)) {
            (*out)[i] = std::move(n);
            pending[i] = 0;
        }
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (pending[i]) (*out)[i] = namer.make(names[i]);
}

bool is_zip(const ShortName& n) { return n.ext == "ZIP"; }

// DOS date and time fields that do not make a date (a zero date, month
// 13) are taken as 1 January 1980 00:00:00.
void valid_stamp(uint16_t* date, uint16_t* time) {
    uint16_t m = (*date >> 5) & 0x0F, d = *date & 0x1F;
    uint16_t h = *time >> 11, min = (*time >> 5) & 0x3F, s = *time & 0x1F;
    if (m < 1 || m > 12 || d < 1) {
        *date = (1 << 5) | 1;
        *time = 0;
    } else if (h > 23 || min > 59 || s > 29) {
        *time = 0;
    }
}

class Walker {
public:
    Walker(const WalkSettings& s, Volume* v, WalkCounts* c) : s_(s), v_(v), c_(c) {}

    int run(const std::string& root, std::string* error);

private:
    struct Pending {
        std::string host;  // host path
        std::string path;  // catalog path: "" for the root, "\A\B"
    };
    int directory(const Pending& d, uint16_t index, std::string* error);
    void add_archive(const std::string& host, size_t archive, const std::string& archive_key,
                     std::string* archive_comment);
    bool full(std::string* error);

    const WalkSettings& s_;
    Volume* v_;
    WalkCounts* c_;
    uint64_t device_ = 0;
    uint16_t files_ = 0;  // ordinary files of this volume
    std::vector<Pending> stack_;
    std::vector<plat::DirItem> items_;
};

bool Walker::full(std::string* error) {
    if (v_->files.size() <= MAX_ENTRIES) return false;
    *error = "more than " + std::to_string(MAX_ENTRIES) + " file entries in one volume";
    return true;
}

int Walker::run(const std::string& root, std::string* error) {
    plat::DirItem top;
    std::string why;
    if (plat::path_item(root, &top, &why)) {
        *error = root + ": " + why;
        return 1;
    }
    device_ = top.device;
    // A volume holds at most MAX_ENTRIES entries (one more ends the walk):
    // room for all of them is taken at once, and only what is used is
    // ever touched, so the list is never copied while it grows.
    v_->files.reserve(MAX_ENTRIES + 1);
    stack_.push_back(Pending{root, ""});
    bool first = true;
    while (!stack_.empty()) {
        Pending d = std::move(stack_.back());
        stack_.pop_back();
        if (plat::list_directory(d.host, &items_, &why)) {
            if (first) {
                *error = "cannot read directory " + d.host + ": " + why;
                return 1;
            }
            say("cannot read directory %s: %s (left out)", d.host.c_str(), why.c_str());
            ++c_->unreadable;
            continue;
        }
        uint16_t index = 0;
        if (!first) {
            if (v_->subdirs.size() >= MAX_ENTRIES) {
                *error =
                    "more than " + std::to_string(MAX_ENTRIES) + " subdirectories in one volume";
                return 1;
            }
            v_->subdirs.push_back(d.path);
            index = static_cast<uint16_t>(v_->subdirs.size());
            ++c_->dirs;
        }
        first = false;
        if (directory(d, index, error)) return 1;
    }
    if (v_->files.empty()) {
        // A volume with nothing in it keeps its place in the file table
        // with the format's placeholder entry.
        Entry e;
        set_name(&e.f, ShortName{"DUMMY_EN", "TRY", false});
        give_texts(&e, s_.kept, text_key("", "DUMMY_EN", "TRY"), std::nullopt, "");
        v_->files.push_back(std::move(e));
    }
    v_->disk.file_count = files_;
    v_->disk.subdir_count = static_cast<uint16_t>(v_->subdirs.size());
    return 0;
}

int Walker::directory(const Pending& d, uint16_t index, std::string* error) {
    std::vector<const plat::DirItem*> files, dirs;
    for (const plat::DirItem& it : items_) {
        switch (it.type) {
            case plat::EntryType::file: files.push_back(&it); break;
            case plat::EntryType::directory:
                if (it.device == device_) dirs.push_back(&it);
                else ++c_->mounts;
                break;
            case plat::EntryType::symlink: ++c_->links; break;
            case plat::EntryType::other: ++c_->others; break;
        }
    }
    auto by_name = [](const plat::DirItem* a, const plat::DirItem* b) { return a->name < b->name; };
    std::sort(files.begin(), files.end(), by_name);
    std::sort(dirs.begin(), dirs.end(), by_name);

    std::vector<std::string> names(files.size());
    std::vector<char> lossy(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        bool lost = false;
        names[i] = plat::utf8_to_cp437(files[i]->name, &lost);
        lossy[i] = lost;
        if (lost) ++c_->lossy;
    }
    std::vector<ShortName> shorts;
    short_names(names, lossy, &shorts);

    // Keys of kept texts are made only when there are kept texts.
    const bool keyed = s_.kept && !s_.kept->empty();
    const std::string id_key = keyed ? text_key(d.path, "", "ID") : std::string();
    bool kept_id = keyed && s_.kept->count(id_key) != 0;
    if (s_.make_id_entries || kept_id || (index > 0 && files.empty())) {
        Entry e;
        std::memcpy(e.f.ext, "ID", 3);
        e.f.dir = index;
        give_texts(&e, s_.kept, id_key, std::nullopt, "");
        v_->files.push_back(std::move(e));
    }

    const std::string sep = d.host.back() == '/' ? "" : "/";
    for (size_t i = 0; i < files.size(); ++i) {
        const plat::DirItem& it = *files[i];
        Entry e;
        set_name(&e.f, shorts[i]);
        dos_stamp(it.mtime, &e.f.date, &e.f.time);
        e.f.size = it.size > kMaxSize ? kMaxSize : static_cast<uint32_t>(it.size);
        e.f.dir = index;
        std::string key = keyed ? text_key(d.path, e.f.name, e.f.ext) : std::string();
        std::string long_name =
            s_.long_names_as_comments && shorts[i].made ? name_text(names[i]) : std::string();
        size_t at = v_->files.size();
        std::string archive_comment;
        ++files_;
        ++c_->files;
        v_->files.push_back(std::move(e));
        if (s_.zip_mode != 0 && is_zip(shorts[i]))
            add_archive(d.host + sep + it.name, at, key, &archive_comment);
        give_texts(&v_->files[at], s_.kept, key, join_comment(long_name, archive_comment),
                   s_.auto_category);
        progress_update(c_->files, c_->dirs);
        if (full(error)) return 1;
    }

    // Subdirectories in name order: pushed last first, so the first is
    // walked next.
    for (size_t i = dirs.size(); i-- > 0;) {
        bool lost = false;
        std::string path = d.path + "\\" + name_text(plat::utf8_to_cp437(dirs[i]->name, &lost));
        if (lost) ++c_->lossy;
        std::string host = d.host + sep + dirs[i]->name;
        if (path.size() > static_cast<size_t>(krv::DB_TEXT_MAX)) {
            *error = "path longer than " + std::to_string(krv::DB_TEXT_MAX) +
                     " characters in a catalog: " + host;
            return 1;
        }
        stack_.push_back(Pending{std::move(host), std::move(path)});
    }
    return 0;
}

// The members of the archive at host (file entry number archive of the
// volume) or, in comments-only mode, just its comment.
void Walker::add_archive(const std::string& host, size_t archive, const std::string& archive_key,
                         std::string* archive_comment) {
    FILE* fp = plat::host_file_open(host, "rb");
    if (!fp) {
        say("cannot open archive %s: %s (indexed as a file)", host.c_str(), std::strerror(errno));
        return;
    }
    ZipDirectory zip;
    ZipResult r = read_zip_directory(fp, s_.zip_mode == 1, &zip, MAX_ENTRIES + 1);
    std::fclose(fp);
    if (r != ZipResult::ok) {
        say("%s: %s (indexed as a file)", host.c_str(),
            r == ZipResult::not_zip   ? "not a ZIP archive"
            : r == ZipResult::damaged ? "damaged ZIP archive"
                                      : "read error");
        return;
    }
    if (s_.zip_mode == 2 || s_.extract_comments) *archive_comment = zip.comment;

    std::vector<const ZipMember*> members;
    std::vector<std::string> names;
    std::vector<char> lossy;
    for (const ZipMember& m : zip.members) {
        if (m.directory) continue;
        size_t slash = m.name.find_last_of("/\\");
        std::string last = slash == std::string::npos ? m.name : m.name.substr(slash + 1);
        if (last.empty()) continue;
        bool lost = false;
        names.push_back(m.utf8 ? plat::utf8_to_cp437(last, &lost) : last);
        lossy.push_back(lost);
        if (lost) ++c_->lossy;
        members.push_back(&m);
    }
    std::vector<ShortName> shorts;
    short_names(names, lossy, &shorts);
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMember& m = *members[i];
        Entry e;
        set_name(&e.f, shorts[i]);
        e.f.date = m.date;
        e.f.time = m.time;
        valid_stamp(&e.f.date, &e.f.time);
        e.f.size = m.size;
        e.f.disk = krv::DB_MEMBER_BIT;
        e.f.dir = static_cast<uint16_t>(archive);
        std::string long_name =
            s_.long_names_as_comments && shorts[i].made ? name_text(names[i]) : std::string();
        std::string comment = !s_.extract_comments ? std::string()
                              : m.utf8             ? plat::utf8_to_cp437(m.comment)
                                                   : m.comment;
        give_texts(&e, s_.kept,
                   s_.kept && !s_.kept->empty() ? member_key(archive_key, e.f.name, e.f.ext)
                                                : std::string(),
                   join_comment(long_name, comment), s_.auto_category);
        v_->files.push_back(std::move(e));
        ++c_->members;
    }
}

}  // namespace

void dos_stamp(int64_t t, uint16_t* date, uint16_t* time) {
    plat::LocalTime lt;
    bool ok = plat::local_time(t, &lt);
    if (!ok || lt.year < 1980) {
        *date = (1 << 5) | 1;
        *time = 0;
    } else if (lt.year > 2107) {
        *date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        *time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        *date = static_cast<uint16_t>(((lt.year - 1980) << 9) | (lt.month << 5) | lt.day);
        int sec = lt.second > 59 ? 59 : lt.second;
        *time = static_cast<uint16_t>((lt.hour << 11) | (lt.minute << 5) | (sec / 2));
    }
}

int walk_volume(const std::string& root, const WalkSettings& settings, Volume* v,
                WalkCounts* counts, std::string* error) {
    Walker w(settings, v, counts);
    return w.run(root, error);
}

}  // namespace krvindex
