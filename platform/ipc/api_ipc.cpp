/*
 * Links processes of one user through message queues, a named semaphore and a datagram socket,
 * with a lock file for the running copy. Queue and event names are built from a shared key; when a
 * name turns out not to be ours alone, the pair and event openers renew the key and try again. A
 * bell is encoded to fixed bytes, sent to the doorbell socket and read by the ApiDoorbell thread,
 * which checks sender, size and message number before calling the handler on that same thread. The
 * opening, ringing and locking calls return 0 or an errno value.
 */
#include "platform/ipc/api_ipc.h"

#include <fcntl.h>
#include <mqueue.h>
#include <poll.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace plat {

namespace {

// Ours alone: owned by the effective user, nothing for group or others.
int check_private(const struct stat& st) {
  // Mode 0600 leaves nothing under the mask 077 and passes; 0640 leaves 040 and gives EACCES.
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) return EACCES;
  return 0;
}

// The timed queue and semaphore calls take an absolute wall-clock time, not a duration. At 100.7 s
// with 1500 ms the sums are 101 s and 1200000000 ns, which the carry turns into 102 s and
// 200000000 ns. One carry is enough, as both nanosecond parts are below a second; without it the
// system calls would reject the time.
timespec deadline(uint32_t timeout_ms) {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += timeout_ms / 1000;
  t.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

bool fill_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A path exactly as long as sun_path is refused too, because the copy below includes the
  // terminating zero.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

long api_queue_depth() {
  long limit = 10;
  if (FILE* f = std::fopen("/proc/sys/fs/mqueue/msg_max", "r")) {
    long v = 0;
    if (std::fscanf(f, "%ld", &v) == 1 && v > 0) limit = v;
    std::fclose(f);
  }
  // A limit of 10 gives 10, and a limit of 256 gives kApiQueueDepthWanted, 20.
  return limit < kApiQueueDepthWanted ? limit : kApiQueueDepthWanted;
}

// ---- queues

bool api_refused(int error) { return error == EACCES || error == EINVAL; }

// Tries the current key only; moving to a new key is left to open_api_queue_pair, since both
// queues of a pair must share one.
int ApiQueue::open(const std::string& name, Access access, bool* created) {
  close();
  if (created) *created = false;
  int error = 0;
  const std::string key = api_name_key(error);
  return key.empty() ? error : open_under(name, key, access, created);
}

int ApiQueue::open_under(const std::string& name, const std::string& key, Access access, bool* created) {
  close();
  if (created) *created = false;
  const std::string n = api_system_name(name, key);
  const int mode = (access == Access::read ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
  // The queue usually exists (made by the other side): open first, create
  // only when it is missing (and only then read the system's limit).
  mqd_t q = mq_open(n.c_str(), mode);
  if (q == static_cast<mqd_t>(-1)) {
    if (errno != ENOENT) return errno;
    mq_attr attr{};
    attr.mq_maxmsg = api_queue_depth();
    attr.mq_msgsize = kApiQueueMessageSize;
    // O_EXCL makes `created` true only when this very call made the queue. EEXIST means the other
    // side made it since the first try, so it is opened the plain way.
    q = mq_open(n.c_str(), mode | O_CREAT | O_EXCL, 0600, &attr);
    if (q != static_cast<mqd_t>(-1)) {
      if (created) *created = true;
    } else {
      if (errno != EEXIST) return errno;
      q = mq_open(n.c_str(), mode);
      if (q == static_cast<mqd_t>(-1)) return errno;
    }
  }
  // On Linux a queue descriptor is a file descriptor, so fstat examines the very queue that was
  // opened, whatever happens to its name meanwhile.
  struct stat st {};
  int error = fstat(q, &st) != 0 ? errno : check_private(st);
  mq_attr actual{};
  // A queue made by someone else with longer messages would fail every
  // receive into our buffer.
  if (error == 0 && (mq_getattr(q, &actual) != 0 || actual.mq_msgsize > kApiQueueMessageSize)) error = EINVAL;
  if (error != 0) {
    mq_close(q);
    return error;
  }
  // The members are set only after the checks have passed, so a failed open leaves the object
  // closed.
  fd_ = q;
  name_ = name;
  system_name_ = n;
  return 0;
}

// If the first queue is created and the second gives EACCES, the first is closed and removed, the
// key is renewed and both are opened again. An error that is not a refusal returns at once, since
// a new key would not cure it.
int open_api_queue_pair(const ApiQueueSide (&sides)[2], std::vector<std::string>* made) {
  int error = 0;
  std::string key = api_name_key(error);
  for (int attempt = 0; attempt < 2 && !key.empty(); ++attempt) {
    error = 0;
    bool refused = false;
    std::vector<std::string> made_now;
    // The second side is tried even when the first failed; `error` keeps the first failure.
    for (const ApiQueueSide& side : sides) {
      bool created = false;
      const int e = side.queue.open_under(side.name, key, side.access, &created);
      if (created) made_now.push_back(side.queue.system_name());
      if (e != 0 && error == 0) error = e;
      refused = refused || api_refused(e);
    }
    if (!refused || attempt == 1) {
      if (made) made->insert(made->end(), made_now.begin(), made_now.end());
      return error;
    }
    // Another user made a name of this key (or opened one to others): what
    // was made under it goes, and the pair is opened again under a new key.
    for (const ApiQueueSide& side : sides) side.queue.close();
    // Only queues made in this attempt are removed; one that existed before may be in use by
    // another process.
    for (const std::string& n : made_now) api_remove_queue(n);
    key = api_renew_name_key(key, error);
  }
  return error;
}

bool ApiQueue::current() const {
  struct stat st {};
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_nlink > 0 && check_private(st) == 0 &&
         api_system_name(name_) == system_name_;
}

void ApiQueue::close() {
  if (fd_ >= 0) mq_close(fd_);
  fd_ = -1;
  name_.clear();
  system_name_.clear();
}

long ApiQueue::receive(char* buffer, size_t size, uint32_t timeout_ms, int& error) {
  error = 0;
  if (fd_ < 0) {
    error = EBADF;
    return -1;
  }
  // Fixed once before the loop, so a signal that interrupts the wait does not lengthen it.
  const timespec t = deadline(timeout_ms);
  for (;;) {
    const ssize_t n = mq_timedreceive(fd_, buffer, size, nullptr, &t);
    // An empty message has size 0 and is a success, so only -1 means failure.
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) break;
  }
  error = errno;
  return -1;
}

bool ApiQueue::send(const char* bytes, size_t n, uint32_t timeout_ms, int& error) {
  error = 0;
  if (fd_ < 0) {
    error = EBADF;
    return false;
  }
  if (n > static_cast<size_t>(kApiQueueMessageSize)) {
    error = EMSGSIZE;
    return false;
  }
  const timespec t = deadline(timeout_ms);
  for (;;) {
    if (mq_timedsend(fd_, bytes, n, 0, &t) == 0) return true;
    if (errno != EINTR) break;
  }
  error = errno;
  return false;
}

long ApiQueue::waiting() const {
  mq_attr attr{};
  if (fd_ < 0 || mq_getattr(fd_, &attr) != 0) return 0;
  return attr.mq_curmsgs;
}

bool api_unlink_queue(const std::string& name) { return api_remove_queue(api_system_name(name)); }
bool api_remove_queue(const std::string& system_name) {
  // Removing the name does not disturb processes that have the queue open; it goes away when the
  // last of them closes it.
  return !system_name.empty() && mq_unlink(system_name.c_str()) == 0;
}
bool api_unlink_event(const std::string& name) {
  const std::string n = api_system_name(name);
  return !n.empty() && sem_unlink(n.c_str()) == 0;
}

// ---- event

int ApiEvent::open(const std::string& name) {
  close();
  int error = 0;
  std::string key = api_name_key(error);
  for (int attempt = 0; attempt < 2 && !key.empty(); ++attempt) {
    // Success and errors other than a refused name end here, because a new key helps only against
    // a refusal.
    if ((error = open_under(name, key)) == 0 || !api_refused(error)) return error;
    key = api_renew_name_key(key, error);
  }
  return error;
}

int ApiEvent::open_under(const std::string& name, const std::string& key) {
  const std::string n = api_system_name(name, key);
  // Without O_EXCL this makes a semaphore of value 0 or opens an existing one. For an existing one
  // the mode and value given here are ignored, hence the ownership check that follows.
  sem_t* s = sem_open(n.c_str(), O_CREAT, 0600, 0);
  if (s == SEM_FAILED) return errno;
  // glibc keeps named semaphores as "sem.<name>" files under /dev/shm.
  struct stat st {};
  // The system name starts with '/', which the file name leaves out: "/x" is kept as
  // "/dev/shm/sem.x".
  const std::string file = "/dev/shm/sem." + n.substr(1);
  const int error = stat(file.c_str(), &st) != 0 ? errno : check_private(st);
  if (error != 0) {
    sem_close(s);
    return error;
  }
  sem_ = s;
  name_ = name;
  system_name_ = n;
  return 0;
}

bool ApiEvent::current() const { return sem_ && api_system_name(name_) == system_name_; }

void ApiEvent::close() {
  if (sem_) sem_close(static_cast<sem_t*>(sem_));
  sem_ = nullptr;
  name_.clear();
  system_name_.clear();
}

bool ApiEvent::signal() {
  if (!sem_) return false;
  int v = 0;
  // A value above 0 is a signal nobody has taken yet, so this one merges with it and counts as
  // delivered.
  if (sem_getvalue(static_cast<sem_t*>(sem_), &v) == 0 && v > 0) return true;
  return sem_post(static_cast<sem_t*>(sem_)) == 0;
}

bool ApiEvent::wait(uint32_t timeout_ms) {
  if (!sem_) return false;
  const timespec t = deadline(timeout_ms);
  for (;;) {
    // Success lowers the value by one, which resets the event; a timeout leaves the value as it
    // was.
    if (sem_timedwait(static_cast<sem_t*>(sem_), &t) == 0) return true;
    if (errno != EINTR) return false;
  }
}

int ApiEvent::value() const {
  int v = 0;
  // -1 tells a closed or unreadable event from one that is open but not signalled, which gives 0.
  if (!sem_ || sem_getvalue(static_cast<sem_t*>(sem_), &v) != 0) return -1;
  return v;
}

// ---- doorbell datagrams

void encode_bell(const ApiBell& bell, unsigned char out[kApiBellSize]) {
  // Message in bytes 0 to 3, wparam in 4 to 11, lparam in 12 to 19, lowest byte first: message
  // 0x0401 becomes 01 04 00 00. Shifting instead of copying memory keeps the layout independent of
  // the machine's byte order and struct padding.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bell.message >> (8 * i));
  for (int i = 0; i < 8; ++i) out[4 + i] = static_cast<unsigned char>(bell.wparam >> (8 * i));
  // Shifted as unsigned so that negative values keep their bits: -1 becomes eight 0xff bytes, and
  // decode_bell turns them back into -1.
  const uint64_t l = static_cast<uint64_t>(bell.lparam);
  for (int i = 0; i < 8; ++i) out[12 + i] = static_cast<unsigned char>(l >> (8 * i));
}

bool decode_bell(const unsigned char* bytes, size_t n, ApiBell& bell) {
  if (n != kApiBellSize) return false;
  // Cleared first because the loops below only OR bits in; old contents of `bell` would otherwise
  // show through.
  bell = ApiBell{};
  for (int i = 0; i < 4; ++i) bell.message |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  for (int i = 0; i < 8; ++i) bell.wparam |= static_cast<uint64_t>(bytes[4 + i]) << (8 * i);
  uint64_t l = 0;
  for (int i = 0; i < 8; ++i) l |= static_cast<uint64_t>(bytes[12 + i]) << (8 * i);
  bell.lparam = static_cast<int64_t>(l);
  return true;
}

ApiDoorbell::ApiDoorbell(std::function<bool(uint32_t)> allowed, Handler handler, Reporter refused)
    : allowed_(std::move(allowed)), handler_(std::move(handler)), refused_report_(std::move(refused)) {}

int ApiDoorbell::start() {
  stop();
  int error = 0;
  const std::string folder = api_runtime_folder(error);
  if (folder.empty()) return error;
  path_ = folder + "/" + kApiDoorbellName;
  sockaddr_un address{};
  if (!fill_address(path_, address)) return ENAMETOOLONG;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int on = 1;
  // bind fails on an existing path, even when no process listens behind it any more.
  unlink(path_.c_str());
  // Credentials are switched on before bind gives the socket a name, so no datagram can arrive
  // without them for want of the option.
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path_.c_str(), 0600) != 0 ||
      pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    // Saved before the cleanup calls, which may overwrite errno.
    error = errno;
    ::close(fd);
    unlink(path_.c_str());
    return error;
  }
  // Set before the thread starts, since run() polls fd_ and the stop pipe without a lock.
  fd_ = fd;
  thread_ = std::thread([this] { run(); });
  return 0;
}

