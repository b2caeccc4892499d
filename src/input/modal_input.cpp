// The modal input handler: the dispatcher over the interaction modes, the
// direction prompts, the small lists (view, use, ready, craft, pile) and the
// use menus. Trading and dropping live in modal_trade.cpp, the text entries,
// spell letters, abilities and level-up in modal_text.cpp.

#include "input/modal_input.h"

#include <allegro.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "app/client_app.h"
#include "app/play_messages.h"
#include "app/requests.h"
#include "audio/sound.h"
#include "core/item_data.h"
#include "core/log.h"
#include "core/string_utils.h"
#include "core/tiles.h"
#include "core/utils.h"
#include "display/display.h"
#include "display/list_keys.h"
#include "input/frame_input.h"
#include "input/hotkeys.h"
#include "input/keymap.h"
#include "input/item_lists.h"
#include "input/menu_modes.h"
#include "input/player_actions.h"
#include "world/item_list.h"
#include "world/player.h"

namespace {

bool is_esc(const ClientApp& app) {
  return app.session.last_ascii == ASCII_ESC;
}
bool is_keypad_digit(int scancode) { return scancode >= KEY_0_PAD && scancode <= KEY_9_PAD; }
bool own_cell_key(const ClientApp& app) {
  return app.session.last_scancode == KEY_5_PAD || app.session.last_scancode == KEY_SPACE ||
         app.session.last_scancode == KEY_ENTER || app.session.last_scancode == KEY_ENTER_PAD;
}
void to_normal() { set_interface_mode(MODE_NORMAL); }

// The cell of the key's direction; the direction 0 when it names none.
int key_cell(const ClientApp& app, int& x, int& y) {
  return get_dir_from_key(app.session.last_key, x, y, 0);
}

// ---- Direction prompts -----------------------------------------------------------

void do_use_direction(ClientApp& app) {
  // ESC cancels; any other key uses the chosen item at the cell of that key's direction. The item
  // and the raw key, not the direction, are kept for repeating the use.
  if (is_esc(app)) {
    d.print_msg("Use cancelled!");
  } else {
    int x = 0, y = 0;
    key_cell(app, x, y);
    use_item_at(app.session.chosen_item, x, y);
    app.session.repeat_item = app.session.chosen_item;
    app.session.repeat_dir = app.session.last_key;
  }
  // Every direction prompt closes with this same pair, in this order: first back to normal mode,
  // then the move timer is restarted.
  to_normal();
  modal::end_direction_prompt(app);
}

// Unlike the use prompt, a key that names no direction is reported here, and the prompt still
// closes.
void do_talk_direction(ClientApp& app) {
  int x = 0, y = 0;
  if (is_esc(app))
    d.print_msg("Talk cancelled!");
  else if (key_cell(app, x, y) == 0)
    d.print_msg("Invalid direction!");
  else
    talk(x, y);
  to_normal();
  modal::end_direction_prompt(app);
}

void do_get_direction(ClientApp& app, int mode) {
  // The cell starts as the player's own cell, so the own-cell keys pick up underfoot without
  // asking key_cell.
  int x = me.x, y = me.y;
  bool cell = true;
  if (is_esc(app)) {
    d.print_msg("Get cancelled!");
    cell = false;
  } else if (!own_cell_key(app) && key_cell(app, x, y) == 0) {
    d.print_msg("Invalid direction!");
    cell = false;
  }
  if (cell) {
    // The code of get_item picks the branch: 1 requests the item, with the last argument 1 for
    // MODE_GET and 0 for MODE_GETONE; 0 means nothing is there; 2 means it cannot be taken; any
    // other code is printed. For example, MODE_GETONE on a cell with an item calls request_item(x,
    // y, 0).
    int rc = get_item(x, y);
    if (rc == 1)
      request_item(x, y, mode == MODE_GET ? 1 : 0);
    else if (rc == 0)
      d.print_msg("Nothing there!");
    else if (rc == 2)
      d.print_msg("You cannot pick that up!");
    else
      d.print_msg("Can't get - rc=%d!", rc);
  }
  to_normal();
  modal::end_direction_prompt(app);
}

void do_quit_prompt(ClientApp& app) {
  // Only a lowercase 'y' confirms; 'Y' and every other key cancel. This prompt does not restart
  // the move timer, unlike the direction prompts.
  if (app.session.last_ascii == 'y') {
    end_session();
    d.menu_page = 0;
  } else {
    d.print_msg("Quit cancelled");
  }
  to_normal();
}

void do_look_direction(ClientApp& app, int mode) {
  if (is_esc(app)) {
    d.print_msg("%s cancelled!", mode == MODE_ACTIVATE ? "Activate" : "Look");
  } else {
    int x = 0, y = 0;
    key_cell(app, x, y);
    // Look and activate share this prompt; the last argument is 2 for MODE_ACTIVATE and 0 for
    // MODE_LOOK.
    request_open(x, y, mode == MODE_ACTIVATE ? 2 : 0);
  }
  to_normal();
  modal::end_direction_prompt(app);
}

void do_cast_direction(ClientApp& app) {
  // The recast key must not confirm the prompt it opened.
  if (app.session.last_scancode == KEY_F10) return;
  if (is_esc(app)) {
    d.print_msg("Casting cancelled!");
  } else {
    int x = 0, y = 0;
    // A key with a direction targets the top object id at that cell. Any other key that is not ESC
    // casts at the player's own cell with target -1.
    if (key_cell(app, x, y) != 0)
      send_cast_at(app, x, y, server_objects.get_top_id_at(x, y));
    else
      send_cast_at(app, me.x, me.y, -1);
  }
  to_normal();
  modal::end_direction_prompt(app);
}

void do_search_direction(ClientApp& app, int mode) {
  if (is_esc(app)) {
    d.print_msg("Cancelled!");
  } else {
    int x = 0, y = 0;
    key_cell(app, x, y);
    // The last argument is true only for MODE_OPEN; MODE_SEARCH sends false.
    send_search(x, y, mode == MODE_OPEN);
  }
  to_normal();
  modal::end_direction_prompt(app);
}

void do_exit_mount(ClientApp& app) {
  int x = 0, y = 0;
  if (is_esc(app)) {
    d.print_msg("Cancelled!");
  } else if (key_cell(app, x, y) != 0) {
    send_exit_mount(0, x, y);
  } else {
    return;
  }
  to_normal();
  modal::end_direction_prompt(app);
}

void do_fire(ClientApp& app) {
  int x = 0, y = 0;
  if (is_esc(app)) {
    d.print_msg("Cancelled!");
  } else if (key_cell(app, x, y) != 0) {
    // Clearing the bit of value 4 makes facings 5 and 7 compare as 1 and 3.
    int facing = me.direction & ~4;
    // With facing 1, a target off the player's row is refused; with facing 3, a target off the
    // player's column is refused. For example, facing 1 with the target at (me.x+1, me.y) fires,
    // while (me.x, me.y+1) is refused.
    bool broadside = !(facing == 1 && y != me.y) && !(facing == 3 && x != me.x);
    if (!broadside) {
      d.print_msg("Broadsides only!");
    } else {
      // The shot is sent as an offset from the player, not as map coordinates.
      send_fire(x - me.x, y - me.y);
      d.print_msg("FIRE!");
      sound.play_effect(SFX_MUSKET);
      // After a shot, the weapon's delay is loaded, attack readiness is cleared and the attack
      // timer restarts now. A refused shot closes the prompt without touching any of these.
      fire_delay = me.get_weapon_delay();
      app.session.attack_ready = 0;
      app.session.action_timers[TIMER_ATTACK] = input_clock_us();
    }
  }
  to_normal();
  modal::end_direction_prompt(app);
}

// ---- Lists ------------------------------------------------------------------------

// The parts of the rearranging line that take one side (carried or
// banked) of `before` to `after`, the order the view showed. The line
// carries each item's net places, which a server applies part by part, in
// turn. Where the moves of two items interleaved, that replay ends in
// another order than the view's: the line then moves each item once,
// straight to its place.
std::vector<std::pair<Item, int>> rearranging_parts(const ItemList& before, const ItemList& after,
                                                    bool banked) {
  std::vector<std::pair<Item, int>> net;
  // Each pick entry adds +1 to its item when its flag is set (a move up in replay_rearrangement)
  // and -1 otherwise, grouped in order of first appearance. For example, A up, A up, B down, A
  // down gives A:+1 and B:-1.
  for (const PickEntry& p : pick_list) {
    const int step = p.flag != 0 ? 1 : -1;
    auto n = std::find_if(net.begin(), net.end(), [&](const auto& m) { return m.first == p.item; });
    if (n != net.end())
      n->second += step;
    else
      net.emplace_back(p.item, step);
  }
  // The net moves are replayed on a copy, and only the rows of the requested side are compared
  // against the view's order.
  ItemList replayed;
  replayed.copy_from(before);
  for (const auto& m : net) replayed.move_places(m.first, m.second);
  if (view_rows(replayed, banked) != view_rows(after, banked)) return straight_moves(before, after, banked);
  return net;
}

// Replays the reordering of the view on the inventory and tells the server.
void replay_rearrangement(int list_id) {
  ItemList before;
  // The snapshot is taken before the picks are replayed, in their original order, on the live
  // inventory.
  before.copy_from(items);
  for (const PickEntry& p : pick_list) {
    if (p.flag != 0)
      items.move_up(p.item);
    else
      items.move_down(p.item);
  }
  // List id 1 is the bank: end_rearrangement passes 1 for MODE_VIEW_BANK, and only that id is
  // treated as the banked side.
  send_rearrangement(list_id, rearranging_parts(before, items, list_id == 1));
  // Clearing the picks keeps a later end of the view from sending the same moves again.
  pick_list.clear();
}

// A stock the server opened for rearranging is not the inventory: the view
// moved its rows, and the server, which opened it, takes the line for it.
void send_stock_rearrangement() {
  // The stock as the server sent it: the view's steps undone, the last first.
  ItemList before;
  before.copy_from(temp_list);
  for (auto p = pick_list.rbegin(); p != pick_list.rend(); ++p) {
    if (p->flag != 0)
      before.move_down(p->item);
    else
      before.move_up(p->item);
  }
  // temp_list still holds the view's order and so serves as `after`; the stock is sent under list
  // id 0, as the carried side.
  send_rearrangement(0, rearranging_parts(before, temp_list, false));
  pick_list.clear();
}

void do_view_list(ClientApp& app, int mode) {
  // A slot key first goes to bind_item_to_key, and the same key is then still read by the list.
  if (modal::is_slot_key(app)) bind_item_to_key(app.session.last_scancode);
  Item r = modal::read_list(app, mode == MODE_VIEW_INV ? SELECT_VIEW_INV : SELECT_VIEW_BANK, false);
  // Only -1 (the list closed) ends the view; every other result leaves it open.
  if (r.code != -1) return;
  // ESC is the inventory view's only way out, so it keeps the player's moves
  // as closing the bank view does; only a view left unchanged is cancelled.
  const bool cancelled = mode == MODE_VIEW_INV && pick_list.empty();
  d.print_msg(cancelled ? "Cancelled!" : "Done!");
  // Leaving the mode keeps the moves (modal::end_rearrangement).
  to_normal();
}

void open_use_kind(ClientApp& app, int kind) {
  // Any kind other than eat, drink or read opens the general use menu.
  switch (kind) {
    case USE_KIND_EAT: eat_menu(app); break;
    case USE_KIND_DRINK: drink_menu(app); break;
    case USE_KIND_READ: read_menu(app); break;
    default: use_item_menu(app); break;
  }
}

void do_use_list(ClientApp& app, int mode) {
  if (modal::is_slot_key(app)) bind_item_to_key(app.session.last_scancode);
  Item r = modal::read_list(app, SELECT_NORMAL, true);
  // -2 means the key picked nothing, and the list stays open.
  if (r.code == -2) return;
  if (r.code == -1) {
    // TAB closed the list asking for the next use list, SHIFT+TAB the previous one.
    const int tab = d.list_state.next_request ? 1 : d.list_state.prev_request ? -1 : 0;
    // The mode is left before another list opens, because choose_item_menu sets the mode again.
    to_normal();
    if (tab != 0) {
      // The use kinds run from 1 to 4 and wrap around. For example, TAB from READ (4) gives 5,
      // which becomes USE (1); SHIFT+TAB from USE (1) gives 0, which becomes READ (4).
      int kind = app.use_choice + (tab < 0 ? -1 : 1);
      if (kind < USE_KIND_USE) kind = USE_KIND_READ;
      if (kind > USE_KIND_READ) kind = USE_KIND_USE;
      open_use_kind(app, kind);
    } else {
      d.print_msg("Use cancelled!");
    }
    return;
  }
  app.session.chosen_item = r;
  // In MODE_USE, an item whose type is not 'i' is used in place, with a repeat direction of 0.
  // Every item in MODE_FORCEUSEDIR, and 'i' items, go on to the direction prompt.
  if (wl.get_type(r) != 'i' && mode == MODE_USE) {
    use_item_here(r);
    app.session.repeat_item = r;
    app.session.repeat_dir = 0;
    to_normal();
    return;
  }
  d.print_msg("Use %s ... which direction?", wl.get_full_name(r).c_str());
  set_interface_mode(MODE_USEDIR);
}

void do_ready_list(ClientApp& app) {
  if (modal::is_slot_key(app)) bind_item_to_key(app.session.last_scancode);
  Item r = modal::read_list(app, SELECT_READY, false);
  // Closing the ready list sends the equipment once more before leaving.
  if (r.code == -1) {
    send_equipment();
    d.print_msg("Done!");
    to_normal();
    return;
  }
  uint64_t now = get_time_us();
  // A pick is toggled only when at least READY_TOGGLE_GAP_US have passed since the last toggle. A
  // pick sooner than that, or a -2, only redraws the panel.
  if (r.code != -2 && now - app.ready_toggle_us >= READY_TOGGLE_GAP_US) {
    app.ready_toggle_us = now;
    toggle_ready_item(r);
    send_equipment();
  }
  // The mode stays open, so the panel is redrawn after every key to show the current state.
  d.draw_list_panel(&temp_list, SELECT_READY, nullptr);
}

void do_make_list(ClientApp& app) {
  Item r = modal::read_list(app, SELECT_MAKE, false);
  if (r.code == -2) return;
  if (r.code != -1) {
    make_item(r);
    app.session.craft_ready = 0;
    app.session.action_timers[TIMER_CRAFT] = input_clock_us();
    const ItemListEl* node = temp_list.find_item(r);
    // The craft delay comes from the picked node's c, or is CRAFT_DELAY_DEFAULT_MS when the item
    // is not in the list.
    craft_delay = node != nullptr ? node->c : CRAFT_DELAY_DEFAULT_MS;
  } else {
    d.print_msg("Cancelled!");
  }
  to_normal();
}

void do_material_list(ClientApp& app) {
  Item r = modal::read_list(app, SELECT_NORMAL, false);
  if (r.code == -2) return;
  if (r.code != -1)
    send_craft_material(craft_base_item, app.session.craft_request_id, r);
  else
    d.print_msg("Cancelled!");
  to_normal();
}

void do_pile_list(ClientApp& app) {
  // '=' returns before the list ever sees the key.
  if (app.session.last_ascii == '=') return;
  Item r = modal::read_list(app, SELECT_PILE, false);
  if (r.code == -2) return;
  if (r.code != -1)
    send_pile_pick(app.pile_partner, app.pile_container, app.pile_arg, r);
  else
    d.print_msg("Finished!");
  to_normal();
}

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------

namespace modal {

void end_direction_prompt(ClientApp& app) {
  // Clearing move readiness and restarting the move timer at now holds back the move that the
  // prompt's key would otherwise make.
  app.session.move_step_ready = 0;
  app.session.action_timers[TIMER_MOVE] = input_clock_us();
}

Item read_list(ClientApp& app, int kind, bool switch_flag) {
  // A mouse release over an entry returns the hovered item without consulting the key. Otherwise
  // list_input gives an item, -1 for a closed list, or -2 for no pick, as the callers treat them.
  if (app.session.left_released && app.session.hover_item.code != -1) return app.session.hover_item;
  return d.list_input(&temp_list, app.session.last_key, kind, switch_flag);
}

bool is_slot_key(const ClientApp& app) {
  // A key from a mouse release, or a keypad digit, is never a slot key, whatever scancode_to_slot
  // maps it to.
  return !app.session.left_released && !is_keypad_digit(app.session.last_scancode) &&
         scancode_to_slot(app.session.last_scancode) >= 0;
}

bool edit_number(std::string& text, int ascii, int scancode, bool allow_minus) {
  if (scancode == KEY_BACKSPACE) {
    // Backspace removes the last character, including a lone '-', and always counts as handled,
    // even on empty text.
    if (!text.empty()) text.pop_back();
    return true;
  }
  // The leading '-' does not count as a digit. For example, "-12345678" has 8 digits, so one more
  // is accepted, while a ninth digit after nine is dropped but still handled.
  size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (ascii >= '0' && ascii <= '9') {
    if (digits < TYPED_NUMBER_DIGITS) text += static_cast<char>(ascii);
    return true;
  }
  if (ascii == '-' && allow_minus) {
    // A '-' is only written into empty text; elsewhere it is swallowed but reported as handled.
    if (text.empty()) text = "-";
    return true;
  }
  // Any other key returns false, so the caller can act on it.
  return false;
}


void end_rearrangement(ClientApp& app, int mode, bool send) {
  // When nothing is to be sent, the picks are dropped, and the empty list then ends the call.
  if (!send) pick_list.clear();
  if (pick_list.empty()) return;
  // A stock the server opened for rearranging has a partner; the player's
  // own views have none.
  if (mode == MODE_VIEW_INV && app.session.list_partner >= 0)
    send_stock_rearrangement();
  else
    replay_rearrangement(mode == MODE_VIEW_INV ? 0 : 1);
}

}  // namespace modal

// ---- Typed numbers -------------------------------------------------------------------

int64_t parse_count(const std::string& text) {
  int64_t value = 0;
  bool any = false;
  for (char c : text) {
    // Any non-digit, including '-', makes the whole text -1.
    if (c < '0' || c > '9') return -1;
    any = true;
    value = value * 10 + (c - '0');
    // The value is clamped at every step, so value*10 stays far below the int64 limit. For
    // example, "99999999999" ends as 2147483647.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return any ? value : -1;
}

bool parse_price(const std::string& text, int32_t& price) {
  if (text.empty()) return false;
  int32_t v = 0;
  // from_chars on an int32 accepts a leading '-' but not '+', and fails on values out of range.
  // The check on `end` rejects trailing characters. On failure, `price` keeps its old value.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  price = v;
  return true;
}

int64_t drop_quantity(int64_t count, int64_t held, bool dm) {
  // For example, with held 5: count 0 gives 5, count 7 gives 5, or 7 for a game master, and count
  // 3 gives 3.
  if (count <= 0) return held;
  if (count > held && !dm) return held;
  return count;
}

// ---- List openers ----------------------------------------------------------------------

void choose_item_menu(ClientApp& app, int filter, int use_kind, const char* title,
                      const char* empty_text, const char* prompt, const char* force_prompt) {
  // The kind is recorded so that TAB in do_use_list knows which list comes next; the use timer
  // restarts now.
  app.use_choice = use_kind;
  app.session.use_ready = 0;
  app.session.action_timers[TIMER_USE] = input_clock_us();
  d.list_title = title;
  // An empty list prints its message but is still opened, and the mode is still set.
  if (construct_item_list(temp_list, filter) == 0) d.print_msg("%s", empty_text);
  d.list_input_kind3(&temp_list, '!', true);
  // The prompt is printed only on display 1 and only when the list has an entry.
  if (d.curr_display == 1 && temp_list.first != nullptr)
    d.print_msg("%s", app.use_choice_flag ? force_prompt : prompt);
  clear_repeat_flags();
  set_interface_mode(app.use_choice_flag ? MODE_FORCEUSEDIR : MODE_USE);
}

void use_item_menu(ClientApp& app) {
  // With use_choice_flag set, every item is listed instead of only usable ones.
  choose_item_menu(app, app.use_choice_flag ? ITEMS_ALL : ITEMS_USABLE, USE_KIND_USE, "USE",
                   "You have nothing to use in your inventory.", "What would you like to use?",
                   "Use item ...");
}

void eat_menu(ClientApp& app) {
  choose_item_menu(app, ITEMS_FOOD, USE_KIND_EAT, "EAT", "You have nothing to eat!",
                   "What would you like to eat?", "Use food ...");
}

void drink_menu(ClientApp& app) {
  choose_item_menu(app, ITEMS_DRINKABLE, USE_KIND_DRINK, "DRINK", "You have nothing to drink!",
                   "What would you like to drink?", "Use potion/beverage ...");
}

void read_menu(ClientApp& app) {
  choose_item_menu(app, ITEMS_READABLE, USE_KIND_READ, "READ", "You don't have anything to read!",
                   "What would you like to read?", "Read book/scroll ...");
}

// ---- The dispatcher ----------------------------------------------------------------------

void ClientApp::do_non_normal_mode() {
  FunctionTrace trace("do non normal mode");
  const int mode = static_cast<int>(gc_interface_mode);
  // Menu modes are checked before the switch and never reach it.
  if (is_menu_mode(mode)) {
    do_menu_mode(*this, mode);
    return;
  }
  // One handler per key: a mode entered by a handler waits for the next key.
  switch (mode) {
    case MODE_READY: do_ready_list(*this); break;
    case MODE_LEVEL_UP: modal::do_level_up(*this); break;
    case MODE_BUY: modal::do_trade_mode(*this, mode); break;
    case MODE_GETLIST: do_pile_list(*this); break;
    case MODE_SELL: modal::do_trade_mode(*this, mode); break;
    case MODE_DROPALL:
    case MODE_DROPALL2:
    case MODE_DROP2:
    case MODE_DROPALL3: modal::do_drop_modes(*this, mode); break;
    case MODE_USE:
    case MODE_FORCEUSEDIR: do_use_list(*this, mode); break;
    case MODE_USEDIR: do_use_direction(*this); break;
    case MODE_ABILITY: modal::do_ability_list(*this); break;
    case MODE_MAKE: do_make_list(*this); break;
    case MODE_MAKE_CHOOSE_MAT: do_material_list(*this); break;
    case MODE_VIEW_INV:
    case MODE_VIEW_BANK: do_view_list(*this, mode); break;
    case MODE_CAST:
    case MODE_BIND_KEY: modal::do_spell_entry(*this, mode); break;
    case MODE_CHAT:
    case MODE_NPCTALK: modal::do_text_entry(*this, mode); break;
    case MODE_TALK: do_talk_direction(*this); break;
    case MODE_CASTDIR: do_cast_direction(*this); break;
    case MODE_GET:
    case MODE_GETONE: do_get_direction(*this, mode); break;
    case MODE_LOOK:
    case MODE_ACTIVATE: do_look_direction(*this, mode); break;
    case MODE_SEARCH:
    case MODE_OPEN: do_search_direction(*this, mode); break;
    case MODE_EXIT_MOUNT: do_exit_mount(*this); break;
    case MODE_FIRE: do_fire(*this); break;
    case MODE_QUIT: do_quit_prompt(*this); break;
    default: break;  // CCAST and unknown modes ignore keys
  }
}
