// Journeys: the real program driven as a person drives it, one CTest test per
// row of the table below.
//
// To add a journey, add a row: its name, the screen (headless, or xvfb for
// the real SDL window), the command line, the steps (run in order: "api
// CODE|PARAM" must be answered, "tap X Y", "key VK", "type TEXT" go through
// the control socket, "top CAPTION" waits for that window to be on top;
// "{run}" in a step is the run folder) and
// what must then be seen: checks on the frame, each
// waited for until it holds (see the factories below: map colours over a
// share of the map area, dark text pixels in a box, the span of what
// changed). A check returns "" when it holds, otherwise what it measured.
// Frames and the program's log stay in the build's journeys/<name>/ folder.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"

namespace journey {
namespace {

// Parts of the screen as shares of its width and height (the headless
// screen is 240 x 320, the window 480 x 640): the layout may move, the
// checks only ask for shares of these.
struct Area {
  double x0, y0, x1, y1;
  Box in(const Frame& f) const {
    return {static_cast<int>(x0 * f.width), static_cast<int>(y0 * f.height), static_cast<int>(x1 * f.width),
            static_cast<int>(y1 * f.height)};
  }
};
// The map view between the top bar and the scale bar.
const Area kMap{0, 0.1, 1, 0.55};
// The menu bar at the bottom.
const Area kMenuBar{0, 0.94, 0.7, 1};

using Check = std::function<std::string(const Frame&)>;

// At least `count` dark pixels (text) inside the area.
Check dark_text(const Area& a, int count) {
  return [=](const Frame& f) {
    const int n = dark_pixels(f, a.in(f));
    return n >= count ? std::string() : std::to_string(n) + " dark pixels in the box";
  };
}

// The demo map's bands cover at least `share` of the map area, with at
// least `distinct` of them visible at once.
Check demo_map(double share, int distinct) {
  return [=](const Frame& f) {
    const ColourMeasure m = colour_share(f, kMap.in(f), demo_bands());
    if (m.share >= share && m.distinct >= distinct) return std::string();
    std::ostringstream s;
    s << "demo bands over " << m.share * 100 << " % of the map area, " << m.distinct << " bands";
    return s.str();
  };
}

// The pictures of the About box (tools/make-splash: the road sketch's ground
// and roads) cover at least `share` of the screen.
Check about_picture(double share) {
  return [=](const Frame& f) {
    const ColourMeasure m = colour_share(f, Box{0, 0, f.width, f.height}, {{236, 232, 214}, {232, 140, 60}});
    if (m.share >= share && m.distinct == 2) return std::string();
    std::ostringstream s;
    s << "About box picture over " << m.share * 100 << " % of the screen, " << m.distinct << " colours";
    return s.str();
  };
}

// The satellite dialog's sky view: a light area with the dark circles and
// letters of the compass across the upper part of the screen.
Check sky_view() {
  return [](const Frame& f) {
    const Box b = Area{0.1, 0.06, 0.9, 0.5}.in(f);
    const ColourMeasure light = colour_share(f, b, {{255, 255, 255}, {240, 240, 240}}, 16);
    const int dark = dark_pixels(f, b);
    if (light.share >= 0.6 && dark >= 150) return std::string();
    std::ostringstream s;
    s << "light " << light.share * 100 << " % and " << dark << " dark pixels in the sky area";
    return s.str();
  };
}

struct Journey {
  const char* name;
  Session::Screen screen;
  std::vector<std::string> arguments;
  std::vector<std::string> steps;
  std::vector<Check> see;
};

const std::vector<Journey>& journeys() {
  static const std::vector<Journey> table = {
      // Start-up on the demo: the first frame shows the bars with their texts.
      {"StartUpShowsTheBars", Session::Screen::headless, {"demo.cjt"}, {}, {dark_text(kMenuBar, 60)}},
      // The same in the real window, under Xvfb with the SDL presenter.
      {"StartUpInTheWindow", Session::Screen::xvfb, {"demo.cjt"}, {}, {dark_text(kMenuBar, 60)}},
      // GPS > "GPS status" (the last item of the GPS menu, just above the
      // bar) opens the satellite dialog.
      {"GpsStatusOpensTheSatelliteDialog", Session::Screen::headless, {"demo.cjt"},
       {"tap 80 307", "tap 100 284", "top GPS status"}, {sky_view()}},
      // Open track (command 701), the track's full path typed into the name
      // field, OK: the track opens (the map shows its scale bar).
      {"ATypedFullPathOpensTheTrack", Session::Screen::headless, {},
       {"api I|701", "top Open track", "tap 150 207", "type {run}/demo.trk", "tap 63 280", "top LurmaPocket"},
       {dark_text(Area{0, 0.55, 0.3, 0.66}, 40)}},
      // The About box asked for through the interface shows its picture.
      {"AboutBoxThroughTheInterface", Session::Screen::headless, {"demo.cjt"}, {"api I|1504", "top About"},
       {about_picture(0.5), dark_text(Area{0.2, 0.1, 0.8, 0.25}, 80)}},
  };
  return table;
}

void PrintTo(const Journey& j, std::ostream* out) { *out << j.name; }

class Journeys : public ::testing::TestWithParam<Journey> {};

TEST_P(Journeys, Run) {
  const Journey& j = GetParam();
  Session s(j.name, j.screen);
  std::string why;
  ASSERT_TRUE(s.start(j.arguments, why)) << why;
  for (std::string step : j.steps) {
    // "{run}" stands for the run folder (the program's folder).
    for (size_t at; (at = step.find("{run}")) != std::string::npos;) step.replace(at, 5, s.run().string());
    if (step.rfind("api ", 0) == 0) {
      ASSERT_FALSE(s.api(step.substr(4)).empty()) << step << " was not answered\n" << s.log();
    } else if (step.rfind("top ", 0) == 0) {
      // "top CAPTION": waits until the top-most window is the one so titled.
      const std::string want = "ok " + step.substr(4);
      std::string top;
      for (int i = 0; i < 400 && (top = s.control("top")) != want; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(top, want) << step;
    } else {
      ASSERT_EQ(s.control(step), "ok") << step;
    }
  }
  for (size_t i = 0; i < j.see.size(); ++i) {
    Frame f;
    std::string measured;
    const bool seen = s.wait_for(
        [&](const Frame& frame) {
          measured = j.see[i](frame);
          return measured.empty();
        },
        f, "see-" + std::to_string(i));
    EXPECT_TRUE(seen) << "check " << i << ": " << measured << " (frame " << s.run() / ("see-" + std::to_string(i))
                      << ".png)";
  }
  EXPECT_TRUE(s.running()) << s.log();
  s.stop();
  // The sanitizers found nothing on the way (leaks of the X libraries in the
  // window journey are theirs, not counted).
  const std::string log = s.log();
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Table, Journeys, ::testing::ValuesIn(journeys()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journey
