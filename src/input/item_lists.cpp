// List builders, list filters and the item and skill messages of the server.

#include "input/item_lists.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/client_app.h"
#include "core/item_data.h"
#include "core/list_kinds.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/string_utils.h"
#include "core/utils.h"
#include "display/display.h"
#include "input/player_actions.h"
#include "world/item_list.h"
#include "world/player.h"

namespace {

// Colour code printed with %c after an item name in the inventory messages.
constexpr int COLOUR_WHITE = 16;
constexpr int COLOUR_SKILL = 18;
// Each character is one item type. The ready list makes one pass per character, in this order.
// Types missing from the string never appear in the ready list.
constexpr char READY_ORDER[] = "WshagetbrmA";

// Sorts an item by its usability letter. Food is kept out of the drinkable, readable and usable
// groups. The default group holds everything that is not food and not 'd', 'y' or 'r'.
// ITEMS_BANKED accepts every item because the caller checks banking itself.
bool in_category(const Item& item, int filter) {
  bool food = wl.is_food(item);
  char use = wl.get_usability(item);
  switch (filter) {
    case ITEMS_ALL:
    case ITEMS_BANKED: return true;
    case ITEMS_DRINKABLE: return use == 'd' && !food;
    case ITEMS_READABLE: return use == 'r' && !food;
    case ITEMS_FOOD: return food && use != 'd' && use != 'y' && use != 'r';
    case ITEMS_USABLE: return use == 'y' && !food;
    default: return !food && use != 'd' && use != 'y' && use != 'r';
  }
}

// Maps a filter letter to a test on type, usability, merchant class or item flags. An unknown
// letter keeps every item. 'j' keeps both the 'm' and 'r' types, which 'n' and 'r' keep
// separately.
bool type_kept(const Item& item, char letter) {
  char type = wl.get_type(item);
  char use = wl.get_usability(item);
  switch (letter) {
    case 'w': return type == 'W';
    case 'W': return wl.is_wearable(item);
    case 'p': return use == 'd';
    case 'S': return use == 'r';
    case 'j': return type == 'm' || type == 'r';
    case 'f': return wl.is_food(item);
    case 'u': return use == 'y';
    case 'U': return item.is_unidentified();
    case 'h': return type == 'h';
    case 't': return type == 'a';
    case 'l': return type == 't';
    case 'b': return type == 'b';
    case 'B': return type == 'e';
    case 'g': return type == 'g';
    case 'r': return type == 'r';
    case 'n': return type == 'm';
    case 's': return type == 's';
    case 'a': return type == 'A';
    case 'G': return type == 'G';
    case 'R': return wl.get_merch(item) == 'a' && use != 'd';
    // Cards pass. While level_flag is set, only blessed cards pass.
    case 'c': return item.get_base_code() == ITEM_BASE_CARD && (!level_flag || item.is_blessed());
    default: return true;
  }
}

// Each filter calls this first, so filters replace each other instead of stacking.
void clear_hidden(ItemList& list) {
  for (ItemListEl* e = list.first; e; e = e->next) e->hidden = 0;
}

std::string upper(std::string s) {
  // The cast to unsigned char keeps std::toupper defined for chars with the high bit set.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A count that came from the server: at least one, within the int range that
// the inventory sums keep.
bool usable_count(long count) { return count >= 1 && count <= INT32_MAX; }

}  // namespace

// ---- List builders -------------------------------------------------------------

int construct_item_list(ItemList& list, int filter) {
  // Rebuilds from empty. The return value counts only the entries added in this call.
  list.clear();
  int added = 0;
  bool banked = filter == ITEMS_BANKED;
  for (const ItemListEl* e = items.first; e; e = e->next) {
    const Item& item = e->item;
    // Items of base 295 are left out unless the player is a DM.
    if (item.is_base_295() && !me.is_dm()) continue;
    // An ITEMS_BANKED list holds only banked items. Every other filter holds only unbanked ones.
    if (item.is_banked() != banked || !in_category(item, filter)) continue;
    list.add(item, static_cast<long>(e->qty), 1, false);
    ++added;
  }
  return added;
}

// Groups the unbanked inventory by type in READY_ORDER. An item appears once, under its own type's
// pass.
int construct_ready_list(ItemList& list) {
  list.clear();
  int added = 0;
  for (const char* t = READY_ORDER; *t; ++t) {
    for (const ItemListEl* e = items.first; e; e = e->next) {
      if (e->item.is_banked() || wl.get_type(e->item) != *t) continue;
      list.add(e->item, static_cast<long>(e->qty), 1, false);
      ++added;
    }
  }
  return added;
}

int construct_trade_list(ItemList& list, char kind, bool from_table, bool free_flag) {
  list.clear();
  int added = 0;
  // Table mode lists every base code whose record has this merchant class and a positive price.
  // The inventory is not consulted.
  if (from_table) {
    for (int base = 0; base < ITEM_NUM_CODES; ++base) {
      const ItemRecord* r = wl.get_record(base);
      if (!r || r->merch != kind || r->price <= 0) continue;
      Item item(static_cast<long>(base));
      // Table entries get quantity 1 for kind 'h' and -1 for every other kind, with the price
      // taken from wl.get_price.
      list.add(item, kind == 'h' ? 1 : -1, wl.get_price(item), false);
      ++added;
    }
    return added;
  }
  // Kind 'h' has no inventory list, only the table one.
  if (kind == 'h') return 0;
  for (const ItemListEl* e = items.first; e; e = e->next) {
    const Item& item = e->item;
    if (item.is_banked() || item.get_base_code() == ITEM_BASE_UNTRADED || item.is_base_295())
      continue;
    if (item.is_no_drop() && kind != 'B') continue;
    // An equipped item is listed only when at least two are held. A single equipped piece is never
    // offered.
    if (count_equipped(item) > 0 && e->qty < 2) continue;
    // 'P' and 'B' accept any merchant class, and 'Z' also accepts enchanted items. Otherwise the
    // item's merchant class must equal `kind`.
    bool matches = wl.get_merch(item) == kind || kind == 'P' || kind == 'B' ||
                   (kind == 'Z' && wl.is_enchanted(item));
    if (!matches) continue;
    // Items worth less than 1 are dropped, except for 'B', 'P', or when free_flag is set.
    if (wl.get_sell_price(item) < 1 && kind != 'B' && kind != 'P' && !free_flag) continue;
    list.add(item, static_cast<long>(e->qty), 1, false);
    ++added;
  }
  return added;
}

int construct_ability_list(ItemList& list) {
  list.clear();
  int added = 0;
  int skills = player_skill_count();
  // Ordered by skill (starting with -1), then circle, then spell id. The nested loops scan every
  // spell once per skill and circle pair.
  for (int skill = -1; skill < skills; ++skill) {
    for (int circle = 0; circle <= MAX_CIRCLE; ++circle) {
      for (int id = 0; id < spells.get_num_spells(); ++id) {
        if (!spells.is_valid_id(id) || spells.get_skill(id) != skill ||
            spells.get_circle(id) != circle || !me.has_spell(id))
          continue;
        // The entry's item holds the spell id (read back with intVal in the search filter) and its
        // price field holds the circle.
        list.add(Item(static_cast<long>(id)), 1, circle, false);
        ++added;
      }
    }
  }
  return added;
}

void refresh_list_quantities() {
  // Updates each temp_list entry with the inventory quantity now held of its item.
  for (ItemListEl* e = temp_list.first; e; e = e->next) e->qty = items.get_qty(e->item);
}

// ---- Filters ---------------------------------------------------------------------

void filter_item_list_by_type(ItemList& list, char letter) {
  clear_hidden(list);
  for (ItemListEl* e = list.first; e; e = e->next)
    if (!type_kept(e->item, letter)) e->hidden = 1;
}

void filter_item_list_by_search(ItemList& list, std::string& text, int kind) {
  clear_hidden(list);
  // The caller's text is uppercased in place. The match skips its first character, so a text of
  // one character gives an empty word, which every name contains, and nothing is hidden.
  text = upper(text);
  if (text.empty()) return;
  std::string word = text.substr(1);
  for (ItemListEl* e = list.first; e; e = e->next) {
    // Ability lists hold spell ids, so they are matched on the spell name. Every other list is
    // matched on the item's medium name.
    std::string name = kind == SELECT_ABILITY
                           ? spells.get_full_spell_name(static_cast<int>(e->item.intVal()))
                           : wl.get_med_name(e->item);
    if (upper(name).find(word) == std::string::npos) e->hidden = 1;
  }
}

// ---- Server messages ---------------------------------------------------------------

void process_item_removed(const std::string& msg) {
  // 1001 bytes hold the 1000 characters that %1000s allows, plus the terminator.
  char text[1001];
  int count = 0, quiet = 0;
  // All three fields must be present. A shorter line is ignored.
  if (std::sscanf(msg.c_str(), "J %1000s %d %d", text, &count, &quiet) != 3) return;
  // A count below one would take away every piece of the item.
  if (count < 1) return;
  Item item{std::string(text)};
  items.remove(item, count);
  playerstats(0);
  // Base-295 items and quiet removals change the inventory and stats without a message.
  if (item.is_base_295() || quiet) return;
  d.print_msg("%s (x%d) removed from inventory!", wl.get_full_name(item).c_str(), count);
}

void receive_item(const std::string& msg) {
  char text[1001];
  long count = 0;
  int quiet = 0;
  // Only the name and count are required. When the flag is missing, quiet stays 0 and the message
  // prints.
  if (std::sscanf(msg.c_str(), "I %1000s %ld %d", text, &count, &quiet) < 2) return;
  Item item{std::string(text)};
  // A name that is not a regular item adds nothing and only refreshes the stats.
  if (!item.is_regular_item()) {
    playerstats(0);
    return;
  }
  // The count is checked before the cast below, so the int conversion cannot overflow.
  if (!usable_count(count)) return;
  int n = static_cast<int>(count);
  items.add(item, n, 1, false);
  // Currency is announced by amount and currency name, not with the coloured item line.
  if (item.get_base_code() == ITEM_BASE_CURRENCY) {
    playerstats(0);
    if (!quiet)
      d.print_msg("You got %d %s.", n, wl.get_currency_name(n).c_str());
    return;
  }
  playerstats(0);
  if (item.is_base_295() || quiet) return;
  char colour = d.colour_code(d.item_text_colour(item));
  std::string name = wl.get_full_name(item);
  // n is the count received in this message in all three wordings. Type 'a' is counted in pieces.
  if (n == 1)
    d.print_msg("%c%s%c added to your inventory.", colour, name.c_str(), COLOUR_WHITE);
  else if (wl.get_type(item) == 'a')
    d.print_msg("%c%s%c added to inventory (%d pieces).", colour, name.c_str(), COLOUR_WHITE, n);
  else
    d.print_msg("%c%s%c added to inventory (%d in total).", colour, name.c_str(), COLOUR_WHITE, n);
}

void process_craft_list(const std::string& msg) {
  char text[1001];
  int qty = 0, price = 0, flags = 0, time_ms = 0;
  // Every field is required. A line with fewer is ignored.
  if (std::sscanf(msg.c_str(), "c %1000s %d %d %d %d", text, &qty, &price, &flags, &time_ms) != 5)
    return;
  // The recipes are the rows of a make list to come ('Cm'): a list open
  // now ends first, or they would join its rows.
  end_open_list();
  Item item{std::string(text)};
  // An invalid item empties the pending rows and asks what to make. Rows after it start a new
  // list.
  if (!item.is_valid()) {
    temp_list.clear();
    d.print_msg("What would you like to make?");
    return;
  }
  // Each line is one recipe: two recipes for the same product stay apart.
  ItemListEl* e = temp_list.add(item, qty, price, true);
  // A failed add drops this recipe line.
  if (!e) return;
  size_t at = msg.find('@');
  // Everything after the first '@' is kept as the row's text. A line without '@' gets an empty
  // text.
  e->text = at == std::string::npos ? std::string() : msg.substr(at + 1);
  // Flags and time in milliseconds go in the row's spare fields b and c.
  e->b = flags;
  e->c = time_ms;
}

void process_skill_update(const std::string& msg) {
  int skill = 0;
  float value = 0;
  if (std::sscanf(msg.c_str(), "S %d %f", &skill, &value) != 2) return;
  // An index outside the player's skills, or a NaN or infinite value, is ignored before it can
  // reach set_skill.
  if (skill < 0 || skill >= player_skill_count() || !std::isfinite(value)) return;
  float old = me.get_raw_skill(skill);
  set_skill(me, skill, value);
  // The player keeps the figure bounded: the message tells what was kept.
  float now = me.get_raw_skill(skill);
  int whole = bounded_int<int>(now);
  // A rise prints only when it changes the bounded integer figure. Any fall prints.
  if (whole > bounded_int<int>(old) || now < old)
    d.print_msg("%cYour skill in %s is now %d.", COLOUR_SKILL, sc.get_skillname(skill).c_str(),
                whole);
  // Stats are refreshed even when no message is printed.
  playerstats(0);
}