// Must not be called from the handler, which runs on the thread joined here. Does nothing when the
// doorbell is not running, so start() and the destructor may call it freely.
void ApiDoorbell::stop() {
  if (fd_ < 0) return;
  const char byte = 0;
  if (write(stop_pipe_[1], &byte, 1) < 0) {
    // The thread also ends when the pipe is closed below.
  }
  // The thread must be gone before the descriptors are closed: it still polls them, and a closed
  // number could be given to another file.
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
  fd_ = -1;
  stop_pipe_[0] = stop_pipe_[1] = -1;
  unlink(path_.c_str());
}

void ApiDoorbell::run() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the socket, so a stop wins over datagrams still waiting.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    unsigned char bytes[64];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
    iovec io{bytes, sizeof bytes};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    // MSG_TRUNC returns the datagram's real length even when it exceeds the buffer: 100 bytes
    // report 100, not 64, and handle() refuses them instead of reading a cut-off bell.
    const ssize_t n = recvmsg(fd_, &m, MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (n < 0) continue;
    bool have = false;
    uint32_t uid = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
        ucred cred{};
        // Copied out because control data need not be aligned for the struct.
        std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
        have = true;
        uid = cred.uid;
      } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
        // Descriptors nobody asked for are closed at once.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
          int passed = -1;
          std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
          ::close(passed);
        }
      }
    }
    handle(bytes, static_cast<long>(n), have, uid);
  }
}

