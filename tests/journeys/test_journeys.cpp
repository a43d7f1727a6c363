// Journeys: the real program driven as a person drives it, one CTest test per
// row of the table below.
//
// To add a journey, add a row: its name, the screen (headless, or xvfb for
// the real SDL window), the command line, the steps (run in order: "api
// CODE|PARAM" must be answered, "tap X Y", "key VK", "type TEXT" go through
// the control socket, "top CAPTION" waits for that window to be on top;
// "{run}" in a step is the run folder; "N* step" repeats a step N times;
// "@NAME" alone only places a fixture) and what must then be seen: checks on
// the frame, each
// waited for until it holds (see the factories below: map colours over a
// share of the map area, dark text pixels in a box, the span of what
// changed). A check tells whether it holds and what it measured (kept as a
// property of the test in the XML output).
// Words "@NAME" place a copy of a fixture (tests/data/journeys) in the run
// folder and stand for its path ("@/NAME" for its bare name). Frames and the program's log stay
// in the build's journeys/<name>/ folder.
#include <gtest/gtest.h>

#include <mqueue.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "devemu.h"
#include "driver.h"
#include "platform/ipc/api_ipc.h"
#include "platform/otro_usuario.h"

namespace fs = std::filesystem;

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
// The map view, above the panel (the map name, zoom box and scale bar are
// drawn over it).
const Area kMap{0, 0, 1, 0.65};
// The menu bar at the bottom.
const Area kMenuBar{0, 0.94, 0.7, 1};

// A box's text below its caption bar; the right half of the screen above
// the bars, and its top (a dialog's caption and column titles).
const Area kBoxText{0.03, 0.08, 0.97, 0.2};
const Area kRightHalf{0.55, 0.15, 0.98, 0.6};
const Area kRightTop{0.55, 0.05, 1, 0.2};
// A dialog's caption bar, a page of a full-screen sheet, the row of its OK
// and Cancel buttons.
const Area kCaption{0, 0, 1, 0.05};
const Area kPage{0, 0.1, 1, 0.6};
const Area kSheetButtons{0.35, 0.93, 1, 1};

// A check of the frame shown now against the one shown at start-up (before
// the steps): whether it holds, and what it measured.
struct Seen {
  bool holds;
  std::string measured;
};
using Check = std::function<Seen(const Frame& now, const Frame& start)>;

// At least `count` dark pixels (text) inside the area.
Check dark_text(const Area& a, int count) {
  return [=](const Frame& f, const Frame&) {
    const int n = dark_pixels(f, a.in(f));
    return Seen{n >= count, std::to_string(n) + " dark pixels in the box"};
  };
}

// The demo map's bands in a box: the share of its pixels that show a band
// colour, also darkened by up to 40 % (where a filtered picture mixes a
// thin black grid line into the band), and how many bands cover at least
// 0.5 % of it each.
ColourMeasure demo_measure(const Frame& f, const Box& b) {
  const std::vector<Rgb>& bands = demo_bands();
  std::vector<int> count(bands.size(), 0);
  int all = 0, in = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x, ++all) {
      const Rgb& p = f.at(x, y);
      for (size_t i = 0; i < bands.size(); ++i) {
        const Rgb& c = bands[i];
        const double k = double(p.r * c.r + p.g * c.g + p.b * c.b) / double(c.r * c.r + c.g * c.g + c.b * c.b);
        if (k < 0.6 || k > 1.04) continue;
        if (std::abs(p.r - k * c.r) <= 10 && std::abs(p.g - k * c.g) <= 10 && std::abs(p.b - k * c.b) <= 10) {
          ++count[i], ++in;
          break;
        }
      }
    }
  ColourMeasure m;
  m.share = all ? double(in) / all : 0;
  for (int n : count) m.distinct += all && n >= 0.005 * all;
  return m;
}

// The demo map's bands cover at least `share` of the map area, with at
// least `distinct` of them visible at once.
Check demo_map(double share, int distinct) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = demo_measure(f, kMap.in(f));
    std::ostringstream s;
    s << "demo bands over " << m.share * 100 << " % of the map area, " << m.distinct << " bands";
    return Seen{m.share >= share && m.distinct >= distinct, s.str()};
  };
}

// The bands of the OziExplorer map of the journeys (tools/make-journey-map)
// cover at least `share` of the map area, three of them at least.
Check ozi_bands(double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m =
        colour_share(f, kMap.in(f), {{250, 200, 200}, {180, 250, 180}, {180, 200, 250}, {250, 250, 160}});
    std::ostringstream s;
    s << "the map's bands over " << m.share * 100 << " % of the map area, " << m.distinct << " bands";
    return Seen{m.share >= share && m.distinct >= 3, s.str()};
  };
}

// The OziExplorer map blended over the demo map: neither map's own colours
// cover more than `most` of the map area, while its blend of both is no
// flat colour (at least four colours over 2 % of the area each).
Check blended_over_demo(double most) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    const ColourMeasure ozi =
        colour_share(f, b, {{250, 200, 200}, {180, 250, 180}, {180, 200, 250}, {250, 250, 160}});
    const ColourMeasure demo = colour_share(f, b, demo_bands());
    std::map<std::tuple<int, int, int>, int> colours;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) ++colours[{f.at(x, y).r / 8, f.at(x, y).g / 8, f.at(x, y).b / 8}];
    int many = 0;
    for (const auto& [c, n] : colours) many += n * 50 >= (b.x1 - b.x0) * (b.y1 - b.y0);
    std::ostringstream s;
    s << "the map's bands over " << ozi.share * 100 << " %, the demo's over " << demo.share * 100 << " %, " << many
      << " colours over 2 % each";
    return Seen{ozi.share <= most && demo.share <= most && many >= 4, s.str()};
  };
}

// A graph on a light face: the face over at least `share` of the area, and
// at least `ink` dark pixels of its axes, labels and curve on it.
Check graph_on_light_face(const Area& a, double share, int ink) {
  return [=](const Frame& f, const Frame&) {
    const Box b = a.in(f);
    const ColourMeasure m = colour_share(f, b, {{255, 255, 255}, {240, 240, 240}, {245, 255, 250}}, 12, 0);
    const int n = dark_pixels(f, b);
    std::ostringstream s;
    s << "a light face over " << m.share * 100 << " % of the box, " << n << " dark pixels on it";
    return Seen{m.share >= share && n >= ink, s.str()};
  };
}

// The pictures of the About box (tools/make-splash: the road sketch's ground
// and roads) cover at least `share` of the screen.
Check about_picture(double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = colour_share(f, Box{0, 0, f.width, f.height}, {{236, 232, 214}, {232, 140, 60}});
    std::ostringstream s;
    s << "About box picture over " << m.share * 100 << " % of the screen, " << m.distinct << " colours";
    return Seen{m.share >= share && m.distinct == 2, s.str()};
  };
}

// A light face (a dialog's white or grey) over at least `share` of the area.
Check light_face(const Area& a, double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = colour_share(f, a.in(f), {{255, 255, 255}, {240, 240, 240}, {245, 255, 250}}, 12, 0);
    std::ostringstream s;
    s << "a light face over " << m.share * 100 << " % of the box";
    return Seen{m.share >= share, s.str()};
  };
}

// The satellite dialog's sky view: a light area with the dark circles and
// letters of the compass across the upper part of the screen.
Check sky_view() {
  return [](const Frame& f, const Frame&) {
    const Box b = Area{0.1, 0.06, 0.9, 0.5}.in(f);
    const ColourMeasure light = colour_share(f, b, {{255, 255, 255}, {240, 240, 240}}, 16);
    const int dark = dark_pixels(f, b);
    std::ostringstream s;
    s << "light " << light.share * 100 << " % and " << dark << " dark pixels in the sky area";
    return Seen{light.share >= 0.6 && dark >= 150, s.str()};
  };
}

// The caption bar's colour over at least `share` of the area.
Check caption_bar(const Area& a, double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = colour_share(f, a.in(f), {{0, 64, 128}}, 12, 0);
    std::ostringstream s;
    s << "the caption colour over " << m.share * 100 << " % of the box";
    return Seen{m.share >= share, s.str()};
  };
}

// No light face over more than `share` of the area: no dialog there.
Check no_light_face(const Area& a, double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = colour_share(f, a.in(f), {{255, 255, 255}, {240, 240, 240}, {245, 255, 250}}, 12, 0);
    std::ostringstream s;
    s << "a light face over " << m.share * 100 << " % of the box";
    return Seen{m.share <= share, s.str()};
  };
}

// The zoom box in the top right corner shows its value whole: in the box's
// rows its white text has the box's colour left and right of it.
Check zoom_box_whole() {
  return [=](const Frame& f, const Frame&) {
    const Rgb box{0, 85, 85}, white{255, 255, 255};
    auto is = [&](int x, int y, const Rgb& c) {
      return colour_share(f, {x, y, x + 1, y + 1}, {c}, 10, 0).share > 0;
    };
    const int rows = f.height / 30;  // the box's plain height (11 of 320)
    int b0 = f.width, b1 = -1, w0 = f.width, w1 = -1;
    for (int x = f.width / 2; x < f.width; ++x)
      for (int y = 0; y < rows; ++y)
        if (is(x, y, box)) b0 = std::min(b0, x), b1 = std::max(b1, x);
    for (int x = b0; x <= b1; ++x)
      for (int y = 0; y < rows; ++y)
        if (is(x, y, white)) w0 = std::min(w0, x), w1 = std::max(w1, x);
    std::ostringstream s;
    s << "zoom box columns " << b0 << "-" << b1 << ", its text " << w0 << "-" << w1;
    return Seen{b1 > b0 && w1 >= w0 && w0 > b0 && w1 < b1, s.str()};
  };
}

// A dark grid over the map: dark pixels on more than `least` and less than
// `most` of the map area (a flat black view has them everywhere).
Check grid(double least, double most) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    const double share = static_cast<double>(dark_pixels(f, b)) / ((b.x1 - b.x0) * (b.y1 - b.y0));
    return Seen{share > least && share < most, "dark pixels over " + std::to_string(share * 100) + " % of the map area"};
  };
}

