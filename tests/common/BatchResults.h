#pragma once

#include <string>

namespace emblo::test {

// CTest runs each test program once per batch of its tests (cmake/EmbloTestBatches.cmake),
// and each test's own CTest entry then reads how it went from the file the batch wrote.

// The option naming that file.
inline constexpr const char* kResultsOption = "--emblo_results=";

// The file named by the option, or empty when it is not given; the option is removed
// from the arguments either way.
std::string takeResultsOption(int& argc, char** argv);

// Makes the test run record each finished test in the file as one line of
// "PASS|FAIL|SKIP <tab> Suite.Test <tab> first line of its message", and "END" once
// every test has finished. Each line is flushed as it is written, so a crash leaves
// the tests before it recorded. False when the file cannot be created.
bool recordResultsIn(const std::string& path);

} // namespace emblo::test
