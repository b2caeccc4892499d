// The character file ("<dir><name>.plr"), kept by the server side of the
// player record: key=value lines in a fixed order. The reader also accepts
// the older forms that earlier versions wrote.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/buffs.h"
#include "core/item_data.h"
#include "core/log.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/string_utils.h"
#include "core/utils.h"
#include "world/player.h"

namespace {

// Ceiling for a loaded buff value. Load keeps a value of -1 or one in 0..36000 and drops the buff
// otherwise.
constexpr int BUFF_MAX_VALUE = 36000;
// Versions from which the raw skill line carries its key and the limits
// line exists.
constexpr int VERSION_KEYED_SKILLS = 1199;
// Load compares against both versions with a strict greater-than, so a file stamped exactly 1008
// still has no limits line.
constexpr int VERSION_SKILL_LIMITS = 1008;

// Joins two random_id draws into one 64-bit tag: the first goes in the upper 32 bits, the second
// is OR-ed into the lower ones.
uint64_t random_tag() {
  return (static_cast<uint64_t>(random_id()) << 32) | static_cast<uint64_t>(random_id());
}

// Each value is written with two decimals and followed by ':', so the line ends in a colon, e.g.
// "SK=12.50:3.00:".
void write_floats(FILE* f, const char* key, const float* values) {
  std::fputs(key, f);
  for (int i = 0; i < player_skill_count(); ++i)
    std::fprintf(f, "%0.2f:", static_cast<double>(values[i]));
  std::fputs("\n", f);
}

// ':'-separated floats into `out`; missing or unreadable tokens take `missing`.
void read_floats(const std::string& text, float* out, float missing) {
  std::vector<std::string> tokens;
  split(text, ":", tokens);
  // Only the first player_skill_count tokens are read, so the trailing empty token from
  // write_floats is ignored. A short line fills the remaining slots with `missing`.
  for (int i = 0; i < player_skill_count(); ++i) {
    float v = missing;
    if (static_cast<size_t>(i) < tokens.size()) {
      float f = 0.0f;
      // Skill figures feed integer rules: an absurd or undefined value is bounded.
      v = std::sscanf(tokens[static_cast<size_t>(i)].c_str(), "%f", &f) == 1 ? bounded_figure(f) : missing;
    }
    out[i] = v;
  }
}

// The lines of a character file and a cursor over them.
class LineReader {
 public:
  explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The rest of the current line after `key` when it begins with it; the
  // cursor then moves on.
  bool take(const char* key, std::string& rest) {
    // The cursor never skips lines. When the current line lacks the key it stays put, so optional
    // keys are found only in the order save writes them.
    if (pos_ >= lines_.size()) return false;
    const std::string& l = lines_[pos_];
    size_t n = std::strlen(key);
    if (l.compare(0, n, key) != 0) return false;
    rest = l.substr(n);
    ++pos_;
    return true;
  }
  // The current line whatever it holds.
  bool next(std::string& line) {
    if (pos_ >= lines_.size()) return false;
    line = lines_[pos_++];
    return true;
  }
  size_t pos() const { return pos_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  size_t pos_ = 0;
};

// Reads a decimal integer with %lld and narrows it to T through bounded_int. On failure it returns
// false and leaves `out` as it was.
template <typename T>
bool scan_int(const std::string& text, T& out) {
  long long v = 0;
  if (std::sscanf(text.c_str(), "%lld", &v) != 1) return false;
  out = bounded_int<T>(v);
  return true;
}

// On failure `out` keeps its old value. On success the figure passes through bounded_figure first.
bool scan_float(const std::string& text, float& out) {
  float v = 0.0f;
  if (std::sscanf(text.c_str(), "%f", &v) != 1) return false;
  out = bounded_figure(v);
  return true;
}

// The hex value is not bounded here; the callers cast it to their field's type.
bool scan_hex(const std::string& text, unsigned long& out) {
  return std::sscanf(text.c_str(), "%lx", &out) == 1;
}

}  // namespace

// `dir` must carry its own trailing separator: "d/" and "abc" give "d/abc.plr".
std::string Player::file_path(const std::string& dir) const { return dir + name + ".plr"; }

// Returns 1 when the file can't be opened and 0 otherwise. The keys go out in the exact order load
// consumes them, so any new key must take the same position in both.
int Player::save(const ItemList& inventory, const std::string& dir) {
  FunctionTrace trace("plr::save");
  FILE* f = std::fopen(file_path(dir).c_str(), "w");
  if (f == nullptr) return 1;
  // The live player is changed too: it is stamped with the current version, and hp and mana are
  // clamped to their maxima before being written.
  version = PLAYER_VERSION;
  int hp_max = get_hp_max();
  int mana_max = get_mana_max();
  if (hp > hp_max) hp = hp_max;
  if (mana > mana_max) mana = static_cast<int16_t>(mana_max);
  std::fprintf(f, "NAME=%s\n", name.c_str());
  // The tag is written in hex; load reads it back with %lx and draws a new random tag when that
  // fails.
  std::fprintf(f, "TAG=%lx\n", static_cast<unsigned long>(tag));
  std::fprintf(f, "TITLE=%s\n", title.c_str());
  std::fprintf(f, "CACHEDTITLE=%s\n", cached_title.c_str());
  std::fprintf(f, "CDATE=%s\n", cdate.c_str());
  std::fprintf(f, "X=%d\nY=%d\nZ=%d\n", x, y, map_level);
  std::fprintf(f, "GENDER=%c\n", gender);
  std::fprintf(f, "AGE=%d\n", age);
  std::fprintf(f, "RACE=%d\n", race);
  // The class is stored as a single short letter, which load maps back through get_class_nr.
  std::fprintf(f, "CLASS=%c\n", sc.get_short_classname(cls));
  std::fprintf(f, "AVATAR=%x\n", static_cast<unsigned>(code));
  std::fprintf(f, "VERSION=%d\n", version);
  std::fprintf(f, "HUNGER=%d\n", hunger);
  std::fprintf(f, "HPCUR=%d\n", hp);
  std::fprintf(f, "MANACUR=%d\n", mana);
  std::fprintf(f, "HPBONUS=%d\nMANABONUS=%d\nCAPBONUS=%d\n", permanent_hp_bonus,
               permanent_mana_bonus, class_cap_bonus);
  std::fprintf(f, "RAGE=%d\nENERGY=%d\n", rage, energy);
  std::fprintf(f, "STR=%0.2f\nDEX=%0.2f\nINT=%0.2f\n", static_cast<double>(str),
               static_cast<double>(dex), static_cast<double>(intel));
  std::fprintf(f, "STATBONUSES=%d %d %d\n", str_bonus, dex_bonus, intel_bonus);
  std::fprintf(f, "STRCAP=%d\nDEXCAP=%d\nINTELCAP=%d\n", str_cap, dex_cap, intel_cap);
  std::fprintf(f, "SIGHT=%d\n", sight);
  std::fprintf(f, "ACBASE=%d\n", ac_base);
  std::fprintf(f, "ALIGN=%f\n", static_cast<double>(align));
  std::fprintf(f, "CHATS=%d %d\n", chats[0], chats[1]);
  std::fprintf(f, "XP=%ld\nLVL=%d\n", static_cast<long>(xp), lvl);
  std::fprintf(f, "PVP=%d\n", pvp);
  std::fprintf(f, "REMORT=%d\nBIND=%d\nMOUNT=%d\n", remort_level, bind_level, mount);
  std::fprintf(f, "SHIP=%ld\nPARTY=%ld\n", static_cast<long>(ship), static_cast<long>(party));
  // Eleven fields. Load applies the polymorph data only when all eleven parse, and otherwise
  // leaves the poly fields untouched.
  std::fprintf(f, "POLY=%x %d %d %d %d %d %d %d %f %f %f\n", static_cast<unsigned>(poly_code),
               poly_dmg_dice, poly_dmg_sides, poly_thaco, poly_ac, poly_attack_delay,
               poly_move_delay, poly_magic_resistance, static_cast<double>(poly_str_mult),
               static_cast<double>(poly_dex_mult), static_cast<double>(poly_int_mult));
  const char* keys[] = {"WEAPON", "SHIELD", "ARMOUR", "BOOTS", "GLOVES", "HAT",
                        "TROUSERS", "RING1", "RING2", "AMULET", "BELT"};
  const Item* items[] = {&weapon, &shield, &armour, &boots, &gloves, &hat,
                         &trousers, &ring1, &ring2, &amulet, &belt};
  // The count of 11 must match both arrays. Load requires the first ten slots and treats BELT as
  // optional.
  for (int i = 0; i < 11; ++i) std::fprintf(f, "%s=%s\n", keys[i], items[i]->str(true).c_str());
  std::fprintf(f, "SIGILS=%s %s %s\n", sigil1.str(true).c_str(), sigil2.str(true).c_str(),
               sigil3.str(true).c_str());
  std::fprintf(f, "AMMO=%s\n", ammo.str(true).c_str());
  std::fprintf(f, "META=%s\n", meta.c_str());
  std::fprintf(f, "MOUNTCOLOUR=%d\n", mount_colour);
  std::fprintf(f, "PICKUPS=%d %d\n", pickups[0], pickups[1]);
  std::fputs("HEALTH=", f);
  // Every value is followed by ':'. Load reads at most MAXHEALTHNUMS tokens, so the trailing empty
  // one is harmless.
  for (int16_t h : health) std::fprintf(f, "%d:", h);
  std::fputs("\nCO=", f);
  for (int32_t c : cooldowns) std::fprintf(f, "%d:", c);
  std::fputs("\nPERKS=", f);
  // One 'y' or 'n' per perk. Load sets a perk only when its token starts with 'y'.
  for (uint8_t p : perk_flags) std::fprintf(f, "%c:", p != 0 ? 'y' : 'n');
  std::fputs("\nBUFFS=", f);
  bool first = true;
  // Space-separated "<id>x<value>" pairs, e.g. "3x120 7x-1". Load re-validates each id and value.
  for (const auto& [bid, value] : buffs) {
    std::fprintf(f, "%s%dx%d", first ? "" : " ", bid, value);
    first = false;
  }
  std::fputs("\nIBINDS=", f);
  // Each bind is followed by a space; load trims the line and skips empty tokens.
  for (const Item& b : item_binds) std::fprintf(f, "%s ", b.str(false).c_str());
  std::fputs("\nSBINDS=", f);
  // The new form joins the binds with ':' and no trailing colon. Load tells it apart from the
  // older space-separated form by whether the line contains a colon.
  for (int i = 0; i < PLAYER_HOTKEYS; ++i) std::fprintf(f, i == 0 ? "%d" : ":%d", spell_binds[i]);
  std::fputs("\n", f);
  // Load finds SB by key but takes SK and SL as the next two lines by position, so these three
  // must stay together and in this order.
  write_floats(f, "SB=", skill_bonuses);
  write_floats(f, "SK=", skills);
  write_floats(f, "SL=", skill_limits);
  // Spells are written by their string form. Load accepts either a bare numeric id or that text.
  for (int s : spells) std::fprintf(f, "SPELL=%s\n", ::spells.get_spell_str(s).c_str());
  std::fputs("MARK=", f);
  for (int i = 0; i < PLAYER_NUM_MARKS; ++i)
    std::fprintf(f, i == 0 ? "%d,%d,%d" : ":%d,%d,%d", mark_x[i], mark_y[i], mark_level[i]);
  std::fputs("\n", f);
  for (const ItemListEl* n = inventory.first; n != nullptr; n = n->next)
    std::fprintf(f, "ITEM=%s %ld\n", n->item.str(true).c_str(), static_cast<long>(n->qty));
  std::fclose(f);
  return 0;
}

// Returns 0 when loaded, 1 when the file can't be opened, and 2 when a required key is missing or
// malformed. On 2, every field read before the failure has already been overwritten.
int Player::load(const std::string& char_name, const std::string& dir) {
  FunctionTrace trace("Player::load");
  name = char_name;
  std::string path = file_path(dir);
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    trace.printf("couldn't open %s", path.c_str());
    return 1;
  }
  // Whole lines, however long: a piecewise read would shift every later key.
  std::vector<std::string> lines;
  std::string line;
  while (read_line(f, line)) {
    // Strips a carriage return so files with CRLF line endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::fclose(f);
  LineReader in(std::move(lines));
  std::string rest;

  // The req_ helpers fail the load when the key is absent or unparsable. The opt_ helpers leave
  // the field as it was in either case, and opt_text also ignores a blank value.
  auto req_int = [&](const char* key, auto& out) { return in.take(key, rest) && scan_int(rest, out); };
  auto opt_int = [&](const char* key, auto& out) {
    if (in.take(key, rest)) scan_int(rest, out);
  };
  auto req_float = [&](const char* key, float& out) {
    return in.take(key, rest) && scan_float(rest, out);
  };
  auto opt_text = [&](const char* key, std::string& out) {
    if (in.take(key, rest)) {
      std::string t = trim2(rest, false);
      if (!t.empty()) out = t;
    }
  };

  // NAME must be present, but its value is not used: `name` stays the requested char_name.
  if (!in.take("NAME=", rest)) return 2;
  unsigned long tag_value = 0;
  if (in.take("TAG=", rest) && scan_hex(rest, tag_value))
    tag = tag_value;
  else
    tag = random_tag();
  opt_text("TITLE=", title);
  opt_text("CACHEDTITLE=", cached_title);
  opt_text("CDATE=", cdate);
  if (!req_int("X=", x) || !req_int("Y=", y) || !req_int("Z=", map_level)) return 2;
  if (!in.take("GENDER=", rest) || rest.empty()) return 2;
  gender = rest[0];
  if (!req_int("AGE=", age) || !req_int("RACE=", race)) return 2;
  // race_rec is refreshed right after race so that it matches the new race.
  race_rec = sc.get_race(race);
  if (!in.take("CLASS=", rest) || rest.empty()) return 2;
  cls = static_cast<int16_t>(sc.get_class_nr(rest[0]));
  unsigned long avatar = 0;
  if (!in.take("AVATAR=", rest) || !scan_hex(rest, avatar)) return 2;
  code = static_cast<int>(avatar);
  // Without a VERSION line, `version` keeps whatever the object held. That value then decides how
  // the skill lines further down are parsed.
  opt_int("VERSION=", version);
  opt_int("HUNGER=", hunger);
  if (!req_int("HPCUR=", hp) || !req_int("MANACUR=", mana)) return 2;
  // Older files lack this group. Once HPBONUS appears, MANABONUS and CAPBONUS become required.
  if (in.take("HPBONUS=", rest)) {
    scan_int(rest, permanent_hp_bonus);
    if (!req_int("MANABONUS=", permanent_mana_bonus) || !req_int("CAPBONUS=", class_cap_bonus))
      return 2;
  }
  if (!req_int("RAGE=", rage) || !req_int("ENERGY=", energy)) return 2;
  if (!req_float("STR=", str) || !req_float("DEX=", dex) || !req_float("INT=", intel)) return 2;
  // An older WIS line is consumed and discarded so the cursor can reach the keys after it.
  in.take("WIS=", rest);
  // The bonuses change only when all three numbers parse.
  if (in.take("STATBONUSES=", rest)) {
    int a = 0, b = 0, c = 0;
    if (std::sscanf(rest.c_str(), "%d %d %d", &a, &b, &c) == 3) {
      str_bonus = a;
      dex_bonus = b;
      intel_bonus = c;
    }
  }
  // Same pattern as HPBONUS: STRCAP makes the other two caps required, and an older WISCAP line is
  // skipped.
  if (in.take("STRCAP=", rest)) {
    scan_int(rest, str_cap);
    if (!req_int("DEXCAP=", dex_cap) || !req_int("INTELCAP=", intel_cap)) return 2;
    in.take("WISCAP=", rest);
  }
  if (!req_int("SIGHT=", sight) || !req_int("ACBASE=", ac_base)) return 2;
  // The value must be non-blank. atof then turns unreadable text into 0 rather than failing.
  if (!in.take("ALIGN=", rest) || trim2(rest, false).empty()) return 2;
  align = static_cast<float>(std::atof(rest.c_str()));
  if (in.take("CHATS=", rest)) {
    // The second flag defaults to 1, so "CHATS=1" yields {1, 1} and "CHATS=0 0" yields {0, 0}.
    int a = 0, b = 1;
    if (std::sscanf(rest.c_str(), "%d %d", &a, &b) < 1) return 2;
    chats[0] = a != 0;
    chats[1] = b != 0;
  } else if (in.take("ETHICS=", rest)) {
    chats[0] = !rest.empty() && (rest[0] == 'y' || rest[0] == 'Y');
    chats[1] = 1;
  } else {
    return 2;
  }
  if (!req_int("XP=", xp) || !req_int("LVL=", lvl)) return 2;
  // Reset first so that a file without PVP loads as 0 instead of keeping the previous value.
  pvp = 0;
  opt_int("PVP=", pvp);
  opt_int("REMORT=", remort_level);
  opt_int("BIND=", bind_level);
  opt_int("MOUNT=", mount);
  opt_int("SHIP=", ship);
  opt_int("PARTY=", party);
  if (in.take("POLY=", rest)) {
    unsigned pc = 0;
    int v[7] = {};
    float m[3] = {};
    if (std::sscanf(rest.c_str(), "%x %d %d %d %d %d %d %d %f %f %f", &pc, &v[0], &v[1], &v[2],
                    &v[3], &v[4], &v[5], &v[6], &m[0], &m[1], &m[2]) == 11) {
      poly_code = static_cast<int>(pc);
      poly_dmg_dice = v[0];
      poly_dmg_sides = v[1];
      poly_thaco = v[2];
      poly_ac = v[3];
      poly_attack_delay = v[4];
      poly_move_delay = v[5];
      poly_magic_resistance = v[6];
      poly_str_mult = bounded_figure(m[0]);
      poly_dex_mult = bounded_figure(m[1]);
      poly_int_mult = bounded_figure(m[2]);
    }
  }
  const char* keys[] = {"WEAPON=", "SHIELD=", "ARMOUR=", "BOOTS=", "GLOVES=",
                        "HAT=",    "TROUSERS=", "RING1=", "RING2=", "AMULET="};
  Item* items[] = {&weapon, &shield, &armour, &boots, &gloves, &hat, &trousers, &ring1, &ring2, &amulet};
  // The ten slots are required in this fixed order; any missing or blank one fails the load with
  // 2.
  for (int i = 0; i < 10; ++i) {
    if (!in.take(keys[i], rest) || trim2(rest, false).empty()) return 2;
    *items[i] = Item(trim2(rest, false));
  }
  belt = in.take("BELT=", rest) ? Item(trim2(rest, false)) : Item(0L);
  // Sigils are cleared first and then filled from up to three space-separated tokens; missing
  // tokens stay empty.
  sigil1 = sigil2 = sigil3 = Item(0L);
  if (in.take("SIGILS=", rest)) {
    std::vector<std::string> parts;
    split(trim2(rest, false), " ", parts);
    Item* sigils[] = {&sigil1, &sigil2, &sigil3};
    for (size_t i = 0; i < 3 && i < parts.size(); ++i)
      if (!parts[i].empty()) *sigils[i] = Item(parts[i]);
  }
  ammo = in.take("AMMO=", rest) ? Item(trim2(rest, false)) : Item(0L);
  meta = in.take("META=", rest) ? trim2(rest, false) : "";
  mount_colour = 0;
  opt_int("MOUNTCOLOUR=", mount_colour);
  pickups[0] = 0;
  // Defaults are {0, 1}. A PICKUPS line with only one number keeps the second at 1.
  pickups[1] = 1;
  if (in.take("PICKUPS=", rest)) {
    int a = 0, b = 1;
    std::sscanf(rest.c_str(), "%d %d", &a, &b);
    pickups[0] = a != 0;
    pickups[1] = b != 0;
  }
  if (!in.take("HEALTH=", rest)) return 2;
  // A lone "0" leaves the current health array as it is. Otherwise missing or unreadable tokens
  // become 0, e.g. "5:7:" gives 5, 7 and then zeros.
  if (rest != "0") {
    std::vector<std::string> t;
    split(rest, ":", t);
    for (int i = 0; i < MAXHEALTHNUMS; ++i) {
      short v = 0;
      if (static_cast<size_t>(i) < t.size() && std::sscanf(t[static_cast<size_t>(i)].c_str(), "%hd", &v) != 1)
        v = 0;
      health[i] = v;
    }
  }
  // The CO line is optional. Absent or "0", the cooldowns keep their current values; otherwise
  // missing or unreadable entries become 0.
  if (in.take("CO=", rest) && rest != "0") {
    std::vector<std::string> t;
    split(rest, ":", t);
    for (int i = 0; i < PLAYER_NUM_COOLDOWNS; ++i) {
      int v = 0;
      if (static_cast<size_t>(i) < t.size()) scan_int(t[static_cast<size_t>(i)], v);
      cooldowns[i] = v;
    }
  }
  if (in.take("PERKS=", rest)) {
    std::vector<std::string> t;
    split(rest, ":", t);
    for (int i = 0; i < PLAYER_NUM_PERKS; ++i)
      perk_flags[i] = static_cast<size_t>(i) < t.size() && !t[static_cast<size_t>(i)].empty() &&
                 t[static_cast<size_t>(i)][0] == 'y';
  }
  // Buffs are cleared even when no BUFFS line follows, so stale ones never carry over.
  clear_buffs();
  if (in.take("BUFFS=", rest)) {
    std::vector<std::string> t;
    split(rest, " ", t);
    for (const std::string& tok : t) {
      int bid = 0, value = 0;
      if (std::sscanf(tok.c_str(), "%dx%d", &bid, &value) != 2) continue;
      if (!::buffs.is_valid_id(bid)) continue;
      // For example "4x-1" is kept, while "4x-2" and "4x36001" are dropped.
      if (value != -1 && (value < 0 || value > BUFF_MAX_VALUE)) continue;
      buffs[bid] = value;
    }
  }
  if (in.take("IBINDS=", rest)) {
    for (Item& b : item_binds) b = Item(0L);
    std::vector<std::string> t;
    split(trim2(rest, false), " ", t);
    int k = 0;
    for (const std::string& tok : t) {
      // At most PLAYER_HOTKEYS binds are kept, and empty tokens do not take a slot.
      if (k >= PLAYER_HOTKEYS) break;
      if (tok.empty()) continue;
      item_binds[k++] = Item(tok);
    }
    std::string sline;
    // The line after IBINDS is taken as the spell binds whatever its key; its first seven
    // characters, the length of "SBINDS=", are dropped.
    if (!in.next(sline)) return 2;
    std::string body = sline.size() > 7 ? sline.substr(7) : "";
    if (body.find(':') != std::string::npos) {
      std::vector<std::string> parts;
      split(body, ":", parts);
      for (int i = 0; i < PLAYER_HOTKEYS; ++i) {
        int v = -1;
        if (static_cast<size_t>(i) >= parts.size() || !scan_int(parts[static_cast<size_t>(i)], v))
          v = -1;
        spell_binds[i] = v;
      }
    } else {
      std::vector<std::string> parts;
      split(trim2(body, false), " ", parts);
      // The older form holds the F-key slots alone; the number keys' are empty.
      for (int i = 0; i < HOTKEY_F1_SLOT; ++i) spell_binds[i] = -1;
      // Token k of the older form goes to slot HOTKEY_F1_SLOT + k; absent tokens leave -1.
      for (int slot = HOTKEY_F1_SLOT; slot <= HOTKEY_F8_SLOT; ++slot) {
        const size_t k = static_cast<size_t>(slot - HOTKEY_F1_SLOT);
        int v = -1;
        if (k < parts.size()) scan_int(parts[k], v);
        spell_binds[slot] = v;
      }
    }
  }
  // Without SB none of the three skill lines is read, and the skill arrays keep their current
  // values.
  if (in.take("SB=", rest)) {
    read_floats(rest, skill_bonuses, 0.0f);
    std::string sline;
    if (!in.next(sline)) return 2;
    // Newer files key the line; the key is skipped (not turned into digits,
    // which would swallow a leading minus sign).
    bool keyed = version > VERSION_KEYED_SKILLS;
    read_floats(keyed && sline.size() >= 3 ? sline.substr(3) : sline, skills, 0.0f);
    // Older files have no limits line, and every limit becomes 100. A newer file that is short of
    // tokens also pads its limits with 100.
    if (version > VERSION_SKILL_LIMITS) {
      if (!in.next(sline)) return 2;
      read_floats(keyed && sline.size() >= 3 ? sline.substr(3) : sline, skill_limits, 100.0f);
    } else {
      for (float& l : skill_limits) l = 100.0f;
    }
  }
  std::string sline;
  // The rest of the file is scanned for SPELL= lines only. MARK, ITEM and any other lines are
  // passed over here.
  while (in.next(sline)) {
    if (sline.compare(0, 6, "SPELL=") != 0) continue;
    std::string body = sline.substr(6);
    int sid = 0;
    char tail = 0;
    // Exactly one conversion means the body is a bare integer such as "12", which is added by id.
    // Text like "12a" or a spell name goes through the string form.
    if (std::sscanf(body.c_str(), "%d%c", &sid, &tail) == 1)
      add_spell(sid);
    else if (!trim2(body, false).empty())
      add_spell(trim2(body, false));
  }
  // Marks are looked for across all lines from the start, regardless of the cursor. A later MARK
  // line overwrites earlier values, and unreadable entries keep their old ones.
  for (const std::string& l : in.lines()) {
    if (l.compare(0, 5, "MARK=") != 0) continue;
    std::vector<std::string> parts;
    split(l.substr(5), ":", parts);
    for (int i = 0; i < PLAYER_NUM_MARKS && static_cast<size_t>(i) < parts.size(); ++i) {
      int mx = 0, my = 0, ml = 0;
      if (std::sscanf(parts[static_cast<size_t>(i)].c_str(), "%d,%d,%d", &mx, &my, &ml) == 3) {
        mark_x[i] = mx;
        mark_y[i] = my;
        mark_level[i] = ml;
      }
    }
  }
  Item* checked[] = {&weapon, &hat, &gloves, &armour, &shield, &boots,
                     &ring1,  &ring2, &amulet, &belt, &trousers};
  // Worn gear is emptied when it fails is_legit or its requirement check. Sigils and ammo below
  // need only is_legit.
  for (Item* it : checked)
    if (!wl.is_legit(*it) || check_requirement(*it) != 0) *it = Item(0L);
  Item* plain[] = {&sigil1, &sigil2, &sigil3, &ammo};
  for (Item* it : plain)
    if (!wl.is_legit(*it)) *it = Item(0L);
  // Clamping happens only after everything is read. Mana is also floored at 0, but hp has no
  // floor.
  int hp_max = get_hp_max();
  if (hp > hp_max) hp = hp_max;
  int mana_max = get_mana_max();
  if (mana > mana_max) mana = static_cast<int16_t>(mana_max);
  if (mana < 0) mana = 0;
  // A criminal counter of -1 is normalised to 0.
  if (get_health(HN_CRIMINAL) == -1) health[HN_CRIMINAL] = 0;
  return 0;
}

// Always returns 0; the result of std::remove is not looked at.
int Player::remove_file(const std::string& dir) {
  std::remove(file_path(dir).c_str());
  return 0;
}

// Starts from reset() and lays new-character defaults over it: 25 in each stat, level 1, every
// worn slot empty.
void Player::mknew(int new_id, const std::string& new_name, const std::string& code_text,
                   const std::string& class_text, const std::string& gender_text,
                   const std::string& race_text) {
  FunctionTrace trace("Player::mknew");
  reset();
  set_id_speed(new_id);
  gender = gender_text.empty() ? 'M' : gender_text[0];
  name = new_name;
  // The avatar code arrives as hex text, matching the %x form that save writes.
  code = static_cast<int>(hex_to_int(code_text));
  trace.printf("code=%x(src=%s) g=%c name=%s", static_cast<unsigned>(code), code_text.c_str(),
               gender, name.c_str());
  str = dex = intel = 25.0f;
  age = 0;
  sight = 1;
  xp = 0;
  ac_base = 10;
  Item* worn[] = {&weapon, &armour, &shield, &boots,  &gloves, &hat,    &trousers,
                  &ring1,  &ring2,  &amulet, &belt,   &sigil1, &sigil2, &sigil3};
  for (Item* it : worn) *it = Item(0L);
  lvl = 1;
  int c = to_int(class_text);
  // An out-of-range class or race number falls back to 0, e.g. class 7 when there are 5 classes.
  cls = static_cast<int16_t>(c >= 0 && c < sc.max_classes() ? c : 0);
  // The race goes in before the maxima: its percentages are part of them.
  int r = to_int(race_text);
  race = static_cast<int16_t>(r >= 0 && r < sc.max_races() ? r : 0);
  race_rec = sc.get_race(race);
  int mt = sc.get_mana_type(cls);
  // Only characters whose class uses energy or mana start with a full pool; any other type starts
  // at 0.
  mana = static_cast<int16_t>(mt == MANA_ENERGY || mt == MANA_MANA ? get_mana_max() : 0);
  hp = get_hp_max();
  tag = random_tag();
  std::time_t now = std::time(nullptr);
  std::tm tm_now {};
  localtime_r(&now, &tm_now);
  // The creation date is local time formatted as year/month/day hour:minute, with tm's year offset
  // and zero-based month corrected.
  cdate = format_str("%d/%02d/%02d %02d:%02d", tm_now.tm_year + 1900, tm_now.tm_mon + 1,
                     tm_now.tm_mday, tm_now.tm_hour, tm_now.tm_min);
}
