// Normal-mode keys: the key of the pass in MODE_NORMAL, tried in a fixed order,
// and the per-pass queued cast and repeat steps.

#include "input/normal_keys.h"

#include <allegro.h>

#include "app/client_app.h"
#include "app/play_messages.h"
#include "app/requests.h"
#include "core/config_file.h"
#include "core/item_data.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/string_utils.h"
#include "core/utils.h"
#include "display/display.h"
#include "display/list_keys.h"
#include "display/list_panel.h"
#include "input/frame_input.h"
#include "input/hotkeys.h"
#include "input/item_lists.h"
#include "input/keymap.h"
#include "input/menu_modes.h"
#include "input/modal_input.h"
#include "input/options.h"
#include "input/player_actions.h"
#include "script/script_host.h"
#include "world/cmap.h"
#include "world/item_list.h"
#include "world/player.h"

// Reads the one key of each pass in MODE_NORMAL and acts on it, trying its handlers in a fixed
// order so that a key which uses a hotkey slot is not also read as a command. do_normal_mode runs
// the slots, a small either-or group, SPACE, help and ESC, then hands over to do_repeat_keys,
// do_toggle_keys, do_chat_entry and do_command_keys, skipping the later ones by the player's
// state. The handlers share the session's ready flags: take clears a flag and stamps its timer,
// and every action tests its flag first. cast_or_queue stores a spell that do_queued_cast later
// casts, and do_repeat_keys turns on repeat modes that do_use_again acts on each pass.
// objlist_trace is flipped only by a game-master key combination.
bool objlist_trace = false;

// Casts at once when the spell flag is ready. A CAST_WAITING result means the spell needs a
// direction, so the mode switches to read one. The name is kept in last_spell for F10 and repeat
// cast. When not ready and queueing is on, the name is stored for do_queued_cast. When neither
// holds, the key does nothing.
void cast_or_queue(ClientApp& app, const std::string& name) {
  if (app.session.spell_ready) {
    if (cast_spell(app, name, true) == CAST_WAITING) set_interface_mode(MODE_CASTDIR);
    app.session.last_spell = name;
    clear_repeat_flags();
  } else if (options.get(OPT_SPELL_QUEUEING)) {
    quick_cast_spell = name;
    // QUEUED_NO_CELL tells do_queued_cast that no cell was given, so it goes through cast_spell
    // instead of casting at me plus (cast_dx, cast_dy).
    app.cast_dx = QUEUED_NO_CELL;
    app.cast_dy = 0;
  }
}

