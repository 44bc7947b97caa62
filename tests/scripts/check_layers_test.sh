#!/bin/sh
# scripts/check-layers on listings of `ninja -t deps` and small trees made
# here: every wrong way an include can go is reported with the file that
# made it and fails the check, and the includes that go downward pass.
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/tree/common/platform/core" "$dir/tree/listmakr"
fails=0

# check NAME WANT LISTING: the check over LISTING (one object, its source
# and its headers, as ninja prints them) prints WANT; an empty WANT means
# the check passes with nothing to say.
check() {
    name=$1 want=$2
    printf 'obj.o: #deps 3, deps mtime 1 (VALID)\n' >"$dir/listing"
    shift 2
    for p in "$@"; do printf '    %s\n' "$p" >>"$dir/listing"; done
    got=$(sh "$script" - "$dir/tree" <"$dir/listing")
    status=$?
    want_status=0
    [ -n "$want" ] && want_status=1
    if [ "$got" != "$want" ] || [ $status != $want_status ]; then
        echo "$name: got \"$got\" (status $status), want \"$want\" (status $want_status)"
        fails=1
    fi
}

check "platform core reads a console header" \
    "common/platform/core/video.cpp: platform includes console: include/krv_console/console/screen.h" \
    ../common/platform/core/video.cpp include/krv_platform_headers/platform/video.h \
    include/krv_console/console/screen.h
check "a relative include climbs out of the layer" \
    "common/console/dates.cpp: console includes config: ../common/config/config_record.h" \
    ../common/console/dates.cpp ../common/console/dates.h ../common/config/config_record.h
check "the catalog reads the dialogue" \
    "common/catalog/catalog.cpp: catalog includes dialogue: include/krv_dialogue/dialogue/catalog_setup.h" \
    ../common/catalog/catalog.cpp include/krv_dialogue/dialogue/catalog_setup.h
check "the core reads a back end" \
    "common/platform/core/files.cpp: platform includes platform/posix: ../common/platform/posix/terminal_state.h" \
    ../common/platform/core/files.cpp ../common/platform/posix/terminal_state.h
check "one back end reads the other" \
    "common/platform/testing/video.cpp: platform/testing includes platform/posix: ../common/platform/posix/x.h" \
    ../common/platform/testing/video.cpp ../common/platform/posix/x.h
check "a program reads another program" \
    "halver/halver.cpp: halver includes joiner: ../joiner/joiner.h" \
    ../halver/halver.cpp ../joiner/joiner.h
check "the selection reads the dialogue" \
    "common/selection/file_match.cpp: selection includes dialogue: include/krv_dialogue/dialogue/catalog_setup.h" \
    ../common/selection/file_match.cpp include/krv_dialogue/dialogue/catalog_setup.h
check "krvfind reads LISTMAKR" \
    "krvfind/find_search.cpp: krvfind includes listmakr: ../listmakr/file_selection.h" \
    ../krvfind/find_search.cpp ../listmakr/file_selection.h
check "krvfind reads the selection layer" "" \
    ../krvfind/find_search.cpp include/krv_selection/selection/file_match.h
check "a tool reads a program" \
    "tools/krvcat/krvcat.cpp: tools/krvcat includes listmakr: ../listmakr/output.h" \
    ../tools/krvcat/krvcat.cpp ../listmakr/output.h
check "the shared code reads a test helper" \
    "common/dialogue/config_menus.cpp: dialogue includes tests: ../tests/support/console_state.h" \
    ../common/dialogue/config_menus.cpp ../tests/support/console_state.h
check "downward includes and system headers" "" \
    ../listmakr/labels.cpp ../listmakr/labels.h include/krv_dialogue/dialogue/catalog_setup.h \
    include/krv_catalog/catalog/catalog.h include/krv_platform_headers/platform/files.h \
    /usr/include/unistd.h
check "a back end reads the core" "" \
    ../common/platform/posix/terminal.cpp ../common/platform/core/backend.h
check "a test reads everything" "" \
    ../tests/unit/listmakr/labels_test.cpp ../listmakr/labels.h ../joiner/joiner.h \
    ../bench/bench_catalog.h ../common/platform/testing/state.h

# A header of the operating system read directly: only the platform layer
# and the tests may.
printf '#include <unistd.h>\n' >"$dir/tree/listmakr/pause.cpp"
printf '#include <sys/stat.h>\n' >"$dir/tree/common/platform/core/files.cpp"
check "a program reads unistd.h itself" "listmakr/pause.cpp: reads the system header unistd.h" \
    ../listmakr/labels.cpp
rm "$dir/tree/listmakr/pause.cpp"
check "the platform reads sys/stat.h" "" ../listmakr/labels.cpp
exit $fails
