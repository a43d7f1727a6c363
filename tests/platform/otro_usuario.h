// Acting as another local user (nobody, 65534) in a child process, for the
// tests of what another user can and cannot do to ours: root only.
#pragma once
#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ipc/api_ipc.h"

constexpr uid_t kOtroUsuario = 65534;

// Runs `hijo` in a child process as the other user; its exit status (-1
// when it did not end normally, 4 when the user could not be taken).
template <class F>
int Como_Otro_Usuario(F hijo) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (setgid(kOtroUsuario) != 0 || setuid(kOtroUsuario) != 0) _exit(4);
    _exit(hijo());
  }
  int estado = 0;
  if (waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado)) return -1;
  return WEXITSTATUS(estado);
}

// The other user makes these queues (system names) with these modes, as
// the interface's; true when he could make them all.
inline bool Colas_De_Otro_Usuario(const std::vector<std::pair<std::string, mode_t>>& colas) {
  return Como_Otro_Usuario([&] {
           umask(0);
           mq_attr attr{};
           attr.mq_maxmsg = 2;
           attr.mq_msgsize = plat::kApiQueueMessageSize;
           for (const auto& [nombre, modo] : colas)
             if (mq_open(nombre.c_str(), O_CREAT | O_RDWR, modo, &attr) == static_cast<mqd_t>(-1)) return 5;
           return 0;
         }) == 0;
}