// Checks run in the order sender, size, message number, and the first failure counts, reports and
// drops the datagram. The bytes are not decoded until the sender is known to be this user.
void ApiDoorbell::handle(const unsigned char* bytes, long n, bool have_credentials, uint32_t uid) {
  auto refuse = [this](const std::string& why) {
    refused_.fetch_add(1);
    if (refused_report_) refused_report_("API doorbell: " + why);
  };
  if (!have_credentials || uid != geteuid()) {
    refuse(have_credentials ? "sender uid " + std::to_string(uid) + " refused" : "sender without credentials");
    return;
  }
  ApiBell bell;
  if (n != static_cast<long>(kApiBellSize) || !decode_bell(bytes, static_cast<size_t>(n), bell)) {
    refuse("datagram of " + std::to_string(n) + " bytes");
    return;
  }
  // With no `allowed_` function every message is refused.
  if (!allowed_ || !allowed_(bell.message)) {
    refuse("message " + std::to_string(bell.message) + " not allowed");
    return;
  }
  handed_.fetch_add(1);
  if (handler_) handler_(bell);
}

// Connects and closes for this one ring; a client that rings often should keep an ApiBellSender.
int ring_api_doorbell(const ApiBell& bell) {
  ApiBellSender sender;
  return sender.ring(bell);
}

