// How the test back end reports a test's mistake (a read past the end of
// its key script) when GoogleTest is linked: as a failure of the running
// test, which goes on.
#include <gtest/gtest.h>

#include "platform/testing/report/report.h"

namespace plat::test_report {

void script_mistake(const char* what) { ADD_FAILURE() << what; }

}  // namespace plat::test_report
