// The program in a real window: tools/run-demo on the demonstration folder
// under xvfb-run, once with the replay into the simulated port and once with
// a gpsbabel-made NMEA log through a pseudo-terminal. Each run takes two
// screenshots 5 s apart (ImageMagick, read back as BMP with Lee_BMP) and
// keeps the frame the presenter showed while each was taken; the checks read
// the window's pixels, the recorded track and the set file written at exit.
// Everything stays in the build folder (window-demo/). Skips without
// xvfb-run, xdotool, ImageMagick or the program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/Nombres_Fichero.h"
#include "graphics/TDibIG.h"
#include "platform/sdl_presenter.h"

namespace fs = std::filesystem;

namespace {

bool on_path(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// ImageMagick's converter: the system's one when a stand-in shadows it.
std::string convert_tool() { return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert"; }

struct Output {
  int status = -1;
  std::string text;
};

Output run(const std::string& command) {
  Output out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.text.append(buffer, n);
  const int s = pclose(p);
  out.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The value of the first output line starting with `key`.
std::string line_value(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return {};
}

// A picture as RGB565 values, rows top-down.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint16_t rgb565(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

// A screenshot converted to a 24-bit BMP by ImageMagick, read with Lee_BMP,
// cut to the window's rectangle.
bool read_window(const std::string& png, int x0, int y0, int w, int h, Picture& out, std::string& why) {
  const std::string bmp = png + ".bmp";
  const Output c = run(convert_tool() + " " + quoted(png) + " -type TrueColor BMP3:" + quoted(bmp));
  if (c.status != 0) {
    why = "convert: " + c.text;
    return false;
  }
  TDibIG dib;
  DString error;
  if (!dib.Lee_BMP(Ruta_De_Plataforma(bmp), error)) {
    why = std::string("Lee_BMP: ") + error.Cadena();
    return false;
  }
  const int dw = dib.Retorna_Ancho(), dh = std::abs(dib.Retorna_Alto());
  if (x0 < 0 || y0 < 0 || x0 + w > dw || y0 + h > dh) {
    why = "the window lies outside the screenshot";
    return false;
  }
  out.width = w;
  out.height = h;
  if (dib.Retorna_Bits_Pixel() != 24) {
    why = "the screenshot's BMP is not 24-bit";
    return false;
  }
  // The stored rows: bottom-up unless the height is negative; B, G, R bytes.
  const bool bottom_up = dib.Retorna_Alto() > 0;
  const uint8_t* bits = dib.Retorna_Bits();
  const int32_t stride = dib.Retorna_Bytes_Linea();
  out.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bits + static_cast<int64_t>(bottom_up ? dh - 1 - (y0 + y) : y0 + y) * stride;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + (x0 + x) * 3;
      out.pixels[static_cast<size_t>(y) * w + x] = rgb565(p[2], p[1], p[0]);
    }
  }
  return true;
}

// The demo map's band colours (tools/make-demo) and the moving object's red.
const std::vector<uint16_t>& band_colours() {
  static const std::vector<uint16_t> bands = {rgb565(230, 60, 50),  rgb565(240, 160, 40), rgb565(235, 225, 60),
                                              rgb565(70, 180, 75),  rgb565(60, 190, 200), rgb565(60, 90, 210),
                                              rgb565(150, 80, 200), rgb565(215, 90, 160)};
  return bands;
}
const uint16_t kIconRed = rgb565(255, 0, 0);
// The bars' height at 96 dpi.
constexpr int kBar = 26;

struct Centroid {
  int count = 0;
  double x = 0, y = 0;
};
Centroid red_icon(const Picture& p) {
  Centroid c;
  for (int y = 0; y < p.height - kBar; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == kIconRed) {
        ++c.count;
        c.x += x;
        c.y += y;
      }
  if (c.count) {
    c.x /= c.count;
    c.y /= c.count;
  }
  return c;
}

// The replayed line: the demo track's points (degrees).
std::vector<std::pair<double, double>> demo_line(const fs::path& trk) {
  std::vector<std::pair<double, double>> out;
  std::ifstream in(trk);
  const std::regex point(R"(^T\s+A\s+([0-9.]+)\S*N\s+([0-9.]+)\S*E)");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, point)) out.emplace_back(std::stod(m[1]), std::stod(m[2]));
  return out;
}

