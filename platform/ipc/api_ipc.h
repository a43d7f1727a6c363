// The same-user channels of the external application interface, where the
// device had point-to-point message queues, a named event and a window
// message from the client program:
//
// - ApiQueue: a POSIX message queue "/<prefix><name>.<uid>.<key>" (mode
//   0600, messages of at most 1024 bytes, at most min(20, fs.mqueue.msg_max)
//   of them), with 50 ms-style timed sends and receives. A queue that exists
//   already is used only when it belongs to this user and is closed to group
//   and others (fstat on the queue descriptor); otherwise EACCES. The key
//   and the runtime folder are those of platform/ipc/api_runtime.h; a pair
//   opened with open_api_queue_pair moves to a new key when one of its
//   names is refused.
// - ApiEvent: the named semaphore "/<prefix><name>.<uid>.<key>" (0600)
//   standing for an auto-reset event: signalling posts it only while its
//   value is 0. The same ownership rule, checked on its file under
//   /dev/shm, and the same move to a new key.
// - ApiDoorbell: a datagram socket in the interface's runtime folder that
//   carries {message, wParam, lParam} (20 bytes, little-endian) with the
//   sender's credentials. Its thread hands on only datagrams of this user
//   whose message number is allowed; the rest is reported and dropped.
// - InstanceLock: an flock on a file of the runtime folder, held by the
//   running copy of the program for its life.
//
// Tests move the folders and give every name a prefix so that parallel
// runs never meet.
//
// Cost (release build, 8 busy cores): opening a queue with its checks
// takes 7 to 20 us; checking an open one (current) is its fstat and, for
// the key, an lstat of the runtime folder and one of the key file; a
// request with its reply through the queues and the doorbell 33 to 80 us,
// the same as before the key within the noise of a loaded machine
// (bench/shell/api_peticion.cpp).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/api_runtime.h"

namespace plat {

// Message size and wanted depth of the interface queues.
constexpr long kApiQueueMessageSize = 1024;
constexpr long kApiQueueDepthWanted = 20;
// min(kApiQueueDepthWanted, fs.mqueue.msg_max); 10 when the limit cannot be read.
long api_queue_depth();

// Whether an open failed on a name that is not ours alone (another user's,
// open to others, or a queue of longer messages).
bool api_refused(int error);

class ApiQueue {
 public:
  enum class Access { read, write };
  ApiQueue() = default;
  ~ApiQueue() { close(); }
  ApiQueue(const ApiQueue&) = delete;
  ApiQueue& operator=(const ApiQueue&) = delete;

  // Creates or opens the queue under the current key; 0, or an errno value
  // (EACCES for a queue that another user owns or that group or others may
  // open). `created` tells whether this call made it.
  int open(const std::string& name, Access access, bool* created = nullptr);
  // The same under the given key.
  int open_under(const std::string& name, const std::string& key, Access access, bool* created = nullptr);
  void close();
  bool is_open() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // The system's name it was opened under ("" when closed).
  const std::string& system_name() const { return system_name_; }
  // Whether the open queue is still the one its name opens and still ours
  // alone, i.e. what opening it again would find and accept: not removed
  // (a removed queue has no link left, even when one of the same name was
  // made since), owned by this user, closed to group and others, and its
  // name still under the current key. One fstat and one read of the key.
  bool current() const;

  // One message into `buffer` (which must hold kApiQueueMessageSize bytes),
  // waiting at most `timeout_ms`; its size, or -1 with `error` set
  // (ETIMEDOUT, EBADF for a closed queue, ...).
  long receive(char* buffer, size_t size, uint32_t timeout_ms, int& error);
  // One message, waiting at most `timeout_ms` for room; false with `error`
  // set (ETIMEDOUT for a queue that stays full, EMSGSIZE for over 1024 bytes).
  bool send(const char* bytes, size_t n, uint32_t timeout_ms, int& error);
  // Messages waiting in the queue (0 when it is closed).
  long waiting() const;

