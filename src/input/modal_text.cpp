// The typed-text modes: the chat and NPC talk lines with their history and
// whisper partners, the spell letters of casting and binding, the ability
// list with its slot bindings, and the level-up point choice.

#include <allegro.h>

#include <cctype>

#include "app/client_app.h"
#include "app/play_messages.h"
#include "app/requests.h"
#include "core/skills_classes.h"
#include "core/spells.h"
#include "core/string_utils.h"
#include "display/display.h"
#include "display/list_panel.h"
#include "input/hotkeys.h"
#include "input/keymap.h"
#include "input/modal_input.h"
#include "input/player_actions.h"
#include "world/item_list.h"
#include "world/player.h"

namespace {

void to_normal() { set_interface_mode(MODE_NORMAL); }
// Both Enter keys, main and keypad, count.
bool is_enter(const ClientApp& app) {
  return app.session.last_scancode == KEY_ENTER || app.session.last_scancode == KEY_ENTER_PAD;
}

// ---- Chat and NPC talk ------------------------------------------------------------

const char* text_prompt(int mode) { return mode == MODE_NPCTALK ? "Your interest? " : "Say: "; }

void show_text_line(ClientApp& app, int mode) {
  d.draw_input_line(text_prompt(mode), app.session.input_text, app.session.input_pos);
}

void add_history(ClientApp& app, const std::string& line) {
  app.input_history.push_back(line);
  // The history keeps at most CHAT_HISTORY_MAX lines, dropping the oldest first. The position is
  // set one past the end, so the first recall with -1 gives the newest line. For example, with 50
  // lines, a new one makes 51, the first is erased, and the position becomes 50.
  while (app.input_history.size() > static_cast<size_t>(CHAT_HISTORY_MAX))
    app.input_history.erase(app.input_history.begin());
  app.session.history_pos = static_cast<int32_t>(app.input_history.size());
}

void recall_history(ClientApp& app, int step) {
  const int n = static_cast<int>(app.input_history.size());
  if (n == 0) return;
  // The position is clamped to 0..n-1, so recalling past either end repeats the oldest or newest
  // line. The cursor moves to the end of the recalled text.
  int pos = app.session.history_pos + step;
  if (pos < 0) pos = 0;
  if (pos > n - 1) pos = n - 1;
  app.session.history_pos = pos;
  app.session.input_text = app.input_history[static_cast<size_t>(pos)];
  app.session.input_pos = static_cast<int32_t>(app.session.input_text.size());
}

// Addresses the current partner; when the line already does, the next one
// (with SHIFT the previous one) instead.
void next_whisperer(ClientApp& app) {
  const int n = static_cast<int>(app.whisper_partners.size());
  if (app.session.input_text == "/msg " + app.whisper_partner() + " ") {
    int i = app.whisper_index + (is_shift_down() ? -1 : 1);
    // The index moves only when the line is exactly the current partner's address, and it wraps
    // both ways. For example, with n 3 and index 0, SHIFT gives -1, which becomes 2.
    app.whisper_index = ((i % n) + n) % n;
  }
  app.session.input_text = "/msg " + app.whisper_partner() + " ";
  app.session.input_pos = static_cast<int32_t>(app.session.input_text.size());
}

void leave_text_entry() {
  d.hide_input_line();
  // Leaving also clears the talk topics, in both chat and NPC talk.
  d.talk_topics.clear();
  to_normal();
}

void send_text_line(ClientApp& app, int mode) {
  // The line is copied before the input is cleared. Callers send only non-empty text, so line[0]
  // is a real character.
  const std::string line = app.session.input_text;
  add_history(app, line);
  d.hide_input_line();
  d.scroll_messages_reset();
  if (mode == MODE_CHAT) {
    // A chat line starting with '#' runs as a command instead of being sent; either way, chat
    // leaves the mode after one line.
    if (line[0] == '#')
      do_command(line);
    else
      send_chat_text(line);
    app.session.input_text.clear();
    app.session.input_pos = 0;
    leave_text_entry();
    return;
  }
  app.session.input_text.clear();
  app.session.input_pos = 0;
  // NPC talk stays in the mode after each line; "bye" in any case ends it without sending
  // anything.
  if (to_upper(line) == "BYE") {
    d.print_msg("Bye!");
    leave_text_entry();
    return;
  }
  send_talk(app.session.talk_partner_id, line);
  show_text_line(app, mode);
}

// ---- Spell letters --------------------------------------------------------------------

const char* spell_prompt(int mode) { return mode == MODE_BIND_KEY ? "Bind spell: " : "Spell/ability: "; }

void finish_spell_entry(ClientApp& app, int mode) {
  const std::string letters = app.session.input_text;
  // The mode is left first, so a later MODE_CASTDIR set by casting is the one that stays.
  to_normal();
  d.hide_input_line();
  app.session.input_text.clear();
  app.session.spell_words.clear();
  if (letters.empty()) {
    d.print_msg("What spell?");
    return;
  }
  int id = spells.get_spell_id(letters);
  // An unknown spell is refused, and so is one that does not use words, unless the player is a DM.
  if (id < 0 || (!spells.uses_words(id) && !me.is_dm())) {
    d.print_msg("Invalid spell!");
    return;
  }
  if (mode == MODE_BIND_KEY) {
    int slot = app.session.button_number;
    // A slot out of range ends the call silently, after the mode has already been left.
    if (slot < 0 || slot >= PLAYER_HOTKEYS) return;
    bind_slot(slot, SlotEntry::of_spell(id));
    // F-key slots print "F" and their hotkey number; other slots print the raw slot number.
    bool f_key = slot >= HOTKEY_F1_SLOT;
    bool combo = is_f_slot(slot);
    d.print_msg("Bind successful! (%s%d=%s%s%s)", f_key ? "F" : "", f_key ? hotkey_f_number(slot) : slot,
                spells.get_full_spell_name(id).c_str(), combo ? ", " : "",
                combo ? combo_key_name(slot, false).c_str() : "");
    return;
  }
  // At 0 hp or less nothing is cast, and last_spell is left unchanged.
  if (me.hp > 0) {
    if (cast_spell(app, letters, true) == CAST_WAITING) set_interface_mode(MODE_CASTDIR);
    app.session.last_spell = letters;
  }
}

// ---- Ability list ------------------------------------------------------------------------

// The slot a key or click binds the ability under the cursor to; -1 none.
int ability_bind_slot(const ClientApp& app) {
  const int sc = app.session.last_scancode;
  // F1–F8 without ALT bind directly; ALT with any slot key not from a click binds that slot; a
  // right click binds the mouse slot, or the CTRL one when CTRL is held.
  if (sc >= KEY_F1 && sc <= KEY_F8 && !is_alt_down()) return scancode_to_slot(sc);
  if (is_alt_down() && !app.session.left_released && scancode_to_slot(sc) >= 0)
    return scancode_to_slot(sc);
  if (app.session.right_released)
    return is_ctrl_down() ? HOTKEY_CTRL_RIGHT_MOUSE_SLOT : HOTKEY_RIGHT_MOUSE_SLOT;
  return -1;
}

void bind_ability(int slot) {
  // A search that hides every ability leaves none to bind (its Item(0) is
  // spell 0).
  if (!d.has_selected_item()) return;
  Item entry = d.get_selected_item();
  int id = static_cast<int>(entry.code);
  if (!spells.is_valid_id(id)) return;
  // Binding an ability to the slot that already holds it unbinds it instead.
  if (me.spell_binds[slot] == id) {
    d.print_msg("Spell/ability unbound!");
    bind_slot(slot, SlotEntry{});
    return;
  }
  bind_slot(slot, SlotEntry::of_spell(id));
  d.print_msg("Bind successful! (%s=%s, %s)", slot_key_name(slot).c_str(),
              spells.get_full_spell_name(id).c_str(), combo_key_name(slot, false).c_str());
}

}  // namespace

