// The test back end's one outlet for its caller's mistakes. The build links
// the GoogleTest form when that library is there, else the standard-error
// form, so the back end itself needs no test framework.
#pragma once

namespace plat::test_report {

void script_mistake(const char* what);

}  // namespace plat::test_report
