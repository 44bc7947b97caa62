// Output databases through the safe write (output_file.h).
#include "console/output_file.h"

#include "console/screen.h"

namespace krv {

namespace {

// Formats into the shared num_buf, cutting text that does not fit, so neither a nor b may point
// into that buffer. Each format needs two %s; a message with one name ends in a %s filled by "".
void show(const char* format, const char* a, const char* b, uint16_t flags) {
    snprintf(num_buf, NUM_BUF_SIZE, format, a, b);
    scr_message(num_buf, flags);
}

}  // namespace

// The check comes before the open, so a refused name returns null without out.open() being called.
FILE* open_output_file(plat::SafeWrite& out, const char* name, uint16_t flags) {
    using Failure = plat::SafeWrite::Failure;
    switch (out.check()) {
        case Failure::none: break;
        case Failure::not_regular:
            show("%s is not a regular file%s", name, "", flags);
            return nullptr;
        case Failure::write_protected:
            show("%s is write-protected%s", name, "", flags);
            return nullptr;
        case Failure::foreign_link:
            show("%s is a link that another user made in a shared directory%s", name, "", flags);
            return nullptr;
        // Other failures return null with no message from here.
        default: return nullptr;
    }
    return out.open();
}

// Write and close errors are returned without a message, leaving the report to the caller;
// not_placed means the message has already been shown.
OutputEnd place_output_file(plat::SafeWrite& out, const char* name, uint16_t flags) {
    using Failure = plat::SafeWrite::Failure;
    switch (out.commit()) {
        case Failure::none: return OutputEnd::placed;
        case Failure::write: return OutputEnd::write_error;
        case Failure::close: return OutputEnd::close_error;
        case Failure::changed:
            show("%s was changed by another program meanwhile; the new database is %s", name,
                 out.kept_as().c_str(), flags);
            return OutputEnd::not_placed;
        default:
            show("Unable to put the new file in place of %s: %s", name, out.reason().c_str(),
                 flags);
            return OutputEnd::not_placed;
    }
}

}  // namespace krv
