/*
 * Runs the real program as a child process and measures the frames it shows. The first launch
 * prepares a run folder; each launch then starts an X server if asked, spawns the program and
 * polls until its control socket accepts. That one connection carries the control commands until
 * stop closes it, while interface requests go through a client process run for each call, which is
 * given the same prefix and runtime folder. Frames come back as PNG files or as the window's frame
 * file, and the measuring functions work on them as plain pixel arrays.
 */
#include "driver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/windows/sdl_presenter.h"
#include "plugins/png/lector_png.h"

extern char** environ;

namespace journey {

namespace {

using Clock = std::chrono::steady_clock;

// Runs a child with these arguments and extra environment; its pid.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& folder,
            const fs::path& output) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // An inherited variable is dropped when the caller supplies the same name, so the child does
    // not see two values. Comparing with the "=" included keeps HOME from matching an entry such
    // as HOMEPAGE=x.
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
      return v.compare(0, key.size() + 1, key + "=") == 0;
    });
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  // These arrays only borrow the strings' storage: argv and environment must stay unchanged until
  // posix_spawn has returned.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added. The folder changes first, so a
  // relative output path would be resolved inside it, and descriptor 2 is copied from 1 only once
  // 1 points at the output file.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // posix_spawn reports failure through a nonzero return value, which is turned into the pid -1
  // that callers test for.
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Output and status of a command run to its end.
int run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& folder,
                std::string& output) {
  const fs::path file = folder / ".command-output";
  // spawn opens the output for appending, so the text of an earlier command has to go first.
  fs::remove(file);
  const pid_t pid = spawn(argv, env, folder, file);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(file);
  output.assign(std::istreambuf_iterator<char>(in), {});
  // A command ended by a signal gives -1, the same as one that could not be started; a normal end
  // gives its exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Copies the decoded picture into the frame, turning its blue, green, red bytes round, so the
// decoder's buffer can be released before returning. When reading fails, out keeps what it held.
bool read_png(const fs::path& file, Frame& out) {
  ImagenPNG image{};
  char error[200];
  if (!Lee_PNG_Fichero(file.c_str(), &image, error, sizeof error)) return false;
  out.width = image.ancho;
  out.height = image.alto;
  out.pixels.resize(static_cast<size_t>(image.ancho) * image.alto);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = image.pixeles + 3 * i;  // blue, green, red
    out.pixels[i] = Rgb{p[2], p[1], p[0]};
  }
  Libera_PNG(&image);
  return true;
}

namespace {
// Limits a box to the frame. For a frame 100 wide, 90 to 120 becomes 90 to 100, and 120 to 130
// becomes 120 to 100, which the pixel loops treat as empty.
Box clip(const Frame& f, const Box& b) {
  return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, f.width), std::min(b.y1, f.height)};
}
// The channels are promoted to int before subtracting, so 10 - 20 is -10 and does not wrap round.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
}  // namespace

ColourMeasure colour_share(const Frame& f, const Box& box, const std::vector<Rgb>& colours, int tolerance,
                           double least_share) {
  const Box b = clip(f, box);
  std::vector<int> counts(colours.size());
  int total = 0, matched = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      ++total;
      // A pixel counts for the first colour it is near, and for that one alone. This keeps the
      // share at 1 or below, and when tolerances overlap the order of the colours decides which
      // count rises.
      for (size_t i = 0; i < colours.size(); ++i)
        if (near(f.at(x, y), colours[i], tolerance)) {
          ++counts[i];
          ++matched;
          break;
        }
    }
  ColourMeasure m;
  // A box wholly outside the frame measures as zero share and zero colours, and the division below
  // is avoided.
  if (total == 0) return m;
  m.share = static_cast<double>(matched) / total;
  // Each comparison adds 0 or 1. In a box of 100 x 50 pixels a least share of 0.005 asks for 25
  // pixels of a colour before it counts as present.
  for (int c : counts) m.distinct += c >= least_share * total;
  return m;
}

Box changed_span(const Frame& a, const Frame& b, const Box& box, int* count) {
  // Starts inside out, so the first differing pixel sets all four edges, and with no difference
  // the result stays empty. In a box from 0 to 10, a lone change at x = 7 gives min(10, 7) = 7 and
  // max(0, 8) = 8, the half-open range [7, 8).
  Box span{box.x1, box.y1, box.x0, box.y0};
  int n = 0;
  // Frames of different sizes are not compared: they give an empty span and a count of 0, just as
  // equal frames do, so a caller that cares must check the sizes itself.
  if (a.width == b.width && a.height == b.height) {
    const Box c = clip(a, box);
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x)
        if (!(a.at(x, y) == b.at(x, y))) {
          ++n;
          span = {std::min(span.x0, x), std::min(span.y0, y), std::max(span.x1, x + 1), std::max(span.y1, y + 1)};
        }
  }
  if (count) *count = n;
  return span;
}