// The whole demo map inside the map area: its bands (at least `distinct` of
// them) end short of every edge of the area.
Check whole_demo_map(int distinct) {
  return [=](const Frame& f, const Frame&) {
    const Box area = kMap.in(f);
    Box span{area.x1, area.y1, area.x0, area.y0};
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x)
        if (colour_share(f, {x, y, x + 1, y + 1}, demo_bands()).share > 0)
          span = {std::min(span.x0, x), std::min(span.y0, y), std::max(span.x1, x + 1), std::max(span.y1, y + 1)};
    const int bands = colour_share(f, area, demo_bands(), 8, 0.001).distinct;
    const bool inside =
        span.x0 > area.x0 + 1 && span.y0 > area.y0 + 1 && span.x1 < area.x1 - 1 && span.y1 < area.y1 - 1;
    std::ostringstream s;
    s << bands << " bands spanning " << span.x0 << "," << span.y0 << " - " << span.x1 << "," << span.y1
      << " in the map area " << area.x0 << "," << area.y0 << " - " << area.x1 << "," << area.y1;
    return Seen{inside && bands >= distinct, s.str()};
  };
}

// The recorded track's colour, which the moving object's arrow also has.
bool track_red(const Frame& f, int x, int y) {
  const Rgb& p = f.at(x, y);
  return p.r >= 245 && p.g <= 10 && p.b <= 10;
}
bool dark(const Frame& f, int x, int y) {
  const Rgb& p = f.at(x, y);
  return p.r < 80 && p.g < 80 && p.b < 80;
}

// The demo map shown in a turned view: its bands over at least `share` of
// the map area, and its grid no longer along the rows (no row of the upper
// part of the map area, above the scale bar, is dark over a third of its
// width, as a grid line of a view with north up is).
Check turned_demo_map(double share) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    const ColourMeasure m = demo_measure(f, b);
    int fila_oscura = 0;
    for (int y = b.y0; y < b.y0 + (b.y1 - b.y0) * 7 / 10; ++y)
      fila_oscura = std::max(fila_oscura, dark_pixels(f, {b.x0, y, b.x1, y + 1}));
    const bool turned = fila_oscura * 3 < b.x1 - b.x0;
    std::ostringstream s;
    s << "demo bands over " << m.share * 100 << " % of the map area, darkest row " << fila_oscura << " of "
      << b.x1 - b.x0 << " pixels";
    return Seen{m.share >= share && turned, s.str()};
  };
}

// The track colour of opened files (blue).
const Rgb kTrack{0, 0, 255};
// The label box of waypoints from OziExplorer files (their yellow).
const Rgb kLabel{255, 255, 0};

// The track's pixels span at least `share` of the map area's width or
// height: drawn across the view, not a dot.
Check track_across(double share) {
  return [=](const Frame& f, const Frame&) {
    const Box area = kMap.in(f);
    Box span{area.x1, area.y1, area.x0, area.y0};
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x)
        if (colour_share(f, {x, y, x + 1, y + 1}, {kTrack}).share > 0) {
          ++n;
          span = {std::min(span.x0, x), std::min(span.y0, y), std::max(span.x1, x + 1), std::max(span.y1, y + 1)};
        }
    const double w = n ? static_cast<double>(span.x1 - span.x0) / (area.x1 - area.x0) : 0;
    const double h = n ? static_cast<double>(span.y1 - span.y0) / (area.y1 - area.y0) : 0;
    std::ostringstream s;
    s << n << " track pixels, spanning " << w * 100 << " % of the width and " << h * 100 << " % of the height";
    return Seen{std::max(w, h) >= share, s.str()};
  };
}

// The moving object's arrow is drawn (at least `least` pixels of its red)
// without a dark box around it: few dark pixels next to its red ones.
Check arrow_without_box(int least) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    int rojos = 0, junto = 0;
    for (int y = b.y0 + 1; y < b.y1 - 1; ++y)
      for (int x = b.x0 + 1; x < b.x1 - 1; ++x) {
        if (track_red(f, x, y)) {
          ++rojos;
        } else if (dark(f, x, y)) {
          bool vecino = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) vecino = vecino || track_red(f, x + dx, y + dy);
          junto += vecino;
        }
      }
    return Seen{rojos >= least && junto * 4 < rojos,
                std::to_string(rojos) + " red pixels, " + std::to_string(junto) + " dark pixels next to them"};
  };
}

// While the replay runs for `seconds` from the first frame that shows the
// arrow (at least `least` pixels of its red), no column of the map area
// holds a run of the track's red longer than 15 % of the area's height: the
// arrow and the newest part of the track are short, a line running off to
// the south from the arrow is not.
Check no_stray_line(int least, double seconds) {
  using Reloj = std::chrono::steady_clock;
  auto desde = std::make_shared<Reloj::time_point>();
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    int rojos = 0, tramo = 0;
    for (int x = b.x0; x < b.x1; ++x)
      for (int y = b.y0, seguidos = 0; y < b.y1; ++y) {
        seguidos = track_red(f, x, y) ? seguidos + 1 : 0;
        rojos += seguidos > 0;
        tramo = std::max(tramo, seguidos);
      }
    const bool largo = tramo * 100 > (b.y1 - b.y0) * 15;
    std::ostringstream s;
    s << rojos << " red pixels, the longest run down a column " << tramo << " pixels";
    if (largo) return Seen{false, "a stray line: " + s.str()};
    if (rojos < least) {
      *desde = Reloj::time_point();
      return Seen{false, s.str()};
    }
    if (*desde == Reloj::time_point()) *desde = Reloj::now();
    if (Reloj::now() - *desde >= std::chrono::duration<double>(seconds)) return Seen{true, s.str()};
    return Seen{false, "still watching: " + s.str()};
  };
}

// The symbols drawn as a plain cross (the symbol without a picture) over
// the map area, by their centres: a pixel whose arms of two pixels share
// its colour while its diagonals are mostly the map area's background.
std::vector<std::pair<int, int>> cross_centres(const Frame& f) {
  const Box area = kMap.in(f);
  std::map<std::tuple<int, int, int>, int> colours;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) ++colours[{f.at(x, y).r, f.at(x, y).g, f.at(x, y).b}];
  const auto top = std::max_element(colours.begin(), colours.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
  const Rgb back{static_cast<uint8_t>(std::get<0>(top->first)), static_cast<uint8_t>(std::get<1>(top->first)),
                 static_cast<uint8_t>(std::get<2>(top->first))};
  std::vector<std::pair<int, int>> centres;
  for (int y = area.y0 + 2; y < area.y1 - 2; ++y)
    for (int x = area.x0 + 2; x < area.x1 - 2; ++x) {
      const Rgb& c = f.at(x, y);
      if (c == back) continue;
      bool arms = true;
      int diagonals = 0;
      for (int d : {-2, -1, 1, 2}) {
        arms = arms && f.at(x + d, y) == c && f.at(x, y + d) == c;
        diagonals += (f.at(x + d, y + d) == back) + (f.at(x + d, y - d) == back);
      }
      // A line drawn over it may cover a diagonal or two.
      if (arms && diagonals >= 6) centres.emplace_back(x, y);
    }
  return centres;
}

// At least `count` such crosses.
Check crosses(int count) {
  return [=](const Frame& f, const Frame&) {
    const int n = static_cast<int>(cross_centres(f).size());
    return Seen{n >= count, std::to_string(n) + " crosses"};
  };
}

// At least `count` dark text pixels inside label boxes of the colour.
Check names_on(const Rgb& box, int count) {
  return [=](const Frame& f, const Frame&) {
    const Box area = kMap.in(f);
    int n = 0;
    for (int y = area.y0 + 1; y < area.y1 - 1; ++y)
      for (int x = area.x0 + 1; x < area.x1 - 1; ++x)
        if (dark_pixels(f, {x, y, x + 1, y + 1}) &&
            colour_share(f, {x - 1, y - 1, x + 2, y + 2}, {box}).share > 0)
          ++n;
    return Seen{n >= count, std::to_string(n) + " dark pixels in label boxes"};
  };
}

// A relief picture over at least `share` of the map area: pixels with the
// warm channels of the altitude colours. A grid's raw samples taken as
// RGB565 colours have no red at all below 2048 m (blue-green noise).
Check relief(double share) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMap.in(f);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        const Rgb& c = f.at(x, y);
        // Neither white nor grey: a colour with red in it.
        n += c.r >= 64 && (c.r != c.g || c.g != c.b) && !(c.r > 240 && c.g > 240 && c.b > 240);
      }
    const double s = static_cast<double>(n) / ((b.x1 - b.x0) * (b.y1 - b.y0));
    return Seen{s >= share, "altitude colours over " + std::to_string(s * 100) + " % of the map area"};
  };
}

// The map area changed against the start-up frame across at least `share`
// of its width and of its height (the view moved or zoomed).
Check map_changed(double share) {
  return [=](const Frame& f, const Frame& start) {
    const Box area = kMap.in(f);
    int n = 0;
    const Box c = changed_span(start, f, area, &n);
    const double w = static_cast<double>(std::max(0, c.x1 - c.x0)) / (area.x1 - area.x0);
    const double h = static_cast<double>(std::max(0, c.y1 - c.y0)) / (area.y1 - area.y0);
    std::ostringstream s;
    s << n << " changed pixels over " << w * 100 << " % of the width and " << h * 100 << " % of the height";
    return Seen{n > 0 && w >= share && h >= share, s.str()};
  };
}

// The map at a screen point shows what it showed at start-up: the start
// frame's pixels in a small box there are mostly still there (a zoom about
// the point keeps it in place; one about the centre moves it away).
Check kept_at(int x, int y, double share) {
  return [=](const Frame& f, const Frame& start) {
    const int r = 3;
    int same = 0, all = 0;
    for (int yy = y - r; yy <= y + r; ++yy)
      for (int xx = x - r; xx <= x + r; ++xx, ++all) same += f.at(xx, yy) == start.at(xx, yy);
    std::ostringstream s;
    s << same << " of " << all << " pixels at " << x << "," << y << " as at start-up";
    return Seen{same >= share * all, s.str()};
  };
}

// White text on a box of the colour inside the area: at least `count` white
// pixels next to the box's colour.
Check boxed_text(const Area& a, const Rgb& box, int count) {
  return [=](const Frame& f, const Frame&) {
    const Box b = a.in(f);
    int n = 0;
    for (int y = b.y0 + 1; y < b.y1 - 1; ++y)
      for (int x = b.x0 + 1; x < b.x1 - 1; ++x)
        n += colour_share(f, {x, y, x + 1, y + 1}, {{255, 255, 255}}, 10, 0).share > 0 &&
             colour_share(f, {x - 1, y - 1, x + 2, y + 2}, {box}, 10, 0).share > 0;
    return Seen{n >= count, std::to_string(n) + " white pixels on the box's colour"};
  };
}

