// Every test program runs, where it may (as root), in an IPC namespace of its
// own: the message queues that its tests, the programs they start and the
// client tool make are gone with it, whatever a failed or killed test left
// behind, and programs run side by side never meet. The queues are counted
// against the user's limit of queue memory, which leftovers of earlier runs
// would otherwise fill.
#include <sched.h>
#include <unistd.h>

namespace {

[[maybe_unused]] const bool kEspacioIpcPropio = [] { return geteuid() == 0 && unshare(CLONE_NEWIPC) == 0; }();

}  // namespace