// Metres from a point to the polyline (local plane, fine at this size).
double distance_to_line(double lat, double lon, const std::vector<std::pair<double, double>>& line) {
  const double my = 111132.954, mx = 111319.49 * std::cos(lat * M_PI / 180);
  double best = 1e18;
  for (size_t i = 1; i < line.size(); ++i) {
    const double ax = (line[i - 1].second - lon) * mx, ay = (line[i - 1].first - lat) * my;
    const double bx = (line[i].second - lon) * mx, by = (line[i].first - lat) * my;
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(-(ax * dx + ay * dy) / len, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

struct Fix {
  int seconds_of_day;
  double lat, lon;
};
// The B records of an IGC file.
std::vector<Fix> igc_fixes(const fs::path& file) {
  std::vector<Fix> out;
  std::ifstream in(file);
  const std::regex b(R"(^B(\d\d)(\d\d)(\d\d)(\d\d)(\d{5})([NS])(\d{3})(\d{5})([EW]))");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, b)) {
      double lat = std::stoi(m[4]) + std::stoi(m[5]) / 60000.0, lon = std::stoi(m[7]) + std::stoi(m[8]) / 60000.0;
      if (m[6] == "S") lat = -lat;
      if (m[9] == "W") lon = -lon;
      out.push_back({std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]), lat, lon});
    }
  return out;
}

// One run of tools/run-demo and what it left.
struct DemoRun {
  fs::path folder;  // window-demo/<name>
  fs::path run;     // the program's run folder
  Output output;
  time_t started = 0, ended = 0;
  std::string skipped;
};

const char* missing_tool() {
  for (const char* t : {"xvfb-run", "xdotool", "import", "gpsbabel"})
    if (!on_path(t)) return t;
  if (!fs::exists(convert_tool()) && !on_path("convert")) return "convert";
  return nullptr;
}

DemoRun run_demo(const std::string& name, const std::string& extra) {
  DemoRun r;
  if (const char* tool = missing_tool()) {
    r.skipped = std::string(tool) + " is not installed";
    return r;
  }
  if (!fs::exists(LURMA_PROGRAM)) {
    r.skipped = std::string("the program is not built: ") + LURMA_PROGRAM;
    return r;
  }
  r.folder = fs::path(LURMA_BUILD) / "window-demo" / name;
  fs::remove_all(r.folder);
  fs::create_directories(r.folder);
  r.run = r.folder / "run";
  // No display here: run-demo goes through xvfb-run as it does on CI. The
  // user's home is one of the test's, to see that the run leaves it alone.
  fs::create_directories(r.folder / "user-home");
  const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" +
                          quoted((r.folder / "user-home").string()) + " LURMA_PROGRAM=" +
                          quoted(LURMA_PROGRAM) + " LURMA_RUN_FOLDER=" + quoted(r.run.string()) +
                          " LURMA_FRAME_FILE=" + quoted((r.folder / "frame").string()) + " LURMA_DEMO_SECOND_SHOT=5 ";
  r.started = std::time(nullptr);
  r.output = run(env + extra + " " + quoted(LURMA_SOURCE "/tools/run-demo") + " --seconds 15 --screenshot " +
                 quoted((r.folder / "shot.png").string()) + (name == "pty" ? " --pty" : ""));
  r.ended = std::time(nullptr);
  std::ofstream(r.folder / "run-demo.log") << r.output.text;
  return r;
}