namespace {
bool shift() { return is_shift_down(); }
bool ctrl() { return is_ctrl_down(); }
bool alt() { return is_alt_down(); }
// True only when none of shift, ctrl and alt is held.
bool no_mod() { return !shift() && !ctrl() && !alt(); }
bool key_of(int action, int scancode) { return keymap.is_key(action, scancode); }

// Clears a ready flag and stamps its time.
void take(uint8_t& flag, int timer) {
  // Every caller tests the flag before acting, so a zero flag blocks that action.
  flag = 0;
  app.session.action_timers[timer] = input_clock_us();
}

// The cell of the last used item: from its remembered key, else the player's own.
void repeat_cell(int& x, int& y) {
  // Starting from the player's cell means a repeat_dir of 0 (no remembered key) uses the item in
  // place.
  x = me.x;
  y = me.y;
  if (app.session.repeat_dir != 0) get_dir_from_key(app.session.repeat_dir, x, y, 5);
}

void use_last_item_again() {
  int x = 0, y = 0;
  repeat_cell(x, y);
  // Checks the quantity first, so a used-up item prints a message instead of sending a request.
  if (items.get_qty(app.session.repeat_item) > 0)
    use_item_at(app.session.repeat_item, x, y);
  else
    d.print_msg("You no longer have that item!");
}

void ask_direction(int mode, const char* what) {
  // The mode is set first so that the next key is read as a direction; for example "Look" prints
  // "Look ... which direction?".
  set_interface_mode(mode);
  d.print_msg("%s ... which direction?", what);
}

// Opens the temporary list as a list of kind `kind`, on its first entry;
// the caller sets the mode that reads its keys.
void open_list(int kind) { d.list_input(&temp_list, '!', kind, false); }

void open_chat(const std::string& text) {
  // The line is prefilled and the cursor goes to its end; for "/p " input_pos is 3, so typing
  // follows the prefix.
  app.session.input_text = text;
  app.session.input_pos = static_cast<int32_t>(text.size());
  set_interface_mode(MODE_CHAT);
  d.draw_input_line("Say: ", app.session.input_text, app.session.input_pos);
}

// A shot with the wielded ranged weapon, or with the first one carried,
// which is readied for the shot and put back when no shot was made.
void fire_ranged() {
  // A wielded ranged weapon shoots directly, with no swap and no re-equip.
  if (wl.is_ranged(me.weapon)) {
    ranged_attack(app, 0);
    return;
  }
  const Item bow = me.get_first_ranged_weapon();
  if (!bow.is_valid()) {
    d.print_msg("Shooting requires ranged weapon or captaincy of ship!");
    return;
  }
  // The current weapon is remembered so it can be readied again if the shot fails.
  const Item previous = me.weapon;
  // A cursed weapon cannot be swapped out, so the shot is refused before any equipment changes.
  if (previous.is_valid() && previous.is_cursed()) {
    d.print_msg("You can't shoot your %s because your %s is welded to your hand!", wl.get_name(bow).c_str(),
                wl.get_name(previous).c_str());
    return;
  }
  // The bow is readied and sent before the attack because ranged_attack reads me.weapon for the
  // ammo type and the fire delay.
  toggle_ready_item(bow);
  send_equipment();
  // ranged_attack returns 1 only when a shot is sent. On no ammo, confusion or no target the old
  // weapon is readied again. After a real shot the bow stays wielded, and it also stays when there
  // was no previous weapon.
  if (ranged_attack(app, 0) != 1 && previous.is_valid()) {
    toggle_ready_item(previous);
    send_equipment();
  }
}

// The three stats' names and keys from "dat/common.cfg".
std::string stat_part(const char* cfg_key, int n) {
  // Splits the comma-separated config value; an index past the end yields an empty string, e.g.
  // "a,b" with n 2 gives "".
  std::vector<std::string> parts;
  split(common_cfg.get(cfg_key), ",", parts);
  return n < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(n)] : std::string();
}
char stat_key_char(int n) {
  // Takes the first character of the configured key, or '?' when the entry is missing or empty.
  std::string k = stat_part("stat_key", n);
  return k.empty() ? '?' : k[0];
}
}  // namespace