// Connects on the first ring and keeps the socket. The connection is to the socket bound at that
// moment, so after the program restarts a ring on the old one fails.
int ApiBellSender::ring(const ApiBell& bell) {
  if (fd_ < 0) {
    int error = 0;
    const std::string folder = api_runtime_folder(error);
    if (folder.empty()) return error;
    sockaddr_un address{};
    if (!fill_address(folder + "/" + kApiDoorbellName, address)) return ENAMETOOLONG;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      error = errno;
      ::close(fd);
      return error;
    }
    fd_ = fd;
  }
  unsigned char bytes[kApiBellSize];
  encode_bell(bell, bytes);
  // A datagram goes out whole or not at all, so anything but the full 20 bytes is a failure.
  // MSG_NOSIGNAL asks for an error instead of a SIGPIPE that could end the client.
  if (send(fd_, bytes, sizeof bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof bytes)) return 0;
  // The program went (or started again): the next ring connects anew.
  const int error = errno;
  close();
  return error;
}

void ApiBellSender::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---- instance lock

int InstanceLock::acquire() {
  // An flock belongs to the open file, not to the process, so opening the file again while still
  // holding the lock would make this object block itself.
  release();
  int error = 0;
  const std::string folder = api_runtime_folder(error);
  if (folder.empty()) return error;
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_CLOEXEC keeps programs started from
  // here from holding the lock after we release it.
  const int fd = ::open((folder + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

void InstanceLock::release() {
  // Closing the descriptor drops the lock, and the system does the same when the process dies, so
  // a crash leaves no stale lock. The file itself stays; its existence means nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace plat