class Demo : public ::testing::TestWithParam<const char*> {
 protected:
  static std::map<std::string, DemoRun>& runs() {
    static std::map<std::string, DemoRun> r;
    return r;
  }
  const DemoRun& the_run() {
    const std::string name = GetParam();
    auto it = runs().find(name);
    if (it == runs().end()) {
      // The pty run also finds its demo folder missing and has it made again.
      std::string extra;
      if (name == "pty") extra = "LURMA_DEMO=" + quoted((fs::path(LURMA_BUILD) / "window-demo" / "made-demo").string());
      if (name == "pty") fs::remove_all(fs::path(LURMA_BUILD) / "window-demo" / "made-demo");
      it = runs().emplace(name, run_demo(name, extra)).first;
    }
    return it->second;
  }
};

// The demonstration keeps its settings and documents in its run folder.
TEST_P(Demo, TheUsersOwnSettingsAndDocumentsAreLeftAlone) {
  const DemoRun& r = the_run();
  if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
  ASSERT_EQ(r.output.status, 0) << r.output.text;
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(r.folder / "user-home")) made.push_back(e.path().string());
  EXPECT_TRUE(made.empty()) << made.front();
  EXPECT_TRUE(fs::exists(r.run / "home" / ".config" / "lurmagps" / "registry.ini"));
}

TEST_P(Demo, TheWindowShowsTheMapTheBarsAndTheMovingObject) {
  const DemoRun& r = the_run();
  if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
  ASSERT_EQ(r.output.status, 0) << r.output.text;
  // xdotool found the window by its title.
  const std::string window = line_value(r.output.text, "window: ");
  std::smatch m;
  const std::regex geometry(R"(^\d+ (\d+),(\d+) (\d+)x(\d+)$)");
  ASSERT_TRUE(std::regex_match(window, m, geometry)) << r.output.text;
  const int x0 = std::stoi(m[1]), y0 = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 640);

  Picture shots[2];
  const std::string files[2] = {(r.folder / "shot.png").string(), (r.folder / "shot-2.png").string()};
  for (int i = 0; i < 2; ++i) {
    std::string why;
    ASSERT_TRUE(read_window(files[i], x0, y0, w, h, shots[i], why)) << why;
    const Picture& p = shots[i];
    // Not blank: at least 8 colours, none over 90 % of the window.
    std::map<uint16_t, int> counts;
    for (uint16_t v : p.pixels) ++counts[v];
    EXPECT_GE(counts.size(), 8u) << files[i];
    for (const auto& [colour, n] : counts) EXPECT_LE(n, p.width * p.height * 9 / 10) << std::hex << colour;
    // The map's bands inside the map view, above the bars.
    std::set<uint16_t> bands_seen;
    int band_pixels_in_bars = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        for (uint16_t b : band_colours())
          if (p.at(x, y) == b) {
            if (y < p.height - 2 * kBar)
              bands_seen.insert(b);
            else if (y >= p.height - kBar)
              ++band_pixels_in_bars;
          }
    // The view shows one band or more at its scale.
    EXPECT_GE(bands_seen.size(), 1u) << files[i];
    // The bottom bar: its own colours, not the map.
    std::set<uint16_t> bar_colours;
    for (int y = p.height - kBar; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) bar_colours.insert(p.at(x, y));
    EXPECT_GE(bar_colours.size(), 2u);
    EXPECT_LT(band_pixels_in_bars, p.width * kBar / 100) << files[i];

    // The window's pixels are the frame the presenter showed.
    int32_t fw = 0, fh = 0;
    uint64_t frame = 0;
    std::vector<uint16_t> shown;
    ASSERT_TRUE(plat::read_frame_file(files[i] + ".frame", fw, fh, frame, shown)) << files[i];
    ASSERT_EQ(fw, w);
    ASSERT_EQ(fh, h);
    size_t differ = 0;
    for (size_t k = 0; k < shown.size(); ++k) differ += shown[k] != p.pixels[k];
    EXPECT_EQ(differ, 0u) << files[i] << " frame " << frame;
  }
  // The red moving-object icon is there in both.
  const Centroid a = red_icon(shots[0]), b = red_icon(shots[1]);
  ASSERT_GE(a.count, 20);
  ASSERT_GE(b.count, 20);
  // The position is followed in the 5 s: the icon moved by 3 px or more, or
  // the view, which keeps the object in its box once it reaches the box's
  // edge, moved the map under it (the icon stays, the map lines shift).
  const double moved = std::hypot(b.x - a.x, b.y - a.y);
  // Only the window's top half counts: it is map view, without the fields.
  size_t changed = 0;
  for (size_t k = 0; k < shots[0].pixels.size() / 2; ++k) changed += shots[0].pixels[k] != shots[1].pixels[k];
  EXPECT_TRUE(moved >= 3.0 || changed >= 100u)
      << a.x << "," << a.y << " -> " << b.x << "," << b.y << ", " << changed << " pixels changed";
}

