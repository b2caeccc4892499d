#pragma once
// The world the development server serves, set up in its data directory:
// the sample world's tables and levels copied in and read there.

#include <string>

// The tables the character rules read (classes, races, skills, spells,
// buffs, item types), from the world's dat/ copied into ours. 0 read.
int dev_load_world_tables(const std::string& world_dir);
// The world's levels (cmaps/lvl*.map), copied into ours.
void dev_copy_world_levels(const std::string& world_dir);
// A walled meadow as level 1 when the world brought none.
void dev_make_sample_level();
