#!/bin/sh
# scripts/check-format in a small tree of its own: a file laid out
# otherwise than .clang-format says is named and fails the check, --fix
# lays it out, and then the check passes; a build directory is not read.
script=$1
config=$2
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is not installed"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/scripts" "$dir/src" "$dir/build"
cp "$script" "$dir/scripts/check-format"
cp "$config" "$dir/.clang-format"
printf 'int   main( ) {return 0;}\n' >"$dir/src/bad.cpp"
printf 'int main() { return 0; }\n' >"$dir/src/good.cpp"
printf 'int   generated( ) {return 0;}\n' >"$dir/build/gen.cpp"
out=$(sh "$dir/scripts/check-format")
status=$?
if [ $status != 1 ] || ! printf '%s\n' "$out" | grep -qx '  src/bad.cpp' ||
   printf '%s\n' "$out" | grep -q 'good.cpp\|gen.cpp'; then
    echo "unformatted tree: status $status, output:"; printf '%s\n' "$out"; exit 1
fi
sh "$dir/scripts/check-format" --fix
if ! out=$(sh "$dir/scripts/check-format"); then
    echo "after --fix:"; printf '%s\n' "$out"; exit 1
fi
if [ "$(cat "$dir/src/bad.cpp")" != "int main() { return 0; }" ]; then
    echo "--fix wrote: $(cat "$dir/src/bad.cpp")"; exit 1
fi
