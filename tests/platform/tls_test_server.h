// A TLS server on 127.0.0.1 with a self-signed certificate made for the
// test: the openssl command-line tool makes the key pair in a temporary
// folder and serves it with "s_server -www". Every wait is bounded; the
// server is ended by its own process id.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace testnet {

// The constructor does all the work and reports failure by leaving port_ at 0, so a test asks
// running() before it uses url(). The destructor also runs after an early return and clears up
// whatever was made by then.
class TlsTestServer {
 public:
  TlsTestServer() {
    if (::access("/usr/bin/openssl", X_OK) != 0) return;
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/lurma_tls_XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    // Kept at once, so the folder is removed even if a later step fails.
    dir_ = tmpl;
    std::string key = dir_ + "/key.pem", cert = dir_ + "/cert.pem";
    // The key gets no passphrase, so the server can start unattended, and the certificate's name
    // is the host that url() uses.
    if (!run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.c_str(), "-out",
              cert.c_str(), "-days", "1", "-subj", "/CN=127.0.0.1"}))
      return;
    int out[2];
    if (::pipe(out) != 0) return;
    // If fork fails, closing out[1] leaves the pipe without a writer, so the read loop ends at
    // once and the port stays 0.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 2);
      ::close(out[0]);
      ::execl("/usr/bin/openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert.c_str(), "-key",
              key.c_str(), "-www", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The tool prints "ACCEPT 127.0.0.1:<port>" once it listens.
    std::string text;
    // Polling in steps of 50 ms lets the loop look at this limit even when the tool prints
    // nothing.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port_ == 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      ssize_t k = ::read(out[0], buf, sizeof buf);
      if (k <= 0) break;
      text.append(buf, static_cast<size_t>(k));
      // The line may arrive in pieces, so it is parsed only once its line break is there;
      // otherwise 43125 could be read as 43. The 17 skips the length of the searched text.
      size_t at = text.find("ACCEPT 127.0.0.1:");
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        port_ = static_cast<uint16_t>(std::stoi(text.substr(at + 17)));
    }
    ::close(out[0]);
  }
  // A copy would end the same process and delete the same folder twice.
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;
  ~TlsTestServer() {
    // The test matters because kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
      // The error code form does not throw on a failed removal, which a destructor must not let
      // out.
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

  bool running() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // Runs a program to its end with its input and output on /dev/null; true only for a normal exit
  // with status 0. The first argument must be a full path, since execv does not search PATH.
  static bool run(std::initializer_list<const char*> args) {
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    // execv finds the end of the arguments by this null.
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string dir_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace testnet