void ClientApp::do_normal_mode() {
  // The scancode is read once so every step below tests the same key.
  const int sc = session.last_scancode;
  // 1. Hotkey slots.
  if (!me.has_status(HN_HELD) && !me.has_status(HN_ASLEEP) && !me.has_status(HN_IN_STOCKS) &&
      me.hp > 0 && !ctrl() && !alt()) {
    // Partly typed spell words are dropped on every pass that passes the status check.
    session.spell_words.clear();
    // A negative slot means the key is not a hotkey key.
    const int s = scancode_to_slot(sc);
    std::string name;
    // Plain F10 recasts the last spell, but a spell bound to F10's own slot replaces that name.
    if (sc == KEY_F10 && !shift()) name = session.last_spell;
    if (s >= 0) {
      // With shift held, an item bound to an F1–F8 slot is skipped, leaving shift+F key for spell
      // binding in do_repeat_keys.
      const bool f_slot = s >= HOTKEY_F1_SLOT && s <= HOTKEY_F8_SLOT;
      if (me.item_binds[s].is_valid() && !(shift() && f_slot)) {
        use_key_item(sc, session.use_ready, session.action_timers[TIMER_USE], session.chosen_item,
                     session.repeat_item);
        // Clearing repeat_dir makes F9 reuse the item at the player's own cell, through
        // repeat_cell.
        session.repeat_dir = 0;
        return;
      }
      // Shift never casts a slot spell.
      if (!shift() && spells.is_valid_id(me.spell_binds[s])) name = spells.get_spell_str(me.spell_binds[s]);
    }
    if (!name.empty()) {
      cast_or_queue(*this, name);
      return;
    }
  }
  // 2. Game-master view, buy, stats, map.
  if (alt() && key[KEY_V] && me.is_dm()) {
    me.dm_xray = !me.dm_xray;
  } else if (key_of(KA_BUY, sc) && no_mod()) {
    if (session.buy_ready) {
      take(session.buy_ready, TIMER_BUY);
      send_buy_request(static_cast<unsigned long>(items.checksum(false)),
                       static_cast<unsigned long>(items.checksum(true)));
    }
  } else if (key_of(KA_STATS, sc)) {
    // Ctrl switches the minimap span, alt toggles the reset flag, and a plain press turns the stat
    // page. Ctrl+alt changes nothing but still redraws.
    if (ctrl() && !alt()) {
      d.minimap_span = d.minimap_span == MINIMAP_SPAN_NEAR ? MINIMAP_SPAN_FAR : MINIMAP_SPAN_NEAR;
    } else if (alt() && !ctrl()) {
      d.statbox_reset = !d.statbox_reset;
    } else if (!alt() && !ctrl()) {
      d.cycle_statbox_page(shift());
      // A set reset flag sends the page back to 0 once and then clears itself.
      if (d.statbox_reset) {
        d.statbox_page = 0;
        d.statbox_reset = 0;
      }
    }
    // Redraws the stats after any of the branches above.
    d.playerstats();
  } else if (key_of(KA_MAP, sc)) {
    view_map();
  }
  // 3. SPACE, help and ESC.
  if (sc == KEY_SPACE && session.space_ready) {
    take(session.space_ready, TIMER_SPACE);
    send_space_key(me.map_level);
    d.scroll_offset = 0;
  }
  // Tests the character, not the scancode, so '?' matches whatever key combination types it.
  if (session.last_ascii == '?') {
    set_interface_mode(MODE_HELP);
    d.print_msg("Viewing help ... press ESC when done.");
    d.help_scroll = 0;
  }
  if (sc == KEY_ESC) {
    // The hint prints only when no repeat mode was on, so the first ESC just stops repeating.
    if (!any_repeat_flag()) d.print_msg("Help: %cPress F12 for menu.", 9);
    clear_repeat_flags();
  }
  // 4. The rest, as far as the player's state allows.
  if (me.has_status(HN_HELD) || me.has_status(HN_ASLEEP)) return;
  do_repeat_keys();
  do_toggle_keys();
  do_chat_entry();
  if (me.hp < 1 || me.has_status(HN_IN_STOCKS)) return;
  do_command_keys();
}

void ClientApp::do_repeat_keys() {
  if (me.has_status(HN_IN_STOCKS)) return;
  const int sc = session.last_scancode;
  const bool sh = shift();
  const bool shapeshifted = me.has_status(HN_WEREWOLF_FORM) || me.has_status(HN_POLYMORPHED);
  // Plain F9 uses the remembered item once and takes the use flag.
  if (sc == KEY_F9 && !sh && me.hp > 0 && session.repeat_item.is_valid() && session.use_ready) {
    take(session.use_ready, TIMER_USE);
    use_last_item_again();
  } else if (sc == KEY_F9 && sh && !app.session.repeat_use) {
    clear_repeat_flags();
    app.session.repeat_use = true;
    d.print_msg("Repeat use on.");
  } else if (sc == KEY_F10 && sh) {
    clear_repeat_flags();
    app.session.repeat_cast = true;
    d.print_msg("Repeat cast on.");
  } else if (sc == KEY_F11 && sh) {
    // Repeat make needs a chosen craft item and normal form; otherwise shift+F11 silently does
    // nothing.
    if (!shapeshifted && craft_chosen_item.code != 0) {
      clear_repeat_flags();
      app.session.repeat_make = true;
      d.print_msg("Repeat make on.");
    }
  } else if (sc == KEY_F11 && me.hp >= 1 && session.craft_ready && !shapeshifted &&
             craft_chosen_item.code != 0) {
    take(session.craft_ready, TIMER_CRAFT);
    make_item(craft_chosen_item);
  }
  // Shift with a digit or F1–F8 binds a spell when casting by words is configured. KEY_3 gives
  // slot 3, and F3 gives HOTKEY_F1_SLOT + 2.
  const bool digit = sc >= KEY_0 && sc <= KEY_9;
  const bool f_key = sc >= KEY_F1 && sc <= KEY_F8;
  if (sh && (digit || f_key) && common_cfg.get_int("cast_with_words") != 0 && me.hp > 0) {
    session.button_number = digit ? sc - KEY_0 : HOTKEY_F1_SLOT + sc - KEY_F1;
    bind_spell_to_key(*this, f_key);
  }
  // These keys are independent of the chain above. Print-screen takes the use flag, so screenshots
  // share the use cooldown.
  if (sc == KEY_PGUP) d.scroll_messages_up();
  else if (sc == KEY_PGDN) d.scroll_messages_down();
  else if (sc == KEY_END) d.scroll_messages_reset();
  else if (sc == KEY_PRTSCR && session.use_ready) {
    d.screenshot();
    take(session.use_ready, TIMER_USE);
  }
}

