// One start and deletion of the slab record file, for the crash test, which
// kills it under strace at each of its system calls. Writes a mark to stderr
// before and after, so the test can tell which calls are the deletion's.
//   record_file_crash_driver DIRECTORY RECORD RECORD_COUNT
#include "record_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {
void mark(const char* text) {
    if (::write(2, text, std::strlen(text)) < 0) std::perror("mark");
}
}  // namespace

// The test traces this driver with strace, under which LeakSanitizer cannot
// run (the sanitizer build); its other checks stay on.
extern "C" int __lsan_is_turned_off() { return 1; }

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIRECTORY RECORD RECORD_COUNT\n", argv[0]);
        return 2;
    }
    mark("record file: begin\n");
    slabfile::RecordFile file(argv[1]);
    slabfile::Status s = file.open();
    if (s) s = file.remove(std::atoll(argv[2]), std::atoll(argv[3]));
    file.close();
    mark("record file: end\n");
    if (!s) {
        std::fprintf(stderr, "failed: step %d, %s\n", static_cast<int>(s.failure), std::strerror(s.error));
        return 1;
    }
    return 0;
}