TEST_P(Demo, TheTrackFollowsTheReplayAtWallClockTimesAndQuittingWritesTheDefaultSet) {
  const DemoRun& r = the_run();
  if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
  ASSERT_EQ(r.output.status, 0) << r.output.text;
  const fs::path track = line_value(r.output.text, "track: ");
  ASSERT_FALSE(track.empty()) << r.output.text;
  ASSERT_TRUE(fs::exists(track));
  EXPECT_EQ(track.parent_path(), r.run / "Vuelos_moving_map");
  EXPECT_TRUE(std::regex_match(track.filename().string(), std::regex(R"(\d{4}-\d\d-\d\d-LGP-\w+-01\.IGC)")))
      << track;
  const auto line = demo_line(r.run / "demo.trk");
  ASSERT_GT(line.size(), 100u);
  const std::vector<Fix> fixes = igc_fixes(track);
  ASSERT_GE(fixes.size(), 5u);
  const int from = static_cast<int>(r.started % 86400) - 2, to = static_cast<int>(r.ended % 86400) + 2;
  int previous = -1;
  for (const Fix& f : fixes) {
    EXPECT_LE(distance_to_line(f.lat, f.lon, line), 2.0) << f.lat << " " << f.lon;
    // UTC times of the wall clock while the run went on (a run over midnight
    // wraps; not worth a case).
    if (from < to) {
      EXPECT_GE(f.seconds_of_day, from);
      EXPECT_LE(f.seconds_of_day, to);
    }
    EXPECT_GE(f.seconds_of_day, previous);
    previous = f.seconds_of_day;
  }
  EXPECT_TRUE(fs::exists(r.run / "default.cjt"));
  if (std::string(GetParam()) == "pty") {
    EXPECT_NE(r.output.text.find("making it again"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, Demo, ::testing::Values("simulated", "pty"),
                         [](const auto& info) { return std::string(info.param); });

// Without a display and without xvfb-run: a clear message and status 1.
TEST(RunDemo, NoDisplayAndNoXvfbRunIsAClearError) {
  const fs::path bin = fs::path(LURMA_BUILD) / "window-demo" / "bin-without-xvfb";
  fs::remove_all(bin);
  fs::create_directories(bin);
  for (const char* tool : {"bash", "dirname", "env"}) {
    const Output where = run(std::string("command -v ") + tool);
    ASSERT_EQ(where.status, 0) << tool;
    fs::create_symlink(where.text.substr(0, where.text.find('\n')), bin / tool);
  }
  const Output o = run("env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + quoted(bin.string()) + " bash " +
                       quoted(LURMA_SOURCE "/tools/run-demo"));
  EXPECT_EQ(o.status, 1) << o.text;
  EXPECT_NE(o.text.find("no display"), std::string::npos) << o.text;
  EXPECT_NE(o.text.find("xvfb-run"), std::string::npos) << o.text;
}

}  // namespace
