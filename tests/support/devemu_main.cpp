// devemu: plays a receiver capture into a pseudo-terminal, for trying the
// program by hand. Usage: devemu CAPTURE [RATE]  (RATE 0 = full speed,
// default 4800). Prints the slave path and plays the capture in a loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devemu.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: devemu CAPTURE [RATE]\n");
    return 2;
  }
  std::string bytes = devemu::LogReplayer::load(argv[1]);
  if (bytes.empty()) {
    std::fprintf(stderr, "devemu: nothing to play in %s\n", argv[1]);
    return 1;
  }
  devemu::PseudoTerminal pty(0);
  if (!pty.ok()) {
    std::perror("devemu: openpty");
    return 1;
  }
  std::printf("%s\n", pty.slave_path().c_str());
  std::fflush(stdout);
  devemu::LogReplayer player(bytes);
  player.set_pace(argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 4800);
  while (player.play(pty)) {
  }
  return 0;
}