// The map-name label at the top keeps the width it had at start-up (the
// zoom box beside it covers none of it).
Check map_name_whole() {
  return [=](const Frame& f, const Frame& start) {
    const Rgb label{255, 255, 140};
    auto span = [&](const Frame& g) {
      int x0 = g.width, x1 = -1;
      for (int y = 0; y < g.height / 20; ++y)
        for (int x = 0; x < g.width; ++x)
          if (colour_share(g, {x, y, x + 1, y + 1}, {label}, 10, 0).share > 0) x0 = std::min(x0, x), x1 = std::max(x1, x);
      return x1 - x0 + 1;
    };
    const int now = span(f), before = span(start);
    std::ostringstream s;
    s << "the map name's label " << now << " pixels wide, " << before << " at start-up";
    return Seen{before > 10 && now >= before - 1, s.str()};
  };
}

// A pixel of the demo map's grid: dark (every channel below 140), or a band
// colour darkened by 8 to 40 % (where a filtered picture mixes the thin
// black line into the band).
bool grid_pixel(const Rgb& p) {
  if (p.r < 140 && p.g < 140 && p.b < 140) return true;
  for (const Rgb& c : demo_bands()) {
    const double k = double(p.r * c.r + p.g * c.g + p.b * c.b) / double(c.r * c.r + c.g * c.g + c.b * c.b);
    if (k >= 0.6 && k <= 0.92 && std::abs(p.r - k * c.r) <= 10 && std::abs(p.g - k * c.g) <= 10 &&
        std::abs(p.b - k * c.b) <= 10)
      return true;
  }
  return false;
}

// The map area between its labels and its scale bar.
const Area kMapMiddle{0, 0.08, 1, 0.5};

// The demo map's vertical grid lines north up, all of them: columns of the
// area that are grid pixels over most of their height, grouped into lines;
// at least three lines, evenly spaced (the widest gap at most 1.4 times the
// narrowest). A picture sampled at its nearest pixels drops some of them.
Check grid_regular() {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMapMiddle.in(f);
    std::vector<double> centres;
    for (int x = b.x0, start = -1; x <= b.x1; ++x) {
      int n = 0;
      for (int y = b.y0; x < b.x1 && y < b.y1; ++y) n += grid_pixel(f.at(x, y));
      const bool line = x < b.x1 && n * 10 >= (b.y1 - b.y0) * 6;
      if (line && start < 0) start = x;
      if (!line && start >= 0) centres.push_back((start + x - 1) / 2.0), start = -1;
    }
    double least = 1e9, most = 0;
    for (size_t i = 1; i < centres.size(); ++i)
      least = std::min(least, centres[i] - centres[i - 1]), most = std::max(most, centres[i] - centres[i - 1]);
    std::ostringstream s;
    s << centres.size() << " vertical grid lines, gaps " << (centres.size() > 1 ? least : 0) << " to " << most;
    return Seen{centres.size() >= 3 && most <= 1.4 * least, s.str()};
  };
}

// The map's thin grid lines drawn whole: of the grid's pixels in the map
// area between its labels and its scale bar, at least `share` lie in
// 8-connected runs of 30 pixels and more, as lines do; a line broken into
// scattered short pieces fails. At least `least` grid pixels.
Check grid_whole(double share, int least) {
  return [=](const Frame& f, const Frame&) {
    const Box b = kMapMiddle.in(f);
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    std::vector<int> mark(static_cast<size_t>(w) * h, 0);  // 1 grid, 2 counted
    auto at = [&](int x, int y) -> int& { return mark[static_cast<size_t>(y) * w + x]; };
    int dark_count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (grid_pixel(f.at(b.x0 + x, b.y0 + y))) at(x, y) = 1, ++dark_count;
      }
    int in_lines = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (at(x, y) != 1) continue;
        int size = 0;
        stack.assign(1, {x, y});
        at(x, y) = 2;
        while (!stack.empty()) {
          const auto [cx, cy] = stack.back();
          stack.pop_back();
          ++size;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = cx + dx, ny = cy + dy;
              if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) == 1) at(nx, ny) = 2, stack.push_back({nx, ny});
            }
        }
        if (size >= 30) in_lines += size;
      }
    const double whole = dark_count ? static_cast<double>(in_lines) / dark_count : 0;
    std::ostringstream s;
    s << dark_count << " grid pixels, " << whole * 100 << " % of them in runs of 30 and more";
    return Seen{dark_count >= least && whole >= share, s.str()};
  };
}

// The status' signal cells end above its buttons: the lowest row holding
// the cells' colour lies above the first row of the lower part of the
// screen that is dark over most of its width (the buttons' frames).
Check cells_above_buttons(const Rgb& cell) {
  return [=](const Frame& f, const Frame&) {
    int lowest = -1, frame_row = f.height;
    for (int y = f.height / 2; y < f.height * 93 / 100; ++y) {
      if (colour_share(f, {0, y, f.width, y + 1}, {cell}, 10, 0).share > 0) lowest = y;
      if (frame_row == f.height && dark_pixels(f, {0, y, f.width, y + 1}) * 10 > f.width * 6) frame_row = y;
    }
    std::ostringstream s;
    s << "cells down to row " << lowest << ", the buttons' frame from row " << frame_row;
    return Seen{lowest > 0 && lowest < frame_row, s.str()};
  };
}

// A colour over at most `share` of the area.
Check little_of(const Area& a, const Rgb& colour, double share) {
  return [=](const Frame& f, const Frame&) {
    const ColourMeasure m = colour_share(f, a.in(f), {colour}, 10, 0);
    std::ostringstream s;
    s << "the colour over " << m.share * 100 << " % of the box";
    return Seen{m.share <= share, s.str()};
  };
}

