#include "dev_world.h"

#include <filesystem>

#include "core/buffs.h"
#include "core/config_file.h"
#include "core/item_data.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/tiles.h"
#include "dev_session.h"
#include "world/cmap.h"

namespace {
constexpr int LEVEL_W = 40, LEVEL_H = 30;
}

// The levels of the sample world are served as they are; without them the
// server makes a walled meadow of its own.
void dev_copy_world_levels(const std::string& world_dir) {
  std::error_code ec;
  std::filesystem::create_directories("cmaps", ec);
  std::filesystem::path src = std::filesystem::path(world_dir) / "cmaps";
  for (const auto& e : std::filesystem::directory_iterator(src, ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind("lvl", 0) != 0 || e.path().extension() != ".map") continue;
    std::filesystem::copy_file(e.path(), std::filesystem::path("cmaps") / n,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

// The sample world's "dat/" is copied into our own directory and read
// there, so whatever the readers log stays with us.
int dev_load_world_tables(const std::string& world_dir) {
  std::error_code ec;
  std::filesystem::create_directories("dat", ec);
  std::filesystem::copy(std::filesystem::path(world_dir) / "dat", "dat",
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        ec);
  if (ec || common_cfg.load() != 0) return 1;
  sc.load();
  // The map tiles' kinds tell walls from floors for the move checks.
  tiledata.load();
  spells.load();
  buffs.load();
  wl.reload();
  return 0;
}

void dev_make_sample_level() {
  if (std::filesystem::exists(DEV_LEVEL_FILE)) return;
  CMap m;
  m.set_size(LEVEL_W, LEVEL_H, false);
  for (int x = 0; x < LEVEL_W; ++x)
    for (int y = 0; y < LEVEL_H; ++y)
      m.set_tile(x, y, x == 0 || y == 0 || x == LEVEL_W - 1 || y == LEVEL_H - 1 ? CMAP_TERRAIN_WALL
                                                                               : CMAP_TERRAIN_GRASS);
  m.level = DEV_LEVEL;
  m.name = "Meadow";
  if (m.save_map() != 0) dev_log("could not write %s", DEV_LEVEL_FILE);
}