int dark_pixels(const Frame& f, const Box& box, int level) {
  const Box b = clip(f, box);
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const Rgb& p = f.at(x, y);
      n += p.r < level && p.g < level && p.b < level;
    }
  return n;
}

const std::vector<Rgb>& demo_bands() {
  static const std::vector<Rgb> bands = {{230, 60, 50},  {240, 160, 40}, {235, 225, 60}, {70, 180, 75},
                                         {60, 190, 200}, {60, 90, 210},  {150, 80, 200}, {215, 90, 160}};
  return bands;
}

// Only works out names and paths; nothing is created on disk until prepare or launch.
Session::Session(const std::string& name, Screen screen) : name_(name), screen_(screen) {
  run_ = fs::path(LURMA_BUILD) / "journeys" / name;
  home_ = run_ / "home";
  // The socket's path must stay short: the run folder's may not.
  runtime_ = fs::path("/tmp") / ("lurma-journey-" + std::to_string(getpid()) + "-" + name);
  socket_ = runtime_ / "control";
  // The process number and the journey name keep sessions that run side by side apart. Other
  // characters than letters and digits are removed: process 42 with the name "map-view" gives
  // "journey42mapview".
  prefix_ = "journey" + std::to_string(getpid()) + name;
  prefix_.erase(std::remove_if(prefix_.begin(), prefix_.end(), [](char c) { return !std::isalnum(c); }),
                prefix_.end());
}

// The program has to end before its runtime folder, which holds the live control socket, is
// removed. The error_code form reports a failed removal without throwing out of the destructor.
Session::~Session() {
  stop();
  std::error_code e;
  fs::remove_all(runtime_, e);
}

bool Session::prepare(std::string& why) {
  prepared_ = true;
  fs::remove_all(run_);
  // Only the parent is made here, since it is the script's working folder and receives its output
  // file; the run folder itself is left to the script.
  fs::create_directories(run_.parent_path());
  std::string out;
  if (run_command({"/bin/bash", LURMA_SOURCE "/tools/run-demo", "--prepare"},
                  {"LURMA_PROGRAM=" LURMA_PROGRAM, "LURMA_RUN_FOLDER=" + run_.string()}, run_.parent_path(),
                  out) != 0) {
    why = "run-demo --prepare: " + out;
    return false;
  }
  // Joined as strings on purpose: with the path operator "/Documents" would count as absolute and
  // replace the home folder. The empty entry makes the home folder itself.
  for (const char* sub : {"", "/Documents", "/.config", "/.local/share"}) fs::create_directories(home_.string() + sub);
  return true;
}

fs::path Session::place(const fs::path& source, const fs::path& folder) {
  if (!folder.empty()) fs::create_directories(run_ / folder);
  const fs::path target = run_ / folder / source.filename();
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  // copy_file carries the source's permissions over, so a read-only source would otherwise give a
  // copy the program cannot save.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return target;
}

bool Session::start(const std::vector<std::string>& arguments, std::string& why) {
  return launch(arguments, why);
}