void ClientApp::do_toggle_keys() {
  // One else-if chain, so the first matching combination wins.
  const int sc = session.last_scancode;
  const bool sh = shift(), ct = ctrl(), al = alt();
  // Ctrl+talk reopens a whisper to the last partner as "/msg name ".
  if (ct && !al && !sh && key_of(KA_TALK, sc) && !whisper_partner().empty()) {
    open_chat("/msg " + whisper_partner() + " ");
  } else if (key_of(KA_EXIT_MOUNT, sc) &&
             (me.has_status(HN_PILOT) || me.has_status(HN_PASSENGER) || me.has_status(HN_MOUNTED) ||
              me.has_status(HN_POLYMORPHED)) &&
             session.buy_ready && !sh && !ct && !al) {
    // The flag is taken before the branches, so even asking for a direction uses it up. A mount on
    // a dry cell is left at once; a wet cell, piloting or being a passenger asks for a direction
    // instead.
    take(session.buy_ready, TIMER_BUY);
    if (me.has_status(HN_POLYMORPHED)) {
      send_exit_mount(9, me.x, me.y);
    } else if (me.has_status(HN_MOUNTED) && !cmap.is_wet(me.x, me.y)) {
      d.print_msg("X-it mount!");
      send_exit_mount(0, me.x, me.y);
    } else {
      d.print_msg("X-it ... which direction?");
      set_interface_mode(MODE_EXIT_MOUNT);
    }
  } else if (sh && al && ct && sc == KEY_D && me.is_dm()) {
    // Game-master only, with ctrl+alt+shift+D.
    debug_echo = !debug_echo;
    d.print_msg("Packet dump: %s", debug_echo ? "on" : "off");
  } else if (sh && al && ct && (sc == KEY_B || sc == KEY_O) && me.is_dm()) {
    objlist_trace = !objlist_trace;
    d.print_msg("Objlist: %s", objlist_trace ? "on" : "off");
  } else if (sc == KEY_F1 && (al || ct) && !sh && me.hp < 1) {
    send_dead_key();
  } else if (sc == KEY_F3 && (al || ct) && !sh) {
    static const char* const names[] = {"Rage/mana", "Rage", "Mana"};
    // Cycles 0, 1, 2 and back to 0; 0 means the bar is off.
    rage_bar = (rage_bar + 1) % 3;
    // A negative stored value stays negative under %, so it is forced to 0 to keep the names index
    // valid. Saving it in client_cfg keeps the choice.
    if (rage_bar < 0) rage_bar = 0;
    client_cfg.set_int("rage_bar", rage_bar);
    d.print_msg("%s bar: %s", names[rage_bar], rage_bar == 0 ? "off" : "on");
  } else if (sc == KEY_F5 && al && !ct && !sh) {
    // Alt+F5 reloads scripts and prints the outcome.
    d.print_msg("%s", script_reload_message(load_scripts()).c_str());
  } else if (sc == KEY_F12 && !sh && !al) {
    // Plain F12 opens the menu on its first page; ctrl+F12 calls toggle_fullscreen_or_quit.
    // Alt+F12 does nothing here.
    if (!ct) {
      set_interface_mode(MODE_QYXMENU);
      d.menu_page = 0;
    } else {
      toggle_fullscreen_or_quit();
    }
  }
}

