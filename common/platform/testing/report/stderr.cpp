// How the test back end reports a caller's mistake (a read past the end of
// its key script) in a build without GoogleTest, as the benchmarks may be:
// on standard error, and the run goes on.
#include <cstdio>

#include "platform/testing/report/report.h"

namespace plat::test_report {

void script_mistake(const char* what) { std::fprintf(stderr, "test back end: %s\n", what); }

}  // namespace plat::test_report
