// What vardel-cut does, apart from the system's console and arguments.
#pragma once

#include <string>
#include <vector>

namespace cuttool {

struct Outcome {
    int status = 0;       // 0 done, 2 failed (nothing written)
    std::string output;   // for the standard output (UTF-8)
    std::string message;  // for the standard error (UTF-8)
};

// Runs the program on its arguments (UTF-8, without the program's name).
Outcome run(const std::vector<std::string>& args);

}  // namespace cuttool
