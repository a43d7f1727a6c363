// The journey driver: the real lurmapocket in a run folder of its own, driven
// as a person drives it, and the measures its frames are judged by.
//
// A Session lays out a fresh run folder (tools/run-demo --prepare: the demo
// folder, the program and its plug-ins), gives the program a private HOME,
// XDG folders, documents folder, runtime folder and interface prefix, and
// starts it on the headless screen with a control socket
// (platform/ipc/remote_control.h) or, for the window journey, under Xvfb with
// the SDL presenter. It sends interface requests through the built
// lurma-api-client, taps and keys through the control socket, and takes
// frames as PNG. Waits are on conditions (a frame that passes a check, an
// answer), never fixed sleeps. The destructor always ends the program.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace journey {

namespace fs = std::filesystem;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A frame: 8-bit RGB, rows top-down.
struct Frame {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return pixels.empty(); }
};
bool read_png(const fs::path& file, Frame& out);

// A box in pixels: [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Share of the box's pixels whose colour is within `tolerance` (per channel)
// of one of `colours`, and how many of the colours are present over at least
// `least_share` of the box each.
struct ColourMeasure {
  double share = 0;
  int distinct = 0;
};
ColourMeasure colour_share(const Frame& f, const Box& box, const std::vector<Rgb>& colours, int tolerance = 8,
                           double least_share = 0.005);
// The bounding box of the pixels that differ between two frames inside a box
// (empty: x1 <= x0), and their count.
Box changed_span(const Frame& a, const Frame& b, const Box& box, int* count = nullptr);
// Pixels inside the box darker than `level` on every channel (text, lines).
int dark_pixels(const Frame& f, const Box& box, int level = 80);

// The demo map's colour bands (tools/make-demo).
const std::vector<Rgb>& demo_bands();

class Session {
 public:
  enum class Screen { headless, xvfb };
  // `name` names the run folder under the build's journeys/ folder.
  Session(const std::string& name, Screen screen = Screen::headless);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const fs::path& run() const { return run_; }
  const fs::path& home() const { return home_; }
  // The program's runtime folder (XDG_RUNTIME_DIR) and interface prefix.
  const fs::path& runtime() const { return runtime_; }
  const std::string& prefix() const { return prefix_; }
  // Lays out the run folder (start does it when not done yet).
  bool prepare(std::string& why);
  // A copy of a file in the run folder (the program's working folder, where
  // its file dialog opens), its path: the program opens and saves the copy,
  // never the source. `folder`: a folder under the run folder instead
  // (made when missing).
  fs::path place(const fs::path& source, const fs::path& folder = {});
  // An entry "NAME=VALUE" added to the program's environment (before start).
  void add_environment(const std::string& entry) { environment_.push_back(entry); }
  // Called at each start once the runtime folder is laid out, before the
  // program runs.
  void before_start(std::function<void()> step) { before_start_ = std::move(step); }
  // Starts the program with these arguments (the working folder is the run
  // folder); false with a reason when it does not come up.
  bool start(const std::vector<std::string>& arguments, std::string& why);
  bool running();
  // Whether the program ended within the time (it is reaped).
  bool ended_within(int ms);
  // Ends the program: 'R|', then SIGTERM, then SIGKILL, each after a wait.
  void stop();
  // Sends the signal to the running program; false when it is not running.
  bool signal(int number);

  // An interface request 'CODE|PARAM'; the answer (empty when none came).
  std::string api(const std::string& request, int timeout_ms = 5000);
  // One control command ("tap 10 20", "key 13", ...); its answer line.
  std::string control(const std::string& command);
  // The frame shown now (the loop idle), also kept as PNG under `label`.
  bool shot(Frame& out, const std::string& label = "frame");
  // Takes frames until `holds` accepts one or `timeout_ms` passes; the last
  // frame taken stays in `out` (and in the run folder as <label>.png).
  bool wait_for(const std::function<bool(const Frame&)>& holds, Frame& out, const std::string& label,
                int timeout_ms = 20000);
  // Under Xvfb: the last frame the SDL window presented (its frame file),
  // false when there is none.
  bool window_frame(Frame& out) const;
  // The program's output and its own log so far.
  std::string log() const;

 private:
  bool launch(const std::vector<std::string>& arguments, std::string& why);
  std::string name_;
  Screen screen_;
  fs::path run_, home_, runtime_, socket_;
  std::string prefix_;
  std::vector<std::string> environment_;
  std::function<void()> before_start_;
  pid_t pid_ = -1;
  pid_t xvfb_ = -1;
  int xvfb_ready_ = -1;  // the read end of the server's display-number pipe
  std::string display_;
  int control_ = -1;
  std::string main_caption_;
  int shots_ = 0;
  bool prepared_ = false;
};

}  // namespace journey
