// Starting another program: the file-browser entries that name a program.
//
// The program is started directly with posix_spawn, never through a shell,
// so an argument text reaches it as one argument, byte for byte (blanks,
// quotes and shell characters included). A waiter thread collects the
// child when it ends, so finished programs leave no zombie behind.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat {

// Starts the program at `path` (either path syntax, found without regard to
// case) with no argument, or with `argument` as its only argument when one
// is given. The child's id, or -1 when it could not be started (errno set).
pid_t start_program(std::string_view path, const std::string* argument);

}  // namespace plat