namespace modal {

void do_text_entry(ClientApp& app, int mode) {
  const int sc = app.session.last_scancode;
  const int c = app.session.last_ascii;
  // A cursor outside 0..size is moved to the end of the text before any key is handled.
  if (app.session.input_pos < 0 ||
      app.session.input_pos > static_cast<int32_t>(app.session.input_text.size()))
    app.session.input_pos = static_cast<int32_t>(app.session.input_text.size());
  if (c == ASCII_ESC) {
    // ESC on an empty NPC talk line says "Bye!"; otherwise it prints "Cancelled!". Both leave the
    // mode.
    d.print_msg(mode == MODE_NPCTALK && app.session.input_text.empty() ? "Bye!" : "Cancelled!");
    app.session.input_text.clear();
    app.session.input_pos = 0;
    leave_text_entry();
    return;
  }
  if (is_enter(app)) {
    // Enter on an empty line does nothing, and the mode stays.
    if (!app.session.input_text.empty()) send_text_line(app, mode);
    return;
  }
  // In chat, CTRL with the talk key fills in a whisper address, but only when a partner exists.
  if (mode == MODE_CHAT && is_ctrl_down() && keymap.is_key(KA_TALK, sc) &&
      !app.whisper_partner().empty()) {
    next_whisperer(app);
  } else if (sc == KEY_BACKSPACE) {
    if (app.session.input_pos > 0)
      app.session.input_text.erase(static_cast<size_t>(--app.session.input_pos), 1);
  } else if (sc == KEY_DEL) {
    // DEL and PGDN move the cursor one place left and right without deleting anything.
    if (app.session.input_pos > 0) --app.session.input_pos;
  } else if (sc == KEY_PGDN) {
    if (app.session.input_pos < static_cast<int32_t>(app.session.input_text.size()))
      ++app.session.input_pos;
  } else if (sc == KEY_HOME) {
    app.session.input_pos = 0;
  } else if (sc == KEY_END) {
    app.session.input_pos = static_cast<int32_t>(app.session.input_text.size());
  } else if (sc == KEY_INSERT) {
    recall_history(app, -1);
  } else if (sc == KEY_PGUP) {
    recall_history(app, 1);
  } else if (c >= 32 && c <= 126) {
    if (app.session.input_text.size() < TYPED_TEXT_MAX)
      app.session.input_text.insert(static_cast<size_t>(app.session.input_pos++), 1,
                                    static_cast<char>(c));
  } else {
    // Unhandled keys return without redrawing the line.
    return;
  }
  show_text_line(app, mode);
}

void do_spell_entry(ClientApp& app, int mode) {
  // Letters are lowercased, so upper-case keys enter the same spell letters.
  const int c = std::tolower(app.session.last_ascii);
  if (app.session.last_ascii == ASCII_ESC) {
    d.print_msg("Cancelled!");
    app.session.input_text.clear();
    app.session.spell_words.clear();
    d.hide_input_line();
    to_normal();
    return;
  }
  if (is_enter(app)) {
    // Enter finishes only while spell_ready is set; otherwise the key is dropped and the entry
    // stays open.
    if (app.session.spell_ready) finish_spell_entry(app, mode);
    return;
  }
  if (app.session.last_scancode == KEY_BACKSPACE) {
    if (app.session.input_text.empty()) return;
    // Backspace removes the last letter and its word plus the trailing space. The size check keeps
    // the erase inside spell_words.
    std::string word = Spells::get_word(app.session.input_text.back()) + " ";
    app.session.input_text.pop_back();
    if (app.session.spell_words.size() >= word.size())
      app.session.spell_words.erase(app.session.spell_words.size() - word.size());
  } else if (((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) &&
             Spells::valid_word(static_cast<char>(c)) &&
             app.session.input_text.size() < SPELL_LETTERS_MAX) {
    app.session.input_text += static_cast<char>(c);
    app.session.spell_words += Spells::get_word(static_cast<char>(c)) + " ";
  } else {
    return;
  }
  // The line shows the spell's words, not the letters typed, with the cursor at the end.
  d.draw_input_line(spell_prompt(mode), app.session.spell_words,
                    static_cast<int>(app.session.spell_words.size()));
}

void do_ability_list(ClientApp& app) {
  int slot = ability_bind_slot(app);
  // Binding keys are handled before the list, and the mode stays open afterwards.
  if (slot >= 0) {
    bind_ability(slot);
    // The row's slot label and the combination line show the new binding.
    d.draw_list_panel(&temp_list, SELECT_ABILITY, nullptr);
    return;
  }
  bool picks = is_enter(app) || (app.session.left_released && app.session.hover_item.code != -1);
  // A pick by Enter or click waits for spell_ready and is ignored until then.
  if (picks && !app.session.spell_ready) return;
  Item r = read_list(app, SELECT_ABILITY, false);
  if (r.code == -2) return;
  // Any result other than -2 leaves the mode first, so MODE_CASTDIR set by casting wins.
  to_normal();
  if (r.code == -1) {
    d.print_msg("Cancelled!");
    return;
  }
  const std::string name = spells.get_spell_str(static_cast<int>(r.code));
  if (me.hp > 0) {
    if (cast_spell(app, name, true) == CAST_WAITING) set_interface_mode(MODE_CASTDIR);
    app.session.last_spell = name;
  }
}

void end_level_up(ClientApp& app) {
  // A choice not finished (points left, or bumps not sent) gives its points
  // back, to be made again with the same key. One with nothing taken and no
  // point left is finished, or had nothing to give.
  bool bumped = false;
  for (int32_t n : app.session.level_up_counts) bumped = bumped || n != 0;
  // When nothing was bumped and no points are left, the call returns at once.
  if (!bumped && me.stat_points <= 0) return;
  app.session.level_up_pending = 1;
  // The saved point total is restored and every count is zeroed, so a retry starts from the
  // original points.
  me.stat_points = app.session.level_up_saved_points;
  for (int32_t& n : app.session.level_up_counts) n = 0;
  playerstats(0);
}

void do_level_up(ClientApp& app) {
  if (app.session.last_ascii == ASCII_ESC) {
    d.print_msg("Level up canceled.");
    to_normal();  // gives the points back (end_level_up)
    // ESC leaves the choice to be made again with the same key, also one
    // with no point to give.
    app.session.level_up_pending = 1;
    return;
  }
  // With no points to give, or a key with no ASCII value, the key does nothing.
  if (me.stat_points <= 0 || app.session.last_ascii == 0) return;
  // The stat keys are checked in the order 3, 1, 2, and only the first match takes a point.
  for (int stat : {3, 1, 2}) {
    if (app.session.last_ascii != static_cast<uint8_t>(sc.get_stat_key(stat))) continue;
    ++app.session.level_up_counts[stat];
    --me.stat_points;
    std::string name = sc.get_stat_name(stat);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    d.print_msg("%s++", name.c_str());
    playerstats(0);
    break;
  }
  // The counts are zeroed before leaving the mode, so end_level_up finds nothing bumped and no
  // point left, and gives nothing back.
  if (me.stat_points > 0) return;
  send_level_up(app.session.level_up_counts);
  for (int32_t& n : app.session.level_up_counts) n = 0;
  d.print_msg("Level up complete.");
  to_normal();
}

}  // namespace modal