void ClientApp::do_chat_entry() {
  // Works on the typed character. 13 is Enter: shift+Enter opens a "/g " line, and ctrl+Enter
  // opens nothing.
  switch (session.last_ascii) {
    case 13:
      if (!ctrl()) open_chat(shift() ? "/g " : "");
      break;
    case '/':
      open_chat("/");
      break;
    case '\\':
      open_chat("/p ");
      break;
    case '|':
      open_chat("/me ");
      break;
    default:
      break;
  }
}

void ClientApp::do_command_keys() {
  const int sc = session.last_scancode;
  const bool sh = shift(), ct = ctrl(), al = alt();
  // none is true only with no modifier held.
  const bool none = !sh && !ct && !al;
  const bool shapeshifted = me.has_status(HN_WEREWOLF_FORM) || me.has_status(HN_POLYMORPHED);
  // A nonzero config entry "disable_keymap_" plus the action number turns off that action's key.
  // Only hide and meditate check it here.
  auto keymap_off = [](int action) {
    return common_cfg.get_int("disable_keymap_" + std::to_string(action)) != 0;
  };
  // One else-if chain: the order matters where a key matches several branches, as hide does.
  if (key_of(KA_ACTIVATE, sc) && none && session.buy_ready) {
    take(session.buy_ready, TIMER_BUY);
    ask_direction(MODE_ACTIVATE, "Activate");
  } else if (key_of(KA_CAST, sc) && !al && !ct) {
    // The cooldown is checked first. Typed entry needs casting by words and no shift; shift, or
    // words turned off, opens the ability list.
    if (!session.spell_ready) {
      d.print_msg("You must wait before using another ability.");
    } else if (common_cfg.get_int("cast_with_words") != 0 && !sh) {
      set_interface_mode(MODE_CAST);
      session.spell_words.clear();
      session.input_text.clear();
      session.input_pos = 0;
      d.draw_input_line("Spell/ability: ", session.input_text, session.input_pos);
    } else if (construct_ability_list(temp_list) == 0) {
      d.print_msg("You have no abilities!");
    } else {
      open_list(SELECT_ABILITY);
      d.print_msg("Select spell/ability to use ...");
      set_interface_mode(MODE_ABILITY);
    }
  } else if (key_of(KA_CROSSHAIR, sc) && !ct) {
    // A plain press toggles the crosshair, and turning it on picks a target and stamps
    // TIMER_BLINK. Alt toggles the lock and locks on the current target_id. Shift cycles the
    // target type.
    if (!sh && !al) {
      crosshair = !crosshair;
      d.print_msg("Crosshair %s", crosshair ? "on" : "off");
      if (crosshair) {
        get_new_target();
        session.action_timers[TIMER_BLINK] = input_clock_us();
        d.playerstats();
      }
    } else if (al) {
      target_locked = !target_locked;
      d.print_msg("Target %s", target_locked ? "locked" : "unlocked");
      locked_target_id = target_id;
    } else {
      // Cycles through the TARGET_TYPES values. The party type gets its own message; the others
      // are named from kinds.
      target_type = (target_type + 1) % TARGET_TYPES;
      if (target_type < 0) target_type = TARGET_ALL;
      static const char* const kinds[] = {"all", "good", "evil"};
      if (target_type == TARGET_PARTY) d.print_msg("Targeting party members.");
      else d.print_msg("Targeting %s creatures.", kinds[target_type]);
      target_id = -1;
      client_cfg.set_int("target_type", target_type);
      d.draw_window(false, &visible_creatures);
      next_target();
      if (target_id == -1) get_new_target();
    }
  } else if (key_of(KA_DRINK, sc) && session.use_ready && !al && !ct) {
    // Shift is passed to the menu through use_choice_flag.
    use_choice_flag = sh;
    drink_menu(*this);
  } else if (key_of(KA_DROP, sc) && !sh && !ct) {
    d.list_title = "DROP";
    // Alt lists ITEMS_OTHER instead of everything; an empty list returns before any mode change.
    if (construct_item_list(temp_list, al ? ITEMS_OTHER : ITEMS_ALL) == 0) {
      d.print_msg("You don't have anything to drop!");
      return;
    }
    open_list(SELECT_NORMAL);
    d.print_msg("Drop ... select item ...");
    if (!options.get(OPT_DISABLE_HELP_MESSAGES)) {
      const std::string b = keymap.get_binding_text(KA_DROP, false);
      d.print_msg("To multi-drop, hit %s (or CTRL+%s when /searching) or right-click to flag items to drop, "
                  "then hit Enter to finish or ESC to cancel.",
                  b.c_str(), b.c_str());
    }
    set_interface_mode(MODE_DROPALL);
  } else if (key_of(KA_EAT, sc) && session.use_ready && !al && !ct) {
    use_choice_flag = sh;
    eat_menu(*this);
  } else if (key_of(KA_FIRE, sc) && none && session.attack_ready) {
    // A pilot aims the cannons by direction; anyone else shoots.
    if (me.has_status(HN_PILOT)) ask_direction(MODE_FIRE, "Fire cannons");
    else fire_ranged();
  } else if (key_of(KA_GET, sc) && !al && session.buy_ready) {
    // Shift XOR the swap option picks get-here. With swap on, a plain press (false != true) gets
    // here at once. Ctrl asks a direction for MODE_GETONE.
    const bool swap = options.get(OPT_SWAP_GET_KEYS);
    if (sh != swap) {
      take(session.buy_ready, TIMER_BUY);
      send_get_here();
    } else {
      ask_direction(ct ? MODE_GETONE : MODE_GET, "Get");
    }
  } else if (key_of(KA_HIDE, sc) && none && session.hide_ready && !me.has_status(HN_HIDING) &&
             !keymap_off(KA_HIDE)) {
    send_hide(true);
    take(session.hide_ready, TIMER_HIDE);
    clear_repeat_flags();
  } else if (key_of(KA_HIDE, sc) && sh && me.has_status(HN_HIDING) && !keymap_off(KA_HIDE)) {
    send_hide(false);
  } else if (key_of(KA_IGNITE, sc) && !al && !ct && session.use_ready) {
    // Shift sends 0 and a plain press sends 1.
    send_ignite(sh ? 0 : 1);
    take(session.use_ready, TIMER_USE);
  } else if (key_of(KA_INVENTORY, sc) && !al && !ct) {
    // Shift views the bank. An empty bank that was never synced gets a tip instead.
    const bool bank = sh;
    int n = construct_item_list(temp_list, bank ? ITEMS_BANKED : ITEMS_ALL);
    if (n == 0) {
      if (bank && !me.bank_synced)
        d.print_msg("TIP: you need to go to the bank first to sync your bank account before you can sort it!");
      else
        d.print_msg("You have nothing in your %s.", bank ? "bank vault" : "inventory");
      return;
    }
    d.list_title = bank ? "VIEW BANK" : "VIEW INVENTORY";
    // The player's own lists: no trading partner, and no moves made yet.
    session.list_partner = -1;
    pick_list.clear();
    open_list(bank ? SELECT_VIEW_BANK : SELECT_VIEW_INV);
    d.print_msg("Rearranging %s (use shift+arrow or shift+wheel to move an item) ...",
                bank ? "bank vault" : "inventory");
    set_interface_mode(bank ? MODE_VIEW_BANK : MODE_VIEW_INV);
  } else if (key_of(KA_LOOK, sc) && none && session.buy_ready) {
    take(session.buy_ready, TIMER_BUY);
    ask_direction(MODE_LOOK, "Look");
  } else if (key_of(KA_MEDITATE, sc) && !me.has_status(HN_WEREWOLF_FORM) && none &&
             session.buy_ready && !keymap_off(KA_MEDITATE)) {
    take(session.buy_ready, TIMER_BUY);
    send_meditate();
  } else if (key_of(KA_READ, sc) && !al && !ct) {
    use_choice_flag = sh;
    read_menu(*this);
  } else if (key_of(KA_READY, sc) && !al && !ct) {
    if (shapeshifted) {
      d.print_msg("Must be in non-polymorphed form!");
      return;
    }
    // Shift lists every item; a plain press lists only what construct_ready_list returns.
    if ((sh ? construct_item_list(temp_list, ITEMS_ALL) : construct_ready_list(temp_list)) == 0) {
      d.print_msg(sh ? "You have nothing at all to equip." : "You have nothing to equip.");
      return;
    }
    d.list_title = "READY";
    open_list(SELECT_READY);
    d.print_msg("Readying arms ...");
    set_interface_mode(MODE_READY);
  } else if (key_of(KA_SEARCH, sc) && session.buy_ready && !al && !ct) {
    take(session.buy_ready, TIMER_BUY);
    ask_direction(sh ? MODE_OPEN : MODE_SEARCH, sh ? "Open" : "Search (and open)");
  } else if (key_of(KA_BUY, sc) && sh && !al && !ct && session.buy_ready) {
    take(session.buy_ready, TIMER_BUY);
    send_shift_buy_request(static_cast<unsigned long>(items.checksum(false)),
                           static_cast<unsigned long>(items.checksum(true)));
  } else if (key_of(KA_TALK, sc) && none) {
    ask_direction(MODE_TALK, "Talk");
  } else if (key_of(KA_USE, sc) && session.use_ready && !al && !ct) {
    use_choice_flag = sh;
    use_item_menu(*this);
  } else if (sc == KEY_F2 && (al || ct) && !sh && session.level_up_pending) {
    // Clearing the pending flag allows only one entry. The points are saved at entry, and
    // stat_part and stat_key_char name the three stats from the config.
    session.level_up_pending = 0;
    session.level_up_saved_points = me.stat_points;
    set_interface_mode(MODE_LEVEL_UP);
    d.print_msg("Press %c to bump %s, %c to bump %s, and %c to bump %s. You have %d point(s) to distribute. "
                "Press ESC to cancel.",
                stat_key_char(0), stat_part("stats", 0).c_str(), stat_key_char(1),
                stat_part("stats", 1).c_str(), stat_key_char(2), stat_part("stats", 2).c_str(),
                me.stat_points);
  }
}