bool Session::launch(const std::vector<std::string>& arguments, std::string& why) {
  if (!prepared_ && !prepare(why)) return false;
  // Cleared at each launch, so a socket file left by an earlier run cannot stand in the way of the
  // new one. The folder is then closed to other users, as the XDG rules ask of a runtime folder.
  fs::remove_all(runtime_);
  fs::create_directories(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all);
  if (before_start_) before_start_();
  std::vector<std::string> env = {"HOME=" + home_.string(),
                                  "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
                                  "XDG_DATA_HOME=" + (home_ / ".local/share").string(),
                                  "XDG_RUNTIME_DIR=" + runtime_.string(),
                                  "LURMAPOCKET_API_PREFIX=" + prefix_,
                                  "LURMAPOCKET_CONTROL=" + socket_.string()};
  env.insert(env.end(), environment_.begin(), environment_.end());
  // The display variables are set to empty and not just left out, because spawn would pass on the
  // caller's own values and the program could find a real screen.
  if (screen_ == Screen::headless) {
    env.push_back("LURMAPOCKET_HEADLESS=1");
    env.push_back("DISPLAY=");
    env.push_back("WAYLAND_DISPLAY=");
    env.push_back("SDL_VIDEODRIVER=");
  } else {
    // An X server of our own; it writes its display number when ready.
    int ready[2];
    // The comma form used in this function stores the reason and returns false in one statement.
    if (pipe(ready) != 0) return why = "pipe", false;
    const std::string fd = std::to_string(ready[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, (run_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // No reset when the last client goes: SDL opens and closes a first
    // connection to probe the display, and a server resetting under load
    // now and then died there, leaving the program without a window.
    std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "800x720x24", "-nolisten",
                                     "tcp", "-noreset"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&xvfb_, args[0], &actions, nullptr, args.data(), environ) != 0) xvfb_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end closed, a server that dies early gives end of file below;
    // otherwise the read would wait for ever.
    close(ready[1]);
    // The number comes as one line once the server takes connections.
    std::string number;
    char c;
    while (xvfb_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    // The read end stays open while the server runs: the server may write
    // its number again, and a write into a closed pipe ends it ("Cannot
    // write display number"), leaving the program without a window.
    xvfb_ready_ = ready[0];
    if (number.empty()) return why = "Xvfb did not start", false;
    display_ = ":" + number;
    // The server's socket takes connections before the program looks for it.
    const std::string socket_path = "/tmp/.X11-unix/X" + display_.substr(1);
    bool accepts = false;
    // A new socket is made for each attempt and closed again, as it only probes whether the server
    // accepts. The attempts are 50 ms apart and stop after 20 seconds.
    for (auto until = Clock::now() + std::chrono::seconds(20); !accepts && Clock::now() < until;) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
      accepts = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) close(fd);
      if (!accepts) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!accepts) return why = "Xvfb " + display_ + " takes no connection", false;
    env.push_back("DISPLAY=" + display_);
    env.push_back("SDL_VIDEODRIVER=x11");
    // window_frame reads this same file, so the two paths must stay equal.
    env.push_back("LURMA_FRAME_FILE=" + (run_ / "window.frame").string());
  }
  std::vector<std::string> argv = {(run_ / "lurmapocket").string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_ = spawn(argv, env, run_, run_ / "program.log");
  if (pid_ < 0) return why = "the program did not start", false;
  // Up when the control socket takes a connection and the interface answers.
  const auto until = Clock::now() + std::chrono::seconds(60);
  // running() is part of the condition so that a program that crashes while starting ends the wait
  // at once, not after the full minute.
  while (control_ < 0 && Clock::now() < until && running()) {
    // Close-on-exec keeps the control connection out of the client processes that api starts
    // later. The descriptor that connects is kept as the session's connection.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      control_ = fd;
    else
      close(fd), std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (control_ < 0) return why = "no control socket; log:\n" + log(), false;
  // The main window's caption: any other window on top later is a dialog.
  main_caption_ = control("top");
  // The caption is stored with its leading "ok", because stop compares it with whole answers to
  // the same command.
  if (main_caption_.rfind("ok", 0) != 0) return why = "the control socket does not answer", false;
  return true;
}

// Looks at the state once more after the loop, so a time of 0 still gives a true answer; a program
// that was never started counts as ended.
bool Session::ended_within(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !running();
}

bool Session::running() {
  if (pid_ < 0) return false;
  int status = 0;
  // A finished program is reaped here and its pid forgotten, so no later signal can reach an
  // unrelated process that has been given the same number.
  if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
  return pid_ >= 0;
}

// running() comes first because kill also succeeds on a child that has ended but has not been
// reaped.
bool Session::signal(int number) { return running() && kill(pid_, number) == 0; }

void Session::stop() {
  if (running()) {
    api("R|", 2000);
    auto asked = Clock::now();
    // Closing may ask. A save question (Yes, No, Cancel) is answered No: the
    // files are the run folder's copies. A question whether to go on (Yes,
    // No: "the moving map is running, stop it and close?") is answered Yes;
    // anything else takes Enter. A dialog the journey left open takes the
    // request with it: once only the main window is left, it goes again.
    const auto until = Clock::now() + std::chrono::seconds(10);
    // The 100 ms wait sets the pace of the loop, and the program is left early as soon as it has
    // ended.
    while (!ended_within(100) && Clock::now() < until) {
      const std::string top = control("top");
      // A failed answer may just mean the program is closing, so the loop goes back to watching
      // for its end.
      if (top.rfind("ok", 0) != 0) continue;
      if (top != main_caption_) {
        // A Cancel button marks the save question. If there is none, or No cannot be pressed, the
        // lines below try Yes and then Enter.
        if (control("find Cancel") == "ok" && control("press No") == "ok") continue;
        if (control("press Yes") != "ok") control("key 13");
      } else if (Clock::now() - asked > std::chrono::seconds(1)) {
        api("R|", 2000);
        asked = Clock::now();
      }
    }
    if (running()) {
      kill(pid_, SIGTERM);
      if (!ended_within(5000)) {
        kill(pid_, SIGKILL);
        ended_within(5000);
      }
    }
  }
  // Closed only now, since answering the closing dialogs needs the connection. The X server
  // follows later still, so that the program does not lose its display while shutting down.
  if (control_ >= 0) close(control_), control_ = -1;
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    const auto until = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Polls for five seconds so the server can end by itself; after SIGKILL a blocking wait is
    // enough, and it reaps the child.
    while (waitpid(xvfb_, &status, WNOHANG) != xvfb_) {
      if (Clock::now() > until) {
        kill(xvfb_, SIGKILL);
        waitpid(xvfb_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xvfb_ = -1;
    if (xvfb_ready_ >= 0) close(xvfb_ready_), xvfb_ready_ = -1;
  }
}

// Runs the client to its end and returns what it printed. The prefix and folders must match those
// given in launch, or the client would look for another program. A failed client and an empty
// answer both give an empty string.
std::string Session::api(const std::string& request, int timeout_ms) {
  std::string out;
  const int status = run_command({LURMA_API_CLIENT, "-v", "3", "-t", std::to_string(timeout_ms), "-p", prefix_, request},
                                 {"XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + home_.string(),
                                  "XDG_CONFIG_HOME=" + (home_ / ".config").string()},
                                 run_, out);
  return status == 0 ? out : std::string();
}

std::string Session::control(const std::string& command) {
  if (control_ < 0) return "error not connected";
  const std::string line = command + "\n";
  // MSG_NOSIGNAL turns a vanished program into an error answer; a plain send would raise SIGPIPE
  // and end the test process.
  if (send(control_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    return "error send";
  std::string answer;
  char c;
  // The answer comes when the program's loop turns idle; a program that
  // hangs fails the journey on the test's time-out.
  while (recv(control_, &c, 1, 0) == 1) {
    // Reading stops exactly at the newline, so each command is paired with its own answer and
    // nothing of a later one is lost.
    if (c == '\n') return answer;
    answer += c;
  }
  return "error the program went away";
}

bool Session::shot(Frame& out, const std::string& label) {
  const fs::path file = run_ / (label + ".png");
  // The program writes the file itself, so it is read only after the "ok". A label used again
  // overwrites the earlier picture.
  if (control("shot " + file.string()) != "ok") return false;
  ++shots_;
  return read_png(file, out);
}

bool Session::wait_for(const std::function<bool(const Frame&)>& holds, Frame& out, const std::string& label,
                       int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // At least one frame is taken even with a time-out of 0, and the wait ends early if the program
  // has gone.
  do {
    if (shot(out, label) && holds(out)) return true;
    // The next frame comes with the program's next paint: each shot waits
    // for its loop to turn idle again.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < until && running());
  return false;
}

bool Session::window_frame(Frame& out) const {
  int32_t w = 0, h = 0;
  uint64_t number = 0;
  std::vector<uint16_t> pixels;
  if (!plat::read_frame_file((run_ / "window.frame").string(), w, h, number, pixels)) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Unpacks 5, 6 and 5 bits by shifting, which leaves the low bits at zero: white, 0xFFFF,
    // becomes 248, 252, 248. That is within the default tolerance of 8 in colour_share, but an
    // exact comparison with 255 fails.
    const uint16_t v = pixels[i];
    out.pixels[i] = Rgb{static_cast<uint8_t>((v >> 11) << 3), static_cast<uint8_t>(((v >> 5) & 63) << 2),
                        static_cast<uint8_t>((v & 31) << 3)};
  }
  return true;
}

std::string Session::log() const {
  std::string text;
  for (const char* name : {"program.log", "lurmagps_log.txt"}) {
    // A file that does not exist adds just its heading, so the log can be asked for even when the
    // program failed before writing anything.
    std::ifstream in(run_ / name);
    text += std::string("--- ") + name + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }
  return text;
}

}  // namespace journey