// A box looks as it did at start-up: the share of its pixels that are the
// same as in the start frame.
Check as_at_start(const Area& a, double share) {
  return [=](const Frame& f, const Frame& start) {
    const Box b = a.in(f);
    int same = 0, all = 0;
    for (int y = b.y0; y < b.y1 && y < start.height; ++y)
      for (int x = b.x0; x < b.x1 && x < start.width; ++x, ++all)
        if (f.pixels[static_cast<size_t>(y * f.width + x)] == start.pixels[static_cast<size_t>(y * start.width + x)])
          ++same;
    const double part = all ? static_cast<double>(same) / all : 0;
    std::ostringstream s;
    s << part * 100 << " % of the box as at start";
    return Seen{all > 0 && part >= share, s.str()};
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
      // Start-up on the demo: the view shows several of the map's bands and
      // its grid, not one flat colour.
      {"StartUpShowsTheDemoMap", Session::Screen::headless, {"demo.cjt"}, {}, {demo_map(0.5, 4), grid(0.003, 0.3)}},
      // Zooming out a few steps brings the whole map into view.
      {"ZoomingOutShowsTheWholeMap", Session::Screen::headless, {"demo.cjt"}, {"5* api I|102"}, {whole_demo_map(6)}},
      // After zooming in, showing the whole document brings the whole map back.
      {"WholeDocumentAfterZoomingIn", Session::Screen::headless, {"demo.cjt"}, {"6* api I|101", "api I|106"},
       {whole_demo_map(6)}},
      // Files written by other programs, opened with no map loaded: the view
      // is fitted to them, the track is drawn across it, the waypoints with
      // their symbols and names.
      {"OpenedGpxIsDrawnAcrossTheView", Session::Screen::headless, {}, {"api D|@walk.gpx"},
       {track_across(0.6), crosses(1)}},
      {"OpenedIgcIsDrawnAcrossTheView", Session::Screen::headless, {}, {"api D|@flight.igc"},
       {track_across(0.6)}},
      // The program's own track text under its second extension opens as a track.
      {"OpenedPleTrackIsDrawnAcrossTheView", Session::Screen::headless, {}, {"api D|@walk.ple"},
       {track_across(0.6)}},
      {"OpenedOziWaypointsShowSymbolsAndNames", Session::Screen::headless, {},
       {"api D|@points.wpt", "api I|102"}, {crosses(3), names_on(kLabel, 90)}},
      // An elevation grid (header, samples and a well-known-text .prj as
      // GDAL writes them) opened as a map shows its relief picture.
      {"OpenedDemShowsItsRelief", Session::Screen::headless, {}, {"api D|@relief.hdr"}, {relief(0.2)}},
      // The same with files of the shared fixtures (skipped without them):
      // a real flight, and OziExplorer waypoints shown by name.
      {"OpenedSharedIgcIsDrawnAcrossTheView", Session::Screen::headless, {}, {"api D|@gpsbabel/92GV66G1.igc"},
       {track_across(0.6)}},
      {"OpenedSharedOziWaypointsShowTheirNames", Session::Screen::headless, {}, {"api D|@gpsbabel/ozi.wpt"},
       {names_on(kLabel, 150)}},
      // The same through the file dialog: the kind, up from the tracks folder
      // it opens in, the file, OK.
      {"FileChosenInTheDialogIsDrawnAcrossTheView", Session::Screen::headless, {},
       {"@/walk.gpx", "api I|554", "choose Tracks", "press ^", "choose walk.gpx", "press OK"},
       {track_across(0.6)}},
      // A file given by its absolute path on the command line is opened.
      {"AbsolutePathOnTheCommandLineIsOpened", Session::Screen::headless, {"@walk.gpx"}, {}, {track_across(0.6)}},
      // The same, and through the interface, at a path of over 300 characters.
      {"LongPathOnTheCommandLineIsOpened", Session::Screen::headless, {"@long/walk.gpx"}, {}, {track_across(0.6)}},
      {"LongPathThroughTheInterfaceIsOpened", Session::Screen::headless, {}, {"api D|@long/walk.gpx"},
       {track_across(0.6)}},
      // A course-up replay of the demo (221 turns course up on): the turned
      // view shows the map's bands over most of the map area.
      {"CourseUpReplayShowsTheMap", Session::Screen::headless, {"demo.cjt"}, {"api I|221", "api I|706"},
       {turned_demo_map(0.5)}},
      // The demo map's 1-pixel grid stays whole when the map is turned (the
      // course-up replay) or drawn shrunk north up (two steps in from the
      // whole map).
      {"TurnedMapKeepsItsGridWhole", Session::Screen::headless, {"demo.cjt"}, {"api I|221", "api I|706"},
       {turned_demo_map(0.5), grid_whole(0.9, 100)}},
      {"ShrunkMapKeepsItsGridWhole", Session::Screen::headless, {"demo.cjt"}, {"2* key 107"},
       {grid_regular()}},
      // During the replay the arrow is drawn without a black box around it.
      {"ReplayArrowHasNoBox", Session::Screen::headless, {"demo.cjt"}, {"api I|706"}, {arrow_without_box(80)}},
      // During twelve seconds of the replay no line of the track's colour
      // runs off to the south from the arrow.
      {"ReplayTrackHasNoStrayLine", Session::Screen::headless, {"demo.cjt"}, {"api I|706"}, {no_stray_line(100, 12)}},
      // The same in the real window, under Xvfb with the SDL presenter.
      {"StartUpInTheWindow", Session::Screen::xvfb, {"demo.cjt"}, {}, {dark_text(kMenuBar, 60), demo_map(0.5, 4)}},
      // GPS > "GPS status" (the last item of the GPS menu, just above the
      // bar) opens the satellite dialog.
      // With no satellites the status' twelve signal cells are drawn empty:
      // little of the cells' purple below the sky view (a filled cell looks
      // like a full bar); both rows of cells end above the buttons.
      {"GpsStatusWithoutSatellitesShowsEmptyCells", Session::Screen::headless, {"demo.cjt"},
       {"tap 80 307", "tap 100 284", "top GPS status"},
       {sky_view(), little_of(Area{0, 0.5, 1, 0.93}, {199, 158, 243}, 0.1), cells_above_buttons({199, 158, 243})}},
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
      // The question on closing while the replay runs shows its text
      // between the caption and the buttons.
      {"QuestionBoxShowsItsText", Session::Screen::headless, {"demo.cjt"}, {"api I|706", "api I|503"},
       {light_face(kBoxText, 0.6), dark_text(kBoxText, 150)}},
      // Escape in a row's tap-and-hold menu closes the menu and runs
      // nothing; the list under it still answers its Cancel button and
      // goes (the headless screen is 240 x 320: the row, then Cancel).
      {"EscapeInARowMenuKeepsTheListWorking", Session::Screen::headless, {"demo.cjt"},
       {"api I|702", "down 30 45", "up 30 45", "key 27", "tap 176 277"}, {no_light_face(kRightHalf, 0.2)}},
      // The desktop keys and the wheel on the map: '+' (VK_ADD) and PgUp
      // zoom, an arrow moves the view a step, the wheel zooms about the
      // pointer (the map under it stays, while the rest moves).
      {"PlusKeyZoomsTheMap", Session::Screen::headless, {"demo.cjt"}, {"key 107"}, {map_changed(0.6)}},
      {"PageDownZoomsTheMapOut", Session::Screen::headless, {"demo.cjt"}, {"key 34"}, {map_changed(0.6)}},
      {"ArrowKeyMovesTheMap", Session::Screen::headless, {"demo.cjt"}, {"key 39"}, {map_changed(0.6)}},
      {"WheelZoomsAboutThePointer", Session::Screen::headless, {"demo.cjt"}, {"wheel 50 60 1"},
       {map_changed(0.5), kept_at(50, 60, 0.6)}},
      // Zoomed in to a six-digit value, the zoom box and the map name's
      // label sit side by side, both whole.
      {"SixDigitZoomLeavesTheMapNameWhole", Session::Screen::headless, {"demo.cjt"}, {"30* key 109"},
       {map_name_whole(), zoom_box_whole()}},
      // Full screen (command 128) tells at the bottom of the view how to
      // leave it (the zoom box's colour behind white text there), and
      // Escape leaves it: the menu bar's texts are back.
      {"FullScreenTellsHowToLeaveIt", Session::Screen::headless, {"demo.cjt"}, {"api I|128"},
       {boxed_text(Area{0.2, 0.85, 0.8, 1}, {0, 85, 85}, 20)}},
      {"EscapeLeavesFullScreen", Session::Screen::headless, {"demo.cjt"}, {"api I|128", "key 27"},
       {dark_text(kMenuBar, 60)}},
      // The status-field chooser (command 230) on the small screen keeps
      // its OK and Cancel whole above the menu bar, which stays as it was.
      {"StatusFieldChooserButtonsClearOfTheMenuBar", Session::Screen::headless, {"demo.cjt"},
       {"api I|230", "top Flight statistics"},
       {as_at_start(kMenuBar, 0.98), dark_text(Area{0.05, 0.85, 0.95, 0.93}, 40)}},
      // Escape is Cancel in the file chooser (Open track, command 701).
      {"EscapeCancelsTheFileChooser", Session::Screen::headless, {"demo.cjt"},
       {"api I|701", "top Open track", "key 27", "top LurmaPocket"}, {demo_map(0.5, 4)}},
      // File > Options opens the options sheet; after the tab row was
      // scrolled by its right arrow and a tab tapped, its caption bar, its
      // page and its OK and Cancel are all there (240 x 320: the menu opens
      // above the bar, Options second from its bottom; the tab row above OK
      // and Cancel, its arrows at its right end).
      {"OptionsFromTheFileMenuKeepTheirFrameOnAnotherTab", Session::Screen::headless, {"demo.cjt"},
       {"tap 14 310", "tap 60 267", "tap 234 281", "tap 234 281", "tap 40 281"},
       {caption_bar(kCaption, 0.8), light_face(kPage, 0.8), dark_text(kSheetButtons, 60)}},
      // Zoomed out to a value of five characters (over 1000 %), the zoom
      // box shows it whole.
      {"ZoomBoxShowsLongValuesWhole", Session::Screen::headless, {"demo.cjt"}, {"8* api I|102"}, {zoom_box_whole()}},
      // GPS > download tracks (command 1001) from the demo's receiver: the
      // transfer window comes up over the view with its texts.
      {"DownloadingTracksShowsTheTransferWindow", Session::Screen::headless, {"demo.cjt"},
       {"api I|1001", "top GPS transfer"}, {dark_text(Area{0.05, 0.2, 0.95, 0.6}, 60)}},
      // A GPX of another program with two routes, opened and untouched:
      // File > Close all closes it without a question.
      {"ClosingAllAfterOpeningAGpxAsksNothing", Session::Screen::headless, {},
       {"api D|@two_routes.gpx", "api I|503", "top LurmaPocket"}, {}},
      // The track list in the VGA window fills it as it filled the small
      // screen: its face reaches the right half, its column titles too.
      {"TrackListFillsTheWindow", Session::Screen::xvfb, {"demo.cjt"}, {"api I|702"},
       {light_face(kRightHalf, 0.8), dark_text(kRightTop, 40)}},
      // An OziExplorer map (tools/make-journey-map: four bands over the
      // demo map's area) opens and draws every way a file opens, alone and
      // over the demo: named on the command line, through the interface,
      // chosen in File > Open map under its first filter (up from the maps
      // folder it opens in to the run folder; a tap between two presses of
      // the same button).
      {"OziMapOnTheCommandLineIsDrawn", Session::Screen::headless, {"@bands.map"}, {}, {ozi_bands(0.4)}},
      {"OziMapAfterTheDemoOnTheCommandLineIsDrawn", Session::Screen::headless, {"demo.cjt", "@bands.map"}, {},
       {ozi_bands(0.4)}},
      {"OziMapOpenedThroughTheInterfaceIsDrawn", Session::Screen::headless, {}, {"api D|@bands.map"},
       {ozi_bands(0.4)}},
      {"OziMapOpenedOverTheDemoIsDrawn", Session::Screen::headless, {"demo.cjt"}, {"api D|@bands.map"},
       {ozi_bands(0.4)}},
      {"OziMapChosenInTheOpenMapDialogIsDrawn", Session::Screen::headless, {"demo.cjt"},
       {"@/bands.map", "api I|301", "top Open map", "press ^", "tap 120 150", "press ^", "tap 120 150", "press ^", "choose bands.map", "press OK"}, {ozi_bands(0.4)}},
      // View > "Blend top map" (command 335, the menu's last item, just
      // above the bar) draws the top map half transparent over the demo
      // map; a second 335 makes it opaque again.
      {"BlendingTheTopMapShowsTheMapBelow", Session::Screen::headless, {"demo.cjt"},
       {"api D|@bands.map", "tap 47 307", "tap 70 284"}, {blended_over_demo(0.05)}},
      {"BlendingTwiceMakesTheTopMapOpaque", Session::Screen::headless, {"demo.cjt"},
       {"api D|@bands.map", "2* api I|335"}, {ozi_bands(0.4)}},
      // The demo track's graph (command 755, "Track graph" in the menu of
      // a tap and hold on the track) shows its altitude curve with axes and
      // labels on the dialog's face, under the graph's caption.
      {"TrackGraphShowsTheAltitude", Session::Screen::headless, {"demo.cjt"},
       {"down 100 91", "up 100 91", "tap 140 181", "top Track graph"},
       {graph_on_light_face(Area{0.02, 0.08, 0.98, 0.98}, 0.8, 400)}},
  };
  return table;
}

void PrintTo(const Journey& j, std::ostream* out) { *out << j.name; }

class Journeys : public ::testing::TestWithParam<Journey> {};

// Words "@NAME" of the command line and steps name fixtures: a copy of
// tests/data/journeys/NAME (or, for "@gpsbabel/NAME", of the shared
// fixtures' file) is placed in the run folder and the word becomes its path;
// "@/NAME" places it the same way and stands for the bare name; "@long/NAME"
// places it in a folder of a path over 300 characters. An elevation
// grid's header brings the files of its name beside it (samples,
// projection), an OziExplorer map its picture. False with the missing file.
bool place_fixtures(Session& s, std::string& text, std::string& missing) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const bool bare = text.compare(at, 2, "@/") == 0;
    const bool deep = text.compare(at, 6, "@long/") == 0;
    const size_t skip = bare ? 2 : deep ? 6 : 1;
    const std::string name = text.substr(at + skip, end - at - skip);
    const fs::path source = name.rfind("gpsbabel/", 0) == 0 ? fs::path(LURMA_SHARED_FIXTURES) / name
                                                           : fs::path(LURMA_TEST_DATA) / "journeys" / name;
    if (!fs::exists(source)) {
      missing = source.string();
      return false;
    }
    fs::path folder;
    while (deep && (s.run() / folder).string().size() < 320) folder /= std::string(40, 'l');
    const fs::path placed = s.place(source, folder);
    text.replace(at, end - at, bare ? placed.filename().string() : placed.string());
    if (source.extension() == ".hdr" || source.extension() == ".map")
      for (const char* beside : {".bil", ".prj", ".blw", ".bmp"})
        if (fs::path b = fs::path(source).replace_extension(beside); fs::exists(b)) s.place(b);
  }
  return true;
}