void ClientApp::do_use_again() {
  // Werewolf form ends every repeat mode.
  if (me.has_status(HN_WEREWOLF_FORM)) {
    clear_repeat_flags();
    return;
  }
  // Repeat use runs only in normal or chat mode while no direction key is held (get_keypad_dir 5),
  // so moving pauses it.
  if (app.session.repeat_use && me.hp > 0 && session.repeat_item.is_valid() && session.use_ready &&
      (gc_interface_mode == MODE_NORMAL || gc_interface_mode == MODE_CHAT) &&
      get_keypad_dir() == 5) {
    take(session.use_ready, TIMER_USE);
    use_last_item_again();
  }
  // Repeat cast aims one cell from the player in cast_facing, which send_cast_at sets.
  if (app.session.repeat_cast && me.hp >= 1 && session.spell_ready && !session.last_spell.empty()) {
    int x = me.x, y = me.y;
    dir_to_xy(cast_facing, x, y);
    cast_spell_at(*this, session.last_spell, x, y);
  }
  if (app.session.repeat_make && me.hp >= 1 && session.craft_ready) {
    take(session.craft_ready, TIMER_CRAFT);
    make_item(craft_chosen_item);
  }
}

void ClientApp::do_queued_cast() {
  // The queue is emptied after one try whatever the result, so a refused cast is not retried.
  if (quick_cast_spell.empty() || !session.spell_ready) return;
  const std::string name = quick_cast_spell;
  if (cast_dx == QUEUED_NO_CELL) {
    if (cast_spell(*this, name, true) == CAST_WAITING) set_interface_mode(MODE_CASTDIR);
  } else {
    cast_spell_at(*this, name, me.x + cast_dx, me.y + cast_dy);
  }
  session.last_spell = name;
  quick_cast_spell.clear();
}
