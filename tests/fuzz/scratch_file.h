// The name of a scratch file for a fuzz target: under $TMPDIR (else /tmp),
// with a random tag so that targets running side by side never share one.
#pragma once
#include <cstdlib>
#include <random>
#include <string>

inline std::string scratch_file_name(const char* stem, const char* extension) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + stem + "_" +
           std::to_string(std::random_device{}()) + extension;
}