 private:
  int fd_ = -1;
  std::string name_, system_name_;
};

// One side of a queue pair.
struct ApiQueueSide {
  ApiQueue& queue;
  std::string name;
  ApiQueue::Access access;
};
// Opens both queues of a pair under one key. When one is refused
// (api_refused), what this call made under that key is removed, the key is
// renewed and both are opened again under the new one, once. 0 or the
// first errno value; a queue that could be opened stays open. `made`
// receives the system names of the queues this call created and left.
int open_api_queue_pair(const ApiQueueSide (&sides)[2], std::vector<std::string>* made);

// Removes a queue or semaphore by name (with the prefix, under the current
// key); false when absent.
bool api_unlink_queue(const std::string& name);
bool api_unlink_event(const std::string& name);
// Removes a queue by its system name.
bool api_remove_queue(const std::string& system_name);

class ApiEvent {
 public:
  ApiEvent() = default;
  ~ApiEvent() { close(); }
  ApiEvent(const ApiEvent&) = delete;
  ApiEvent& operator=(const ApiEvent&) = delete;

  // Creates or opens under the current key, moving to a new key when the
  // name is refused; 0 or an errno value (EACCES as for the queues).
  int open(const std::string& name);
  void close();
  bool is_open() const { return sem_ != nullptr; }
  // Whether it is open under the current key.
  bool current() const;
  // Posts only while the value is 0 (an auto-reset event signalled twice
  // stays signalled once); false when closed.
  bool signal();
  // Waits at most `timeout_ms` for the signal and takes it.
  bool wait(uint32_t timeout_ms);
  int value() const;

 private:
  int open_under(const std::string& name, const std::string& key);
  void* sem_ = nullptr;
  std::string name_, system_name_;
};

// A doorbell datagram.
struct ApiBell {
  uint32_t message = 0;
  uint64_t wparam = 0;
  int64_t lparam = 0;
};
constexpr size_t kApiBellSize = 20;
void encode_bell(const ApiBell& bell, unsigned char out[kApiBellSize]);
bool decode_bell(const unsigned char* bytes, size_t n, ApiBell& bell);

// The doorbell's file name in the runtime folder.
constexpr const char* kApiDoorbellName = "doorbell";

class ApiDoorbell {
 public:
  using Handler = std::function<void(const ApiBell&)>;
  using Reporter = std::function<void(const std::string&)>;
  // `allowed` answers whether a message number may be handed on.
  ApiDoorbell(std::function<bool(uint32_t)> allowed, Handler handler, Reporter refused);
  ~ApiDoorbell() { stop(); }
  ApiDoorbell(const ApiDoorbell&) = delete;
  ApiDoorbell& operator=(const ApiDoorbell&) = delete;

  // Binds the doorbell in the runtime folder (replacing a stale one: only
  // the holder of the instance lock starts it) and starts its thread; 0 or
  // an errno value.
  int start();
  // Stops the thread and removes the socket file.
  void stop();
  bool running() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Datagrams handed on / refused so far.
  uint64_t handed() const { return handed_.load(); }
  uint64_t refused() const { return refused_.load(); }

 private:
  void run();
  void handle(const unsigned char* bytes, long n, bool have_credentials, uint32_t uid);

  std::function<bool(uint32_t)> allowed_;
  Handler handler_;
  Reporter refused_report_;
  int fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::string path_;
  std::thread thread_;
  std::atomic<uint64_t> handed_{0}, refused_{0};
};

// Rings the running program's doorbell; 0 or an errno value (ENOENT or
// ECONNREFUSED when no program runs).
int ring_api_doorbell(const ApiBell& bell);

// The same for a client that rings often: the socket stays connected
// between rings (and connects again after a failed one).
class ApiBellSender {
 public:
  ApiBellSender() = default;
  ~ApiBellSender() { close(); }
  ApiBellSender(const ApiBellSender&) = delete;
  ApiBellSender& operator=(const ApiBellSender&) = delete;
  int ring(const ApiBell& bell);
  void close();

 private:
  int fd_ = -1;
};

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Takes the lock without waiting; 0, EWOULDBLOCK when another copy holds
  // it, or another errno value.
  int acquire();
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