TEST_P(Journeys, Run) {
  const Journey& j = GetParam();
  if (j.screen == Session::Screen::xvfb && !fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  Session s(j.name, j.screen);
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  std::vector<std::string> arguments = j.arguments, steps = j.steps;
  std::string missing;
  for (std::string& text : arguments)
    if (!place_fixtures(s, text, missing)) GTEST_SKIP() << "no " << missing;
  for (std::string& text : steps)
    if (!place_fixtures(s, text, missing)) GTEST_SKIP() << "no " << missing;
  ASSERT_TRUE(s.start(arguments, why)) << why;
  Frame start;
  ASSERT_TRUE(s.shot(start, "start"));
  for (size_t k = 0; k < steps.size(); ++k) {
    // A step that is only "@NAME" places the fixture and does nothing more.
    if (j.steps[k][0] == '@') continue;
    std::string step = steps[k];
    // "{run}" stands for the run folder (the program's folder).
    for (size_t at; (at = step.find("{run}")) != std::string::npos;) step.replace(at, 5, s.run().string());
    // "N* step" runs the step N times.
    int times = 1;
    if (const size_t star = step.find("* "); star != std::string::npos && star > 0 && isdigit(step[0])) {
      times = std::stoi(step.substr(0, star));
      step = step.substr(star + 2);
    }
    for (int i = 0; i < times; ++i) {
      if (step.rfind("api ", 0) == 0) {
        ASSERT_FALSE(s.api(step.substr(4)).empty()) << step << " was not answered\n" << s.log();
      } else if (step.rfind("top ", 0) == 0) {
        // "top CAPTION": waits until the top-most window is the one so titled.
        const std::string want = "ok " + step.substr(4);
        std::string top;
        for (int t = 0; t < 400 && (top = s.control("top")) != want; ++t)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(top, want) << step;
      } else {
        ASSERT_EQ(s.control(step), "ok") << step;
      }
    }
  }
  for (size_t i = 0; i < j.see.size(); ++i) {
    Frame f;
    Seen seen{false, ""};
    s.wait_for(
        [&](const Frame& frame) {
          seen = j.see[i](frame, start);
          return seen.holds;
        },
        f, "see-" + std::to_string(i));
    EXPECT_TRUE(seen.holds) << "check " << i << ": " << seen.measured << " (frame "
                            << s.run() / ("see-" + std::to_string(i)) << ".png)";
    RecordProperty("check" + std::to_string(i), seen.measured);
  }
  if (j.screen == Session::Screen::xvfb) {
    // What the real window showed is the frame the checks saw, once the
    // presenter has caught up with the screen (it presents at its own pace).
    Frame shown, now;
    bool presented = false;
    int differ = -1;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
      ASSERT_TRUE(s.shot(now, "window"));
      if (!s.window_frame(shown)) continue;
      presented = true;
      if (shown.width != now.width || shown.height != now.height) continue;
      changed_span(shown, now, {0, 0, now.width, now.height}, &differ);
      if (differ == 0) break;
    }
    ASSERT_TRUE(presented) << "the SDL window presented no frame\n" << s.log();
    ASSERT_EQ(shown.width, now.width);
    ASSERT_EQ(shown.height, now.height);
    EXPECT_EQ(differ, 0);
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

// The rows of the list views of the top window (the answer of a "choose"
// of no row, which names them all) that begin with the text.
int rows_beginning(Session& s, const std::string& text) {
  const std::string all = s.control("choose \x01");
  int n = 0;
  for (size_t at = all.find(" [" + text); at != std::string::npos; at = all.find(" [" + text, at + 1)) ++n;
  return n;
}

// The same OziExplorer map opened again, by another spelling of its path,
// keeps one entry in the map list.
TEST(OziMap, OpenedAgainKeepsOneEntry) {
  Session s("OziMapOpenedAgain");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path map = s.place(fs::path(LURMA_TEST_DATA) / "journeys" / "bands.map");
  s.place(fs::path(LURMA_TEST_DATA) / "journeys" / "bands.bmp");
  ASSERT_TRUE(s.start({map.filename().string()}, why)) << why;
  ASSERT_FALSE(s.api("D|" + map.string()).empty());
  ASSERT_FALSE(s.api("D|" + (map.parent_path() / "." / map.filename()).string()).empty());
  ASSERT_FALSE(s.api("I|303").empty());
  for (int t = 0; t < 400 && rows_beginning(s, "bands") == 0; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(rows_beginning(s, "bands"), 1) << s.control("choose \x01");
}

// ? > Help opens the program's help page in the user's browser: xdg-open
// (here a stand-in first in PATH that notes its arguments) gets the page's
// path as its one argument, and the page tells the menus, keys, files and
// interface.
TEST(Help, TheHelpPageOpensInTheBrowser) {
  Session s("HelpOpens");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path bin = s.run() / "bin", noted = s.run() / "xdg-open-arguments";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << noted.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  s.add_environment("PATH=" + bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_FALSE(s.api("I|1505").empty());
  for (int t = 0; t < 200 && !fs::exists(noted); ++t) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(s.control("top"), "ok LurmaPocket") << "a box came up instead";
  std::ifstream in(noted);
  std::vector<std::string> arguments;
  for (std::string l; std::getline(in, l);) arguments.push_back(l);
  ASSERT_EQ(arguments.size(), 1u) << s.log();
  const fs::path page = arguments[0];
  EXPECT_EQ(page.parent_path(), s.run() / "help");
  std::ifstream texto(page);
  const std::string html(std::istreambuf_iterator<char>(texto), {});
  for (const char* part : {"<h2>The menus</h2>", "<h2>The keys</h2>", "<h2>The files it reads</h2>", "<h2>The interface</h2>"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
}

// ---- faults a user meets while recording

std::string answer(Session& s, const std::string& request, int timeout_ms = 5000) {
  std::string a = s.api(request, timeout_ms);
  while (!a.empty() && (a.back() == '\n' || a.back() == '\r')) a.pop_back();
  return a;
}

std::string program_log(const Session& s) {
  std::ifstream in(s.run() / "lurmagps_log.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits (at most `ms`) until the program's own log holds the text.
bool logged(const Session& s, const std::string& text, int ms = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (program_log(s).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// How often the program's log holds the text.
int times_logged(const Session& s, const std::string& text) {
  const std::string log = program_log(s);
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// 'R|' sent beside the journey (its answer comes once closing has asked
// its questions).
std::future<std::string> quit_request(Session& s) {
  return std::async(std::launch::async, [&s] { return answer(s, "R|", 60000); });
}

// Waits (at most `ms`) until a window other than the main one is on top.
bool box_on_top(Session& s, int ms = 20000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (std::string top; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50)))
    if ((top = s.control("top")).rfind("ok", 0) == 0 && top != "ok LurmaPocket") return true;
  return false;
}

// Quits with 'R|' and takes the first button (Yes, OK) of every box that
// comes up on the way, but for the question after a failed save, answered
// No (its changes given up); whether the program then ended after
// answering A| (its end takes a moment: the sanitizers' checks at exit).
bool quit_taking_first_buttons(Session& s) {
  std::future<std::string> reply = quit_request(s);
  Frame f;
  int failures = times_logged(s, "Could not save ");
  for (int i = 0; i < 10 && s.running() && box_on_top(s, 3000) && s.shot(f, "closing-" + std::to_string(i)); ++i) {
    if (const int now = times_logged(s, "Could not save "); now > failures) {
      failures = now;
      s.control("press No");
    } else {
      s.control("tap " + std::to_string(f.width * 15 / 100) + " " + std::to_string(f.height * 31 / 100));
    }
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (s.running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return reply.get() == "A|" && !s.running();
}

// The sanitizers found nothing in the program's run.
void expect_no_sanitizer_reports(const Session& s) {
  const std::string log = s.log();
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}

// The bytes of a file.
std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The journeys' fixture of this name.
fs::path journey_fixture(const std::string& name) { return fs::path(LURMA_TEST_DATA) / "journeys" / name; }

// A file system of 64 KB mounted over a folder (root only), then filled.
class SmallDisk {
 public:
  // `filled` false: filled later (files put there first).
  explicit SmallDisk(const fs::path& folder, bool filled = true) : folder_(folder) {
    fs::create_directories(folder);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted_ && filled) fill();
  }
  void fill() {
    std::ofstream f(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (f.write(block.data(), block.size()) && f.flush()) {
    }
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// Waypoints opened from `placed` and edited (a waypoint added), then 'R|'
// until its save question is on the screen.
testing::AssertionResult quit_with_edited_waypoints(Session& s, const fs::path& placed,
                                                    std::future<std::string>& reply) {
  std::string why;
  if (!s.start({placed.string()}, why)) return testing::AssertionFailure() << why;
  if (answer(s, "M|ECHO,echo,1.1,43.1,100") != "A|") return testing::AssertionFailure() << "no waypoint added";
  reply = quit_request(s);
  if (!box_on_top(s)) return testing::AssertionFailure() << "no save question";
  return testing::AssertionSuccess();
}

// Edited waypoints, quit, "Save it?" Yes, and the save fails (refused for
// another program's format, or on a full disk): the program names the file
// and the reason and asks what to do; Cancel keeps the program (the request
// is refused); quitting again and giving the changes up ends it with the
// file as it was.
class LostEdits : public ::testing::TestWithParam<bool> {};

TEST_P(LostEdits, AFailedSaveAtQuitAsksAgainAndQuitsOnlyAfterTheAnswer) {
  const bool full_disk = GetParam();
  if (full_disk && geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Session s(full_disk ? "FailedSaveOnAFullDiskAtQuit" : "RefusedSaveAtQuit");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path fixture = journey_fixture(full_disk ? "own.wpt" : "points.wpt");
  std::unique_ptr<SmallDisk> disk;
  fs::path placed = s.run() / fixture.filename();
  if (full_disk) {
    disk = std::make_unique<SmallDisk>(s.run() / "full", false);
    if (!disk->mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    placed = s.run() / "full" / fixture.filename();
    fs::copy_file(fixture, placed);
    disk->fill();
  } else {
    s.place(fixture);
  }
  std::future<std::string> reply;
  ASSERT_TRUE(quit_with_edited_waypoints(s, placed, reply));
  ASSERT_EQ(s.control("press Yes"), "ok");
  const std::string reason = full_disk ? "" : "LurmaGPS cannot save waypoints";
  ASSERT_TRUE(logged(s, "Could not save " + placed.string() + ": " + reason, 10000)) << program_log(s);
  ASSERT_TRUE(box_on_top(s)) << "the program did not ask again";
  Frame f;
  EXPECT_TRUE(s.shot(f, "asked-again"));
  ASSERT_EQ(s.control("find Cancel"), "ok");
  ASSERT_EQ(s.control("press Cancel"), "ok");
  EXPECT_EQ(reply.get(), "B|31");
  EXPECT_TRUE(s.running());

  reply = quit_request(s);
  ASSERT_TRUE(box_on_top(s));
  ASSERT_EQ(s.control("press Yes"), "ok");
  for (int i = 0; i < 200 && times_logged(s, "Could not save ") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(times_logged(s, "Could not save "), 2) << program_log(s);
  ASSERT_TRUE(box_on_top(s));
  ASSERT_EQ(s.control("press No"), "ok");
  EXPECT_EQ(reply.get(), "A|");
  EXPECT_TRUE(s.ended_within(30000));
  EXPECT_TRUE(logged(s, "Changes given up: " + placed.string(), 1000)) << program_log(s);
  EXPECT_EQ(file_text(placed), file_text(fixture));
  expect_no_sanitizer_reports(s);
}
INSTANTIATE_TEST_SUITE_P(RefusedOrFullDisk, LostEdits, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FullDisk" : "OtherProgramsFormat"; });

// A client can tell whether a command worked: a replay with nothing to
// replay is refused, and so is a number no command has; on the demo the first request after start-up finds the
// command line's files open and the replay starts.
TEST(Requests, AReplayAnswersWhetherItStarted) {
  {
    Session s("ReplayWithNothingToReplay");
    std::string why;
    ASSERT_TRUE(s.start({}, why)) << why;
    EXPECT_EQ(answer(s, "I|706"), "B|31");
    EXPECT_EQ(answer(s, "I|abc"), "B|1");
    EXPECT_EQ(answer(s, "I|12345"), "B|1");  // no command has the number
  }
  Session s("ReplayOnTheDemo");
  std::string why;
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  EXPECT_EQ(answer(s, "I|706"), "A|");
  EXPECT_TRUE(logged(s, "MovingMap thread starts")) << program_log(s);
  EXPECT_TRUE(quit_taking_first_buttons(s));
}

// Another local user took the program's runtime folder before it started
// (his, open to all) and made its request and reply queues under their
// names once he saw them: the interface still answers its owner.
TEST(Requests, AnotherUserCannotLockTheOwnerOut) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  Session s("OwnerNotLockedOut");
  const fs::path taken = s.runtime() / "lurmagps";
  s.before_start([&] {
    fs::create_directory(taken);
    ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
    fs::permissions(taken, fs::perms::all);
  });
  std::string why;
  ASSERT_TRUE(s.start({}, why)) << why;
  ASSERT_EQ(answer(s, "F|0"), "G|hello world!") << program_log(s);
  // The folder of its own beside the taken one, published in the private folder.
  std::ifstream published(s.home() / ".config/lurmagps/run/runtime");
  std::string own;
  std::getline(published, own);
  ASSERT_EQ(own.rfind(taken.string() + "-", 0), 0u) << own;
  EXPECT_TRUE(fs::exists(fs::path(own) / "doorbell"));
  EXPECT_FALSE(fs::exists(taken / "doorbell"));
  // Both queues under the key in use, made again by the other user.
  std::ifstream key_file(fs::path(own) / "key");
  std::string key;
  std::getline(key_file, key);
  ASSERT_EQ(key.size(), 16u);
  std::vector<std::string> names;
  for (const char* q : {"LurmaApiMsgQ0_tx", "LurmaApiMsgQ0_rx"}) names.push_back("/" + s.prefix() + q + ".0." + key);
  // The client made them for its request and removed them when it went.
  for (const std::string& n : names) EXPECT_NE(mq_unlink(n.c_str()), 0) << n;
  struct Remove {
    std::vector<std::string> names;
    ~Remove() {
      for (const std::string& n : names) mq_unlink(n.c_str());
    }
  } remove{names};
  ASSERT_TRUE(Colas_De_Otro_Usuario({{names[0], 0666}, {names[1], 0666}}));
  EXPECT_EQ(answer(s, "F|0"), "G|hello world!") << program_log(s);
  std::ifstream renewed(fs::path(own) / "key");
  std::string new_key;
  std::getline(renewed, new_key);
  EXPECT_NE(new_key, key);
  EXPECT_TRUE(quit_taking_first_buttons(s));
}

// Waits until the top-most window is the one so titled (or, with `other`,
// until it is any other window); its answer.
std::string wait_top(Session& s, const std::string& caption, bool other = false) {
  std::string top;
  for (int t = 0; t < 400; ++t) {
    top = s.control("top");
    if ((top == "ok " + caption) != other) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return top;
}

// Chooses the item so captioned of the popup menu once it is open (the
// tap-and-hold that opens it is handled a moment later); the answer.
std::string pick(Session& s, const std::string& caption) {
  std::string answer;
  for (int t = 0; t < 400; ++t) {
    answer = s.control("pick " + caption);
    if (answer != "error no popup menu is open") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return answer;
}

// A waypoint's popup from its row of the waypoint list (a tap-and-hold on
// the first row of the 240 x 320 screen), then from its cross on the map:
// the item that removes is the one labelled so, and the properties item
// opens the waypoint's dialog and removes nothing; no item is labelled with
// another command's work.
TEST(Popups, TheWaypointRemovalItemIsTheOneThatRemoves) {
  Session s("WaypointPopupFromTheList");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path five = s.place(fs::path(LURMA_TEST_DATA) / "journeys" / "five.gpx");
  ASSERT_TRUE(s.start({}, why)) << why;
  ASSERT_EQ(answer(s, "D|" + five.string()), "A|");
  ASSERT_EQ(answer(s, "F|4"), "G|5");
  ASSERT_EQ(answer(s, "I|405"), "A|");
  const std::string list = wait_top(s, "LurmaPocket", true);
  ASSERT_NE(list, "ok LurmaPocket");
  const auto popup = [&] {
    ASSERT_EQ(s.control("down 30 45"), "ok");
    ASSERT_EQ(s.control("up 30 45"), "ok");
  };
  popup();
  EXPECT_EQ(pick(s, "Nearest waypoint").rfind("error no item", 0), 0u);
  ASSERT_EQ(pick(s, "Properties"), "ok");
  const std::string dialog = wait_top(s, list.substr(3), true);
  EXPECT_NE(dialog, list);
  // Its OK (Enter), nothing changed; again if the dialog, just shown, took
  // no keys yet.
  for (int t = 0; t < 10 && s.control("top") == dialog; ++t) {
    ASSERT_EQ(s.control("key 13"), "ok");
    for (int w = 0; w < 40 && s.control("top") == dialog; ++w)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(wait_top(s, list.substr(3)), list);
  EXPECT_EQ(answer(s, "F|4"), "G|5");
  popup();
  ASSERT_EQ(pick(s, "Remove waypoint"), "ok");
  EXPECT_EQ(answer(s, "F|4"), "G|4");
  ASSERT_EQ(s.control("press Cancel"), "ok");
  ASSERT_EQ(wait_top(s, "LurmaPocket"), "ok LurmaPocket");
  // The same from a waypoint on the map: a tap-and-hold on its cross (the
  // lowest, away from the zoom box at the top).
  Frame f;
  ASSERT_TRUE(s.wait_for([](const Frame& frame) { return cross_centres(frame).size() >= 4; }, f, "four-left"));
  const auto [x, y] = cross_centres(f).back();
  ASSERT_EQ(s.control("down " + std::to_string(x) + " " + std::to_string(y)), "ok");
  ASSERT_EQ(s.control("up " + std::to_string(x) + " " + std::to_string(y)), "ok");
  EXPECT_EQ(pick(s, "Nearest waypoint").rfind("error no item", 0), 0u);
  ASSERT_EQ(pick(s, "Remove waypoint"), "ok");
  EXPECT_EQ(answer(s, "F|4"), "G|3");
}

// Routes read from a GPX are listed: File > Lists > Route list (the file
// menu opens above the bar of the 240 x 320 screen) shows both.
TEST(Popups, TheRouteListIsInTheFileMenu) {
  Session s("RouteListFromTheFileMenu");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path routes = s.place(fs::path(LURMA_TEST_DATA) / "journeys" / "routes.gpx");
  ASSERT_TRUE(s.start({}, why)) << why;
  ASSERT_EQ(answer(s, "D|" + routes.string()), "A|");
  ASSERT_EQ(s.control("tap 14 310"), "ok");
  ASSERT_EQ(pick(s, "Route list"), "ok");
  ASSERT_EQ(wait_top(s, "Route list"), "ok Route list");
  // The rows, as the answer for a row that is not there lists them.
  const std::string rows = s.control("choose -");
  EXPECT_NE(rows.find("[NORTH LOOP]"), std::string::npos) << rows;
  EXPECT_NE(rows.find("[SOUTH LOOP]"), std::string::npos) << rows;
  ASSERT_EQ(s.control("press Cancel"), "ok");
  EXPECT_EQ(wait_top(s, "LurmaPocket"), "ok LurmaPocket");
}

// A burst of a thousand doorbell rings while the replay records: the
// interface answers the next request at once and the recording goes on.
TEST(Requests, ABurstOfRingsDoesNotStallTheInterfaceOrTheRecording) {
  Session s("BurstOfRings");
  std::string why;
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_EQ(answer(s, "I|706"), "A|");
  ASSERT_TRUE(logged(s, "Thread Connected")) << program_log(s);
  plat::set_api_runtime_folder((s.runtime() / "lurmagps").string());
  plat::ApiBellSender bell;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(bell.ring({0x4522, 15, 3}), 0);
  plat::set_api_runtime_folder("");
  // Each ring used to cost the interface a 50 ms wait (about a minute in all).
  EXPECT_EQ(answer(s, "F|0", 3000), "G|hello world!");
  // The replay's receiver still delivers: the own object moves on.
  const std::string before = answer(s, "F|3,0", 3000);
  std::string after = before;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (after == before && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    after = answer(s, "F|3,0", 3000);
  }
  EXPECT_NE(after, before);
  EXPECT_EQ(after.rfind("G|", 0), 0u) << after;
  EXPECT_EQ(program_log(s).find("Error receiving"), std::string::npos) << program_log(s);
  EXPECT_TRUE(quit_taking_first_buttons(s));
}

// The bytes of a UTF-8 text with every character outside ASCII a '?'.
std::string question_marks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += text[i];
    } else if ((c & 0xC0) == 0xC0) {
      out += '?';
    }
  }
  return out;
}

// The waypoint file of names in several scripts (tests/data/journeys).
std::string scripts_gpx() {
  std::ifstream in(fs::path(LURMA_TEST_DATA) / "journeys" / "scripts.gpx", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder named in Greek and Japanese.
const std::string kScriptsFolder =
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1_\xE6\x9D\xB1\xE4\xBA\xAC";

// The program started on a GPX of that content in kScriptsFolder under its
// run folder: it answers, found its language file, and the frame once the
// waypoints are drawn.
void draw_names(const std::string& session, const std::string& gpx, Frame& shown) {
  Session s(session);
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path file = s.run() / kScriptsFolder / "names.gpx";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << gpx;
  ASSERT_TRUE(s.start({file.string()}, why)) << why;
  EXPECT_EQ(answer(s, "F|0"), "G|hello world!") << program_log(s);
  EXPECT_TRUE(s.wait_for([](const Frame& f) { return crosses(4)(f, f).holds; }, shown, "names")) << program_log(s);
  // The language file was found in the program's folder.
  EXPECT_EQ(program_log(s).find("Idioma.DEF"), std::string::npos) << program_log(s);
  EXPECT_EQ(s.control("top"), "ok LurmaPocket");
}

// Installed in a folder named in Greek and Japanese, the program starts and
// answers; a GPX of waypoints named in several scripts, in a folder of such
// a name too, given on the command line, draws its names: the text pixels
// of the map differ from those of the same file with every character outside
// ASCII a '?' (what the names used to become).
TEST(Scripts, NamesInEveryScriptAreDrawnFromAFolderInThoseScripts) {
  const std::string gpx = scripts_gpx();
  ASSERT_FALSE(gpx.empty());
  Frame frames[2];
  ASSERT_NO_FATAL_FAILURE(draw_names("Scripts_" + kScriptsFolder, gpx, frames[0]));
  ASSERT_NO_FATAL_FAILURE(draw_names("ScriptsAsQuestionMarks", question_marks(gpx), frames[1]));
  ASSERT_EQ(frames[0].width, frames[1].width);
  int count = 0;
  const Box span = changed_span(frames[0], frames[1], kMap.in(frames[0]), &count);
  EXPECT_GE(count, 150) << count << " pixels of the map differ";
  // Spread over the names, not one spot.
  EXPECT_GE(span.x1 - span.x0, frames[0].width / 2);
}

// Whether an installed font has every character of a fontconfig charset
// list ("6771 4eac"), as fontconfig's listing tool tells.
bool a_font_has(const std::string& characters) {
  FILE* pipe = popen(("fc-list ':charset=" + characters + "' file 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  char buf[256];
  const bool found = fgets(buf, sizeof buf, pipe) != nullptr;
  pclose(pipe);
  return found;
}

// The Japanese name is drawn with its own glyphs from a font that has them:
// its pixels differ from those of the same file with that name made of
// characters no font has (each drawn as the missing-glyph box).
TEST(Scripts, AJapaneseNameIsDrawnWithItsGlyphsNotMissingGlyphBoxes) {
  if (!a_font_has("6771 4eac 30bf 30ef 30fc")) GTEST_SKIP() << "no installed font has Japanese characters";
  if (a_font_has("10fffd")) GTEST_SKIP() << "an installed font has U+10FFFD";
  const std::string gpx = scripts_gpx();
  const std::string name = "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC";
  const size_t at = gpx.find(name);
  ASSERT_NE(at, std::string::npos);
  std::string boxes = gpx;
  boxes.replace(at, name.size(), "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD");
  Frame frames[2];
  ASSERT_NO_FATAL_FAILURE(draw_names("ScriptsJapanese", gpx, frames[0]));
  ASSERT_NO_FATAL_FAILURE(draw_names("ScriptsJapaneseAsBoxes", boxes, frames[1]));
  ASSERT_EQ(frames[0].width, frames[1].width);
  int count = 0;
  const Box span = changed_span(frames[0], frames[1], kMap.in(frames[0]), &count);
  EXPECT_GE(count, 30) << count << " pixels of the map differ";
  // Only that name changed: one label, not the whole map.
  EXPECT_LE(span.x1 - span.x0, frames[0].width / 2);
}

// Recording onto a full disk: the failed save is told (file and reason) and
// quitting still closes the program after its save questions.
TEST(FullDisk, TheFailedSaveIsToldAndQuittingCloses) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Session s("FullDiskWhileRecording");
  std::string why;
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  SmallDisk disk(s.run() / "Vuelos_moving_map");
  if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  ASSERT_EQ(answer(s, "I|706"), "A|");
  ASSERT_TRUE(logged(s, ": No space left on device")) << program_log(s);
  // The notice over the map: text in a box in the middle of the screen.
  Frame f;
  EXPECT_TRUE(s.wait_for([](const Frame& frame) { return dark_pixels(frame, Area{0.1, 0.3, 0.9, 0.6}.in(frame)) > 40; },
                         f, "notice"));
  s.control("key 13");
  // "Stop the moving map?", then the track's save that fails and its notice.
  EXPECT_TRUE(quit_taking_first_buttons(s)) << "the program stayed open after the failed save";
  EXPECT_NE(program_log(s).find("fin"), std::string::npos);
}

// Saving waypoints onto a full disk: a box tells it, the log keeps its
// words (which file, which step failed, the system's reason), and no file
// is left behind.
TEST(FullDisk, AFailedWaypointSaveSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Session s("FullDiskWaypointSave");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path file = s.place(fs::path(LURMA_TEST_DATA) / "journeys" / "walk.gpx");
  // The folder the save dialog opens in.
  SmallDisk disk(s.run() / "Vuelos_moving_map");
  if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  ASSERT_TRUE(s.start({file.string()}, why)) << why;
  Frame f;
  const Check opened = track_across(0.6);
  ASSERT_TRUE(s.wait_for([&](const Frame& frame) { return opened(frame, frame).holds; }, f, "opened"));
  // The waypoints read from GPX are saved under a name of the user's
  // choice: typed into the name field over the one offered (240 x 320: the
  // field, then OK).
  ASSERT_EQ(answer(s, "I|406"), "A|");
  const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (s.control("top") != "ok Save waypoints as" && std::chrono::steady_clock::now() < asked)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  s.control("tap 150 207");
  s.control("key 35");
  s.control("type " + std::string(64, '\b') + "walk.wpt");
  s.control("tap 63 280");
  const fs::path saved = s.run() / "Vuelos_moving_map" / "walk.wpt";
  const std::string message = "Cannot save " + saved.string() + ": No space left on device (writing)";
  EXPECT_TRUE(logged(s, message, 20000)) << program_log(s);
  // The box over the map: text in the middle of the screen.
  EXPECT_TRUE(s.wait_for([](const Frame& frame) { return dark_pixels(frame, Area{0.1, 0.1, 0.9, 0.4}.in(frame)) > 200; },
                         f, "failed-save"));
  EXPECT_FALSE(fs::exists(saved));
  s.control("key 13");
}

// ---- a receiver unplugged while the moving map records

// The own object's position through the interface ('F|3,0': "G|lon,lat,...");
// false when the answer has none.
bool own_position(Session& s, double& lon, double& lat) {
  const std::string a = answer(s, "F|3,0", 3000);
  return a.rfind("G|", 0) == 0 && std::sscanf(a.c_str() + 2, "%lf,%lf", &lon, &lat) == 2;
}

// Waits (at most `ms`) until the own object is at least at latitude `lat`.
bool own_at_least(Session& s, double lat, int ms = 30000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (double x, y; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(200)))
    if (own_position(s, x, y) && y >= lat) return true;
  return false;
}

// Pixels of the track's red over the map area (the arrow and the newest
// stretch of the recorded track).
int red_on_map(const Frame& f) {
  const Box b = kMap.in(f);
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += track_red(f, x, y);
  return n;
}

// Lines of dark text in the area above the first straight line (a
// button's border: a run of dark pixels longer than a sixth of the area's
// width, which no letter makes): bands of rows holding dark pixels.
int text_lines(const Frame& f, const Area& a) {
  const Box b = a.in(f);
  int lines = 0;
  bool in_line = false;
  for (int y = b.y0; y < b.y1; ++y) {
    int run = 0, longest = 0;
    for (int x = b.x0; x < b.x1; ++x) longest = std::max(longest, run = dark(f, x, y) ? run + 1 : 0);
    if (longest * 6 > b.x1 - b.x0) break;
    const bool dark_row = dark_pixels(f, {b.x0, y, b.x1, y + 1}) > 0;
    lines += dark_row && !in_line;
    in_line = dark_row;
  }
  return lines;
}

// The fixes of an IGC file: Unix time (the day of its HFDTE line) and latitude.
std::vector<std::pair<int64_t, double>> igc_fixes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::pair<int64_t, double>> fixes;
  int64_t day = 0;
  for (std::string l; std::getline(in, l);) {
    int d, m, y;
    if (l.rfind("HFDTE", 0) == 0 && std::sscanf(l.c_str() + l.find_first_of("0123456789"), "%2d%2d%2d", &d, &m, &y) == 3) {
      std::tm t{};
      t.tm_year = 100 + y, t.tm_mon = m - 1, t.tm_mday = d;
      day = static_cast<int64_t>(timegm(&t));
    }
    int hh, mm, ss, lat_d, lat_m;
    char ns;
    if (l.size() > 15 && l[0] == 'B' &&
        std::sscanf(l.c_str() + 1, "%2d%2d%2d%2d%5d%c", &hh, &mm, &ss, &lat_d, &lat_m, &ns) == 6)
      fixes.push_back({day + hh * 3600 + mm * 60 + ss, (lat_d + lat_m / 60000.0) * (ns == 'S' ? -1 : 1)});
  }
  return fixes;
}

// ---- save-as

// "Save waypoints as" on waypoints of another program's format: the Type
// box shows the kinds a waypoint file is written in, the name carries the
// kind's extension, and OK over the file that is there asks first; No goes
// back to the chooser and the file stays as it was.
TEST(SaveAs, ListsTheKindsAndAsksBeforeReplacingAFile) {
  Session s("SaveAsAsksBeforeReplacing");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path placed = s.place(journey_fixture("points.wpt"));
  ASSERT_TRUE(s.start({}, why)) << why;
  // Opened by the program's own form of its path, as its file dialog gives it.
  std::string own = placed.string();
  std::replace(own.begin(), own.end(), '/', '\\');
  ASSERT_EQ(answer(s, "D|" + own), "A|");
  ASSERT_EQ(answer(s, "I|407"), "A|");
  ASSERT_TRUE(box_on_top(s));
  ASSERT_EQ(s.control("top"), "ok Save waypoints as");
  // The Type box (below the name, left of its arrow) holds a kind's text.
  Frame f;
  const Area type_box{0.27, 0.70, 0.88, 0.755};
  EXPECT_TRUE(s.wait_for([&](const Frame& frame) { return dark_pixels(frame, type_box.in(frame)) >= 20; }, f,
                         "type-box"))
      << dark_pixels(f, type_box.in(f)) << " dark pixels in the Type box";
  ASSERT_EQ(s.control("press OK"), "ok");
  for (int i = 0; i < 100 && s.control("top") == "ok Save waypoints as"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(s.control("top"), "ok LurmaGPS") << "no question before replacing " << placed;
  ASSERT_EQ(s.control("press No"), "ok");
  for (int i = 0; i < 100 && s.control("top") != "ok Save waypoints as"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(s.control("top"), "ok Save waypoints as");
  ASSERT_EQ(s.control("press Cancel"), "ok");
  EXPECT_EQ(file_text(placed), file_text(journey_fixture("points.wpt")));
  EXPECT_FALSE(fs::exists(placed.string() + ".BAK"));
}

// ---- the end asked for by a signal

// A recording program under the replay, a waypoint added and not saved,
// then SIGTERM (a logout): it ends within 5 s without a question, the track
// file holds the points up to the signal, the waypoints are left unsaved
// and the log says so.
TEST(Signals, TerminatedWhileRecordingKeepsTheTrackUpToTheSignal) {
  Session s("TerminatedWhileRecording");
  std::string why;
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_EQ(answer(s, "I|706"), "A|");
  ASSERT_TRUE(logged(s, "Starts recording MovingMap track")) << program_log(s);
  ASSERT_EQ(answer(s, "M|ECHO,echo,2.04,41.5,100"), "A|");
  // Recording goes on well past its first save (the next comes a minute later).
  const auto first_save = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - first_save < std::chrono::seconds(8))
    ASSERT_EQ(answer(s, "F|0", 3000), "G|hello world!");
  const int64_t at = static_cast<int64_t>(std::time(nullptr));
  ASSERT_TRUE(s.signal(SIGTERM));
  EXPECT_TRUE(s.ended_within(5000)) << "still running 5 s after SIGTERM";
  if (s.running()) s.stop();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(s.run() / "Vuelos_moving_map"))
    if (e.is_regular_file()) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const auto fixes = igc_fixes(files[0]);
  ASSERT_FALSE(fixes.empty()) << files[0];
  EXPECT_GE(fixes.back().first, at - 2) << "the file ends " << at - fixes.back().first << " s before the signal";
  const std::string log = program_log(s);
  EXPECT_NE(log.find("Signal 15: the program ends without questions"), std::string::npos) << log;
  EXPECT_NE(log.find("Left unsaved: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Left unsaved: " + files[0].string()), std::string::npos) << log;
  expect_no_sanitizer_reports(s);
}

// SIGHUP while the save question of a quit is on the screen: the program
// ends within 5 s, the question goes unanswered and the edited file stays
// as it was.
TEST(Signals, AQuestionOnTheScreenDoesNotHoldTheEnd) {
  Session s("HangUpDuringAQuestion");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  const fs::path placed = s.place(journey_fixture("points.wpt"));
  std::future<std::string> reply;
  ASSERT_TRUE(quit_with_edited_waypoints(s, placed, reply));
  ASSERT_TRUE(s.signal(SIGHUP));
  EXPECT_TRUE(s.ended_within(5000)) << "still running 5 s after SIGHUP";
  reply.wait();
  EXPECT_EQ(file_text(placed), file_text(journey_fixture("points.wpt")));
  EXPECT_FALSE(fs::exists(placed.string() + ".BAK"));
  const std::string log = program_log(s);
  EXPECT_NE(log.find("Signal 1: the program ends without questions"), std::string::npos) << log;
  EXPECT_NE(log.find("Left unsaved: " + placed.string()), std::string::npos) << log;
  expect_no_sanitizer_reports(s);
}

// The receiver on port 0, through a path the port is configured with,
// unplugged while the moving map records: back within a second, its fixes
// resume on the map; gone for good, the message names the port; plugged in
// again, the next start of the moving map follows it; the recorded track is
// one file with the points of every stretch.
TEST(UnpluggedReceiver, FixesResumeTheLossIsToldAndTheTrackIsOneFile) {
  Session s("UnpluggedReceiver");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  // Port profile 0 on port 0 (as tools/run-demo --pty sets it), port 0 at
  // a path that is re-pointed at each new terminal.
  {
    const fs::path ini = s.run() / "gps.ini";
    std::ifstream in(ini, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t at = text.find("config0=1,-104,");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 15, "config0=1,0,");
    std::ofstream(ini, std::ios::binary) << text;
  }
  const fs::path link = s.run() / "ttyGPS";
  s.add_environment("LURMA_SERIAL_DEVICES=0=" + link.string());
  constexpr double kLat = 41.49, kLon = 2.048, kSpeed = 15;  // over the demo map, north at 54 km/h
  const int64_t since = static_cast<int64_t>(std::time(nullptr));
  std::unique_ptr<devemu::PseudoTerminal> pty;
  std::unique_ptr<devemu::PacedNmeaReceiver> receiver;
  auto plug = [&] {
    pty = std::make_unique<devemu::PseudoTerminal>(90);
    ASSERT_TRUE(pty->ok());
    fs::remove(link);
    fs::create_symlink(pty->slave_path(), link);
    receiver = std::make_unique<devemu::PacedNmeaReceiver>(*pty, kLat, kLon, kSpeed, since);
  };
  auto unplug = [&] {
    receiver.reset();
    pty.reset();
    fs::remove(link);
  };
  auto now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  plug();
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_EQ(answer(s, "I|201"), "A|");
  ASSERT_TRUE(own_at_least(s, receiver->latitude_at(since + 4))) << program_log(s);
  Frame f;
  EXPECT_TRUE(s.wait_for([](const Frame& frame) { return red_on_map(frame) >= 40; }, f, "following"))
      << red_on_map(f) << " red pixels on the map";
  const int64_t before = now();

  // Out for a second, back at the same path: the fixes resume.
  unplug();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int64_t back = now();
  plug();
  EXPECT_TRUE(own_at_least(s, receiver->latitude_at(back + 6))) << program_log(s);
  EXPECT_TRUE(s.wait_for([](const Frame& frame) { return red_on_map(frame) >= 40; }, f, "resumed"));
  EXPECT_EQ(s.control("top"), "ok LurmaPocket");

  // Out for good: the program's box (it draws its text itself) comes up
  // with the message, which names the port: its long path takes several
  // lines of text above the button (a bare " lasterror= 2" takes one).
  unplug();
  for (int i = 0; i < 200 && s.control("top") != "ok LurmaGPS"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(s.control("top"), "ok LurmaGPS") << program_log(s);
  int lines = 0;
  EXPECT_TRUE(s.wait_for([&](const Frame& frame) { return (lines = text_lines(frame, Area{0.02, 0.06, 0.98, 0.5})) >= 3; },
                         f, "lost"))
      << lines << " lines of text in the box";
  EXPECT_NE(program_log(s).find("device " + link.string() + " lost"), std::string::npos) << program_log(s);
  s.control("key 13");

  // Plugged in again: the next start of the moving map follows it.
  plug();
  const int64_t again = now();
  for (int i = 0; i < 50 && s.control("top") != "ok LurmaPocket"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(answer(s, "I|201"), "A|");
  EXPECT_TRUE(own_at_least(s, receiver->latitude_at(again + 6))) << program_log(s);
  EXPECT_TRUE(s.wait_for([](const Frame& frame) { return red_on_map(frame) >= 40; }, f, "again"));
  ASSERT_TRUE(quit_taking_first_buttons(s)) << program_log(s);
  unplug();

  // One recorded file, with the points of the three stretches on the
  // receiver's way.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(s.run() / "Vuelos_moving_map"))
    if (e.is_regular_file()) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << files[0] << " " << files[1];
  const auto fixes = igc_fixes(files[0]);
  int first = 0, second = 0, third = 0;
  for (const auto& [t, lat] : fixes) {
    first += t <= before;
    second += t >= back && t < again;
    third += t >= again;
    EXPECT_NEAR(lat, kLat + kSpeed * static_cast<double>(t - since) / (6371000.0 * M_PI / 180), 2e-5) << t;
  }
  EXPECT_GE(first, 2) << files[0];
  EXPECT_GE(second, 2) << files[0];
  EXPECT_GE(third, 2) << files[0];
  const std::string log = s.log();
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}

// ---- serial ports in the user's words

// Port profile 0 on port n of the run's settings.
void profile_on_port(Session& s, int port) {
  const fs::path ini = s.run() / "gps.ini";
  std::ifstream in(ini, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  const size_t at = text.find("config0=1,-104,");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 15, "config0=1," + std::to_string(port) + ",");
  std::ofstream(ini, std::ios::binary) << text;
}

// Activating the GPS on COM7 whose device is missing: the box names the
// port, the device's path and the system's reason (several lines of text,
// no placeholder after them).
TEST(Ports, AMissingDeviceIsNamedWithTheSystemsReason) {
  Session s("PortOfAMissingDevice");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  profile_on_port(s, 6);
  const fs::path device = s.run() / "ttyUSB6";
  s.add_environment("LURMA_SERIAL_DEVICES=6=" + device.string());
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_EQ(answer(s, "I|201"), "A|");
  const std::string said = "Error opening port COM7 (" + device.string() + ": No such file or directory)";
  EXPECT_TRUE(logged(s, said, 20000)) << program_log(s);
  Frame f;
  int lines = 0;
  EXPECT_TRUE(s.wait_for([&](const Frame& frame) { return (lines = text_lines(frame, Area{0.02, 0.06, 0.98, 0.5})) >= 3; },
                         f, "box"))
      << lines << " lines of text in the box";
  EXPECT_EQ(program_log(s).find("!!!!"), std::string::npos);
}

// The port list of the communications page (command 1013) says what each
// port is: COM1 mapped to a pseudo-terminal shows its path, COM3 is offered,
// a port without a device says so.
TEST(Ports, TheListSaysWhatEachPortIs) {
  devemu::PseudoTerminal pty(0);
  ASSERT_TRUE(pty.ok());
  Session s("PortList");
  std::string why;
  ASSERT_TRUE(s.prepare(why)) << why;
  s.add_environment("LURMA_SERIAL_DEVICES=0=" + pty.slave_path() + ",2=" + (s.run() / "ttyUSB2").string());
  ASSERT_TRUE(s.start({"demo.cjt"}, why)) << why;
  ASSERT_EQ(answer(s, "I|1013"), "A|");
  std::string items;
  for (int t = 0; t < 200 && (items = s.control("choose \x01")).find("[COM1") == std::string::npos; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(items.find("[COM1: " + pty.slave_path() + "]"), std::string::npos) << items;
  EXPECT_NE(items.find("[COM3: " + (s.run() / "ttyUSB2").string() + " (not connected)]"), std::string::npos) << items;
}

}  // namespace
}  // namespace journey
