/*
 * Checks the power status worked out from a folder of power supply files, and the search through a
 * list of storage card folders. Each power case is written as small files into a temporary folder,
 * which becomes the power supply root before the status is read. The root and the card list are
 * settings that outlive the test's own objects, so each test sets its one again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/system/shell_services.h"

namespace {

// One supply folder: its attribute files and their contents.
using Supply = std::map<std::string, std::string>;

struct PowerCase {
  const char* name;
  std::map<std::string, Supply> supplies;
  // The line is 1 on mains, 0 off mains and 255 when unknown; 255 also marks an unknown flag or
  // percentage.
  uint8_t ac_line, flag, percent;
};

TEST(PowerStatus, ReadFromThePowerSupplyFolder) {
  const PowerCase cases[] = {
      {"mains and battery", {{"AC", {{"type", "Mains"}, {"online", "1\n"}}},
                             {"BAT0", {{"type", "Battery"}, {"capacity", "80\n"}, {"status", "Charging\n"}}}},
       1, 8, 80},
      {"battery only, discharging", {{"BAT0", {{"type", "Battery"}, {"capacity", "4"}, {"status", "Discharging"}}}},
       0, 4, 4},
      {"mains offline", {{"AC", {{"type", "Mains"}, {"online", "0"}}},
                         {"BAT1", {{"type", "Battery"}, {"capacity", "50"}}}},
       0, 1, 50},
      {"desktop on mains", {{"ADP1", {{"type", "Mains"}, {"online", "1"}}}}, 1, 128, 255},
      {"battery absent", {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "90"}}}}, 255, 255, 255},
      {"garbage", {{"BAT0", {{"type", "Battery"}, {"capacity", "12abc"}}}, {"AC", {{"type", "Mains"}, {"online", "yes"}}}},
       255, 255, 255},
      {"capacity out of range", {{"BAT0", {{"type", "Battery"}, {"capacity", "101"}}}}, 255, 255, 255},
      {"no type", {{"x", {{"online", "1"}}}}, 255, 255, 255},
      {"nothing", {}, 255, 255, 255},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    CarpetaTemporal root;
    for (const auto& [folder, files] : c.supplies) {
      std::filesystem::create_directory(root.en(folder));
      // The temporary stream closes at the end of the statement, so the text is in the file before
      // the status is read.
      for (const auto& [file, text] : files) std::ofstream(root.en(folder + "/" + file)) << text;
    }
    plat::set_power_supply_root(root.ruta());
    plat::PowerStatus s;
    EXPECT_TRUE(plat::get_power_status(s, true));
    EXPECT_EQ(s.ac_line_status, c.ac_line);
    EXPECT_EQ(s.battery_flag, c.flag);
    EXPECT_EQ(s.battery_life_percent, c.percent);
  }
  // A root that does not exist is no failure: the call still returns true and reports unknown.
  plat::set_power_supply_root("/nonexistent/power_supply");
  plat::PowerStatus s;
  EXPECT_TRUE(plat::get_power_status(s, true));
  EXPECT_EQ(s.ac_line_status, 255);
  plat::set_power_supply_root("/sys/class/power_supply");
}

TEST(StorageCards, SearchListsExistingFoldersAndEnds) {
  CarpetaTemporal a;
  std::filesystem::create_directory(a.en("card"));
  // The missing folder is skipped, while the same card written with trailing slashes counts as a
  // second entry: one find_first, one successful find_next, then the end.
  plat::set_storage_cards({a.en("missing"), a.en("card"), a.en("card") + "//"});
  plat::FlashCardData d;
  const uintptr_t search = plat::find_first_flash_card(d);
  ASSERT_NE(search, 0u);
  EXPECT_EQ(d.attributes, 0x110u);
  // The name found carries no leading backslash, so one is added to compare it with the full form.
  EXPECT_EQ("\\" + d.name, a.sistema("card"));
  EXPECT_TRUE(plat::find_next_flash_card(search, d));
  EXPECT_FALSE(plat::find_next_flash_card(search, d));
  EXPECT_FALSE(plat::find_next_flash_card(search, d));  // ended and freed
  plat::set_storage_cards({});
  EXPECT_EQ(plat::find_first_flash_card(d), 0u);
}

}  // namespace
