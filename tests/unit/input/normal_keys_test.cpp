// Normal-mode keys: hotkey precedence, the F10 queue, the repeat keys, the
// modifier toggles, chat entry and the keymap commands, with the lines the
// server receives, the mode entered and the message printed.

#include "input/normal_keys.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/globals.h"
#include "core/string_utils.h"
#include "input/frame_input.h"
#include "input/hotkeys.h"
#include "input/menu_modes.h"
#include "input/player_actions.h"
#include "support/temp_dir.h"
#include "unit/display/headless.h"
#include "unit/app/app_test_support.h"
#include "unit/input/input_test_world.h"

namespace {

// Two item codes that the cases put on slots, in the pack and on the craft choice; expected use
// lines are built from them with use_line, so no expectation spells out a code.
constexpr long TORCH = 0x190, SHORT_BLADE = 0x181;
constexpr int WAR_CRY = 7;  // cast at once: "M 7 1"
// Bit flags that the case tables combine with | and that set_mods turns into the three Allegro key
// states; NONE releases all three.
enum { NONE = 0, SHIFT = 1, CTRL = 2, ALT = 4 };

// Each test starts from the loaded input test world with no items, no repeats, no target and every
// action-ready flag at 1, so a case's outcome depends only on the fields it sets.
struct NormalKeysTest : ::testing::Test {
  TempDir dir;
  // Receives the lines the client sends; it is created again for each test, so no line from an
  // earlier test is left for sent() to read.
  std::unique_ptr<LoopbackServer> server;

  void SetUp() override {
    load_input_test_world();
    // The tables below are for a game that casts from the ability list; the
    // cases of casting by letters turn word casting on themselves.
    common_cfg.set_int("cast_with_words", 0);
    // The keymap is loaded again, so key_of returns the bindings loaded for this test.
    keymap.load();
    // A positive hp counts as alive: the ALT+F1 cases send "^ d" only when a case sets hp to 0.
    me.hp = 10;
    me.dm = 1;  // casts skip the class, level and mana checks
    items.clear();
    cmap = CMap();
    clear_repeat_flags();
    quick_cast_spell.clear();
    craft_chosen_item = Item(0L);
    rage_bar = 0;
    target_type = 0;
    crosshair = false;
    target_locked = false;
    // A flag at 1 lets the first action of its kind through; the case loops set the flags they
    // need back to 1 before every press.
    app.session.spell_ready = app.session.use_ready = app.session.buy_ready =
        app.session.hide_ready = app.session.craft_ready = 1;
    app.session.attack_ready = app.session.space_ready = 1;
    // The server is made last, after every global it could observe is set.
    server = std::make_unique<LoopbackServer>();
  }
  // All modifiers are released, so no key stays held into the next test, even one that set
  // modifiers by hand.
  void TearDown() override {
    server.reset();
    items.clear();
    set_mods(NONE);
  }
  // Writes the global Allegro key array that the input code reads, so a held modifier looks as the
  // keyboard would report it.
  static void set_mods(int mods) {
    key[KEY_LSHIFT] = (mods & SHIFT) != 0;
    key[KEY_LCONTROL] = (mods & CTRL) != 0;
    key[KEY_ALT] = (mods & ALT) != 0;
  }
  // One key of the pass in normal play with these modifiers held.
  static void press(int scancode, int ascii, int mods) {
    app.session.last_scancode = scancode;
    app.session.last_ascii = static_cast<uint8_t>(ascii);
    // Packs the scancode into the high byte and the character into the low byte; KEY_F1 with ascii
    // 0 gives KEY_F1 << 8, the same shape that key_pass takes.
    app.session.last_key = scancode << 8 | ascii;
    set_mods(mods);
    app.do_normal_mode();
    // Released at once, so the next press or frame pass starts with no modifier held.
    set_mods(NONE);
  }
  // Tests name actions, not scancodes, so they follow whatever key the keymap binds to an action.
  static int key_of(int action) { return keymap.get_key(action); }
  std::string sent() { return server->next(30); }
  // Gives "" when there is no message, so cases that expect silence compare against "".
  std::string last_msg() { return d.messages.empty() ? "" : d.messages.back(); }
  // The expected use command for an item code; the numbers after the item are the same for every
  // use in this file.
  static std::string use_line(long code) { return "U " + Item(code).str() + " 10 20 1 0"; }
};

// Each case binds an item, a spell or both to one key's slot, then checks the single line sent,
// the mode entered, the remembered last spell and whether repeat cast survived.
TEST_F(NormalKeysTest, HotkeyPrecedence) {
  const struct {
    const char* what;
    int scancode, mods;
    long item;  // on the key's slot
    int spell;  // on the key's slot
    bool asleep;
    std::string line;
    uint32_t mode;
  } cases[] = {
      {"item before spell", KEY_F1, NONE, TORCH, WAR_CRY, false, use_line(TORCH), MODE_NORMAL},
      {"spell alone", KEY_F1, NONE, 0, WAR_CRY, false, "M 7 1", MODE_NORMAL},
      {"directional spell asks", KEY_F2, NONE, 0, 1, false, "<none>", MODE_CASTDIR},
      {"SHIFT+F1 skips both", KEY_F1, SHIFT, TORCH, WAR_CRY, false, "<none>", MODE_NORMAL},
      {"letter slot item", KEY_T, NONE, TORCH, -1, false, use_line(TORCH), MODE_NORMAL},
      {"letter with CTRL is no slot", KEY_T, CTRL, TORCH, -1, false, "<none>", MODE_NORMAL},
      {"asleep", KEY_F1, NONE, TORCH, WAR_CRY, true, "<none>", MODE_NORMAL},
  };
  for (const auto& c : cases) {
    items.clear();
    // A torch is always carried, so a bound torch can be used; the cases differ only in what the
    // slot holds, the modifiers and sleep.
    items.add(Item(TORCH), 1, 1, false);
    // The same slot index serves item_binds and spell_binds, for F-keys and letter keys alike.
    const int s = scancode_to_slot(c.scancode);
    me.item_binds[s] = Item(c.item);
    me.spell_binds[s] = c.spell;
    // Sleep level 5 for the asleep case and 0 otherwise; asleep, the key neither uses the item nor
    // casts.
    me.set_health(HN_ASLEEP, c.asleep ? 5 : 0);
    app.session.use_ready = app.session.spell_ready = 1;
    // Repeat cast is on before the press, so the last check shows whether the key ended it.
    app.session.repeat_cast = true;
    gc_interface_mode = MODE_NORMAL;
    app.session.last_spell.clear();
    press(c.scancode, 0, c.mods);
    EXPECT_EQ(sent(), c.line) << c.what;
    // Nothing more is sent: when the slot holds both, the item is used and the spell is not also
    // cast.
    EXPECT_EQ(sent(), "<none>") << c.what;
    EXPECT_EQ(gc_interface_mode, c.mode) << c.what;
    // A cast is either the line "M 7 1" or the directional spell waiting in MODE_CASTDIR; both set
    // last_spell to the spell's short string, which F10 later casts again.
    const bool cast = c.line == "M 7 1" || c.mode == MODE_CASTDIR;
    EXPECT_EQ(app.session.last_spell, cast ? spells.get_spell_str(c.spell) : "") << c.what;
    // A slot key that uses its item or casts its spell ends the repeat.
    EXPECT_EQ(app.session.repeat_cast, c.line == "<none>" && c.mode == MODE_NORMAL) << c.what;
    // The slot is emptied, so a later case on the same key starts from an empty slot.
    me.item_binds[s] = Item(0L);
    me.spell_binds[s] = -1;
  }
  // Wakes the character, so later tests do not start asleep.
  me.set_health(HN_ASLEEP, 0);
}

// With word casting on, SHIFT with an F-key or a digit enters MODE_BIND_KEY instead of acting: it
// stores the button number and names the spell the slot holds now.
TEST_F(NormalKeysTest, ShiftDigitOrFKeyBindsASpellWhenCastWithWords) {
  common_cfg.set_int("cast_with_words", 1);
  // Slot 10 is the one SHIFT+F1 binds, so the message names WAR_CRY.
  me.spell_binds[10] = WAR_CRY;
  press(KEY_F1, 0, SHIFT);
  EXPECT_EQ(gc_interface_mode, MODE_BIND_KEY);
  EXPECT_EQ(app.session.button_number, 10);
  EXPECT_EQ(last_msg(), "Binding spell to F1 (Shift + dir): currently " + spells.get_full_spell_name(WAR_CRY));
  EXPECT_EQ(sent(), "<none>");
  // Back to normal mode, so the next key is handled as a normal-mode key.
  gc_interface_mode = MODE_NORMAL;
  // SHIFT+4 gives the character '$', yet button_number is 4: it comes from the digit key, and the
  // empty slot reads "none".
  press(KEY_4, '$', SHIFT);
  EXPECT_EQ(app.session.button_number, 4);
  EXPECT_EQ(last_msg(), "Binding spell to 4: currently none");
}

// When ready, F10 casts last_spell at once; when not ready, it stores the spell in
// quick_cast_spell for do_queued_cast only if spell_queueing is on.
TEST_F(NormalKeysTest, F10CastsOrQueuesTheLastSpell) {
  const struct {
    const char* what;
    std::string last;
    bool ready, queueing;
    std::string line;
    bool queued;
  } cases[] = {
      {"ready", "wr", true, false, "M 7 1", false},
      {"not ready, queueing on", "wr", false, true, "<none>", true},
      {"not ready, queueing off", "wr", false, false, "<none>", false},
      {"no last spell", "", true, true, "<none>", false},
  };
  for (const auto& c : cases) {
    app.session.last_spell = c.last;
    app.session.spell_ready = c.ready;
    quick_cast_spell.clear();
    // spell_queueing is read at the press, so each case sets it just before.
    client_cfg.set_int("spell_queueing", c.queueing);
    press(KEY_F10, 0, NONE);
    EXPECT_EQ(sent(), c.line) << c.what;
    EXPECT_EQ(quick_cast_spell, c.queued ? c.last : "") << c.what;
    // Only the queued case goes on to drive the queue.
    if (!c.queued) continue;
    // A queued F10 has no target cell; QUEUED_NO_CELL in cast_dx tells the queued cast to go out
    // without one.
    EXPECT_EQ(app.cast_dx, QUEUED_NO_CELL) << c.what;
    app.do_queued_cast();  // still not ready: waits
    EXPECT_EQ(sent(), "<none>") << c.what;
    app.session.spell_ready = 1;
    // last_spell is cleared to show that the queued cast sets it again, from quick_cast_spell,
    // when it is sent.
    app.session.last_spell.clear();
    app.do_queued_cast();
    EXPECT_EQ(sent(), "M 7 1") << c.what;
    // Sending empties the queue, so the following call sends nothing.
    EXPECT_EQ(quick_cast_spell, "") << c.what;
    EXPECT_EQ(app.session.last_spell, "wr") << c.what;
    app.do_queued_cast();
    EXPECT_EQ(sent(), "<none>") << c.what;
  }
}

// A queued directional spell with a cell set: the line carries the cell 11 19, the offset (1, -1)
// added to 10 20, the position the other lines in this file carry.
TEST_F(NormalKeysTest, QueuedCastAtACell) {
  quick_cast_spell = "if";  // directional: cast at the cell
  app.cast_dx = 1;
  app.cast_dy = -1;
  app.do_queued_cast();
  const std::string line = sent();
  // rfind with position 0 returning 0 means the line starts with the prefix; what follows the cell
  // is not checked.
  EXPECT_EQ(line.rfind("M 1 1 11 19 ", 0), 0u) << line;
}

// Each key opens the chat line with its preset text and the cursor at its end.
TEST_F(NormalKeysTest, ChatEntry) {
  // One kept partner, so CTRL with the talk key has someone to address.
  app.whisper_partners = {"Bob"};
  const struct {
    int scancode, ascii, mods;
    std::string text;
  } cases[] = {{KEY_ENTER, 13, NONE, ""},           {KEY_ENTER, 13, SHIFT, "/g "},
               {KEY_SLASH, '/', NONE, "/"},         {KEY_BACKSLASH, '\\', NONE, "/p "},
               {KEY_BACKSLASH, '|', SHIFT, "/me "}, {key_of(KA_TALK), 20, CTRL, "/msg Bob "}};
  for (const auto& c : cases) {
    gc_interface_mode = MODE_NORMAL;
    // The stale "x" shows that each key replaces the line rather than adding to it.
    app.session.input_text = "x";
    // The prompt is cleared, so the check shows that the key itself set it.
    d.input_prompt.clear();
    press(c.scancode, c.ascii, c.mods);
    EXPECT_EQ(gc_interface_mode, MODE_CHAT) << c.text;
    EXPECT_EQ(app.session.input_text, c.text);
    // The cursor sits at the end of the preset text, e.g. 3 for "/g ".
    EXPECT_EQ(app.session.input_pos, static_cast<int>(c.text.size())) << c.text;
    EXPECT_EQ(d.input_prompt, "Say: ") << c.text;
  }
  gc_interface_mode = MODE_NORMAL;
  // CTRL+ENTER does not open the chat line.
  press(KEY_ENTER, 13, CTRL);
  EXPECT_EQ(gc_interface_mode, MODE_NORMAL);
}

// CTRL+T, in play and in the chat line, addresses the partner at the kept
// list's index (the most recent last), also in a session that has had no
// whisper yet; a second CTRL+T in the chat line steps on, SHIFT back.
TEST_F(NormalKeysTest, CtrlTalkAddressesTheKeptPartner) {
  const struct {
    const char* what;
    int mode;
    std::string before;
    int mods;
    std::string text;
    int index;
  } cases[] = {
      {"in play", MODE_NORMAL, "", CTRL, "/msg Cid ", 2},
      {"an empty chat line", MODE_CHAT, "", CTRL, "/msg Cid ", 2},
      {"a typed chat line", MODE_CHAT, "hi", CTRL, "/msg Cid ", 2},
      {"the partner's line steps on", MODE_CHAT, "/msg Cid ", CTRL, "/msg Ann ", 0},
      {"and back with SHIFT", MODE_CHAT, "/msg Cid ", CTRL | SHIFT, "/msg Bob ", 1},
  };
  for (const auto& c : cases) {
    // The list and index are set again in every case, because the stepping cases move the index.
    app.whisper_partners = {"Ann", "Bob", "Cid"};
    app.whisper_index = 2;
    // Partners and index are set before reset_session and still used after it, so they outlive a
    // session reset.
    app.reset_session();
    gc_interface_mode = c.mode;
    app.session.input_text = c.before;
    // The session fields are set by hand rather than through press, because press always runs
    // do_normal_mode and the chat-line cases need do_non_normal_mode.
    app.session.last_scancode = key_of(KA_TALK);
    app.session.last_ascii = 20;
    set_mods(c.mods);
    if (c.mode == MODE_NORMAL)
      app.do_normal_mode();
    else
      app.do_non_normal_mode();
    set_mods(NONE);
    EXPECT_EQ(gc_interface_mode, MODE_CHAT) << c.what;
    EXPECT_EQ(app.session.input_text, c.text) << c.what;
    // From index 2, stepping on wraps to 0 (Ann) and SHIFT steps back to 1 (Bob); the other cases
    // leave the index at 2.
    EXPECT_EQ(app.whisper_index, c.index) << c.what;
  }
  // With no partner there is no one to address.
  app.whisper_partners.clear();
  app.whisper_index = 0;
  gc_interface_mode = MODE_NORMAL;
  app.session.input_text.clear();
  press(key_of(KA_TALK), 20, CTRL);
  // The text must not start with "/msg": an empty list produces no address.
  EXPECT_NE(app.session.input_text.rfind("/msg", 0), 0u);
  // Nor in the chat line, however often it is pressed.
  gc_interface_mode = MODE_CHAT;
  // Pressed twice, so a repeated press cannot find a partner either.
  for (int i = 0; i < 2; ++i) {
    app.session.last_scancode = key_of(KA_TALK);
    app.session.last_ascii = 20;
    set_mods(CTRL);
    app.do_non_normal_mode();
    set_mods(NONE);
    EXPECT_EQ(app.session.input_text, "") << "press " << i + 1;
  }
}

// F9 uses repeat_item again and F11 sends the make line for craft_chosen_item; SHIFT with F9, F10
// or F11 turns one repeat on and the others off, while F9, F10 and F11 alone leave repeat cast on.
TEST_F(NormalKeysTest, RepeatKeys) {
  const struct {
    const char* what;
    int scancode, mods;
    long last_item, carried, craft;
    std::string line, msg;
    bool use, cast, make;  // repeat flags afterwards (cast starts on)
  } cases[] = {
      {"F9 uses again", KEY_F9, NONE, TORCH, 1, 0, use_line(TORCH), "", false, true, false},
      {"F9 item gone", KEY_F9, NONE, TORCH, 0, 0, "<none>", "You no longer have that item!", false, true, false},
      {"F9 nothing used yet", KEY_F9, NONE, -1, 1, 0, "<none>", "", false, true, false},
      {"SHIFT+F9", KEY_F9, SHIFT, 0, 0, 0, "<none>", "Repeat use on.", true, false, false},
      {"SHIFT+F10", KEY_F10, SHIFT, 0, 0, 0, "<none>", "Repeat cast on.", false, true, false},
      {"SHIFT+F11", KEY_F11, SHIFT, 0, 0, TORCH, "<none>", "Repeat make on.", false, false, true},
      {"SHIFT+F11 nothing to make", KEY_F11, SHIFT, 0, 0, 0, "<none>", "", false, true, false},
      {"F11 makes", KEY_F11, NONE, 0, 0, TORCH, "cm " + Item(TORCH).str() + " ", "", false, true, false},
  };
  for (const auto& c : cases) {
    items.clear();
    // With carried at 0 the pack stays empty, which gives the "item gone" case.
    if (c.carried) items.add(Item(TORCH), c.carried, 1, false);
    // Item(-1) stands for nothing used yet: F9 then sends nothing and prints nothing.
    app.session.repeat_item = Item(c.last_item);
    app.session.repeat_dir = 0;
    craft_chosen_item = Item(c.craft);
    clear_repeat_flags();
    // Repeat cast starts on in every case, so the flags afterwards show which keys turned it off.
    app.session.repeat_cast = true;
    app.session.use_ready = app.session.craft_ready = 1;
    d.messages.clear();
    press(c.scancode, 0, c.mods);
    const std::string line = sent();
    EXPECT_EQ(line.substr(0, c.line.size()), c.line) << c.what;
    EXPECT_EQ(last_msg(), c.msg) << c.what;
    EXPECT_EQ(app.session.repeat_use, c.use) << c.what;
    EXPECT_EQ(app.session.repeat_cast, c.cast) << c.what;
    EXPECT_EQ(app.session.repeat_make, c.make) << c.what;
  }
}

// SHIFT+F9 repeats the last use once per use delay until a slot key is
// pressed: that key acts at once, even before the delay is over, and ends
// the repeat. Slot 0 is a slot like the others.
TEST_F(NormalKeysTest, RepeatUseRunsUntilASlotKey) {
  // Three torches, so the pack does not run out over the uses below.
  items.add(Item(TORCH), 3, 1, false);
  enter_play();
  // The use lines the server got since the last look.
  auto uses = [this] {
    int n = 0;
    for (std::string l = sent(); l != "<none>"; l = sent()) n += l == use_line(TORCH);
    return n;
  };
  // Moves the use timer back far enough that the use delay counts as over, without waiting in real
  // time.
  auto use_delay_over = [] { app.session.action_timers[TIMER_USE] -= 1100 * 1000; };
  // Run once with an F-key and once with the key of slot 0.
  for (int slot_key : {KEY_F1, KEY_0}) {
    SCOPED_TRACE(slot_key);
    const int slot = scancode_to_slot(slot_key);
    me.item_binds[slot] = Item(TORCH);
    // The delay is cleared and a frame run first, so the first slot key can use at once.
    use_delay_over();
    app.frame_pass();
    key_pass(slot_key << 8);
    EXPECT_EQ(uses(), 1);
    // SHIFT is held through this pass only.
    key_pass(KEY_F9 << 8, {KEY_LSHIFT});
    EXPECT_EQ(last_msg(), "Repeat use on.");
    app.frame_pass();
    EXPECT_EQ(uses(), 0);  // the use delay is not over yet
    use_delay_over();
    app.frame_pass();
    // The repeat uses once per cleared delay, here and again after the next one.
    EXPECT_EQ(uses(), 1);
    use_delay_over();
    app.frame_pass();
    EXPECT_EQ(uses(), 1);
    key_pass(slot_key << 8);
    EXPECT_EQ(uses(), 1);
    // Two more cleared delays with no use show that the slot key ended the repeat.
    for (int i = 0; i < 2; ++i) {
      use_delay_over();
      app.frame_pass();
    }
    EXPECT_EQ(uses(), 0);
    me.item_binds[slot] = Item(0L);
  }
}

// In werewolf form, using again sends nothing and turns repeat_use off, so later frames stop
// retrying.
TEST_F(NormalKeysTest, WerewolfFormEndsTheRepeats) {
  items.add(Item(TORCH), 3, 1, false);
  app.session.repeat_item = Item(TORCH);
  app.session.repeat_dir = 0;
  app.session.repeat_use = true;
  me.set_health(HN_WEREWOLF_FORM, 3);
  app.session.use_ready = 1;
  app.do_use_again();
  EXPECT_EQ(sent(), "<none>");
  EXPECT_FALSE(app.session.repeat_use);
}

// The first ESC only clears the repeats and prints nothing; with nothing left to clear, the second
// ESC prints the menu hint.
TEST_F(NormalKeysTest, EscClearsRepeatsThenHints) {
  app.session.repeat_make = true;
  press(KEY_ESC, 27, NONE);
  EXPECT_FALSE(app.session.repeat_make);
  EXPECT_TRUE(d.messages.empty());
  press(KEY_ESC, 27, NONE);
  EXPECT_EQ(last_msg(), "Help: \tPress F12 for menu.");
}

TEST_F(NormalKeysTest, FixedAndToggleKeys) {
  const struct {
    const char* what;
    int scancode, ascii, mods;
    int health;  // status set for the key, -1 none
    int hp;
    std::string line, msg;
    uint32_t mode;
  } cases[] = {
      {"SPACE", KEY_SPACE, ' ', NONE, -1, 10, "^ k 1", "", MODE_NORMAL},
      {"SPACE asleep", KEY_SPACE, ' ', NONE, HN_ASLEEP, 10, "^ k 1", "", MODE_NORMAL},
      {"help", KEY_SLASH, '?', SHIFT, -1, 10, "<none>", "Viewing help ... press ESC when done.", MODE_HELP},
      {"asleep: no command", key_of(KA_LOOK), 'l', NONE, HN_ASLEEP, 10, "<none>", "", MODE_NORMAL},
      {"mounted on dry land", key_of(KA_EXIT_MOUNT), 'x', NONE, HN_MOUNTED, 10, "X 0 10 20",
       "X-it mount!", MODE_NORMAL},
      {"polymorphed", key_of(KA_EXIT_MOUNT), 'x', NONE, HN_POLYMORPHED, 10, "X 9 10 20", "", MODE_NORMAL},
      {"ship", key_of(KA_EXIT_MOUNT), 'x', NONE, HN_PILOT, 10, "<none>",
       "X-it ... which direction?", MODE_EXIT_MOUNT},
      {"packet dump", KEY_D, 4, SHIFT | CTRL | ALT, -1, 10, "<none>", "Packet dump: on", MODE_NORMAL},
      {"object list", KEY_O, 15, SHIFT | CTRL | ALT, -1, 10, "<none>", "Objlist: on", MODE_NORMAL},
      {"dead: ALT+F1", KEY_F1, 0, ALT, -1, 0, "^ d", "", MODE_NORMAL},
      {"alive: ALT+F1", KEY_F1, 0, ALT, -1, 10, "<none>", "", MODE_NORMAL},
      {"CTRL+F3", KEY_F3, 0, CTRL, -1, 10, "<none>", "Rage bar: on", MODE_NORMAL},
      {"CTRL+stats", key_of(KA_STATS), 0, CTRL, -1, 10, "<none>", "", MODE_NORMAL},
      {"F12", KEY_F12, 0, NONE, -1, 10, "<none>", "", MODE_QYXMENU},
  };
  // The scroll position left behind is checked after the loop, to show that '?' reset it.
  d.help_scroll = 7;  // left past the end by an earlier help
  // One of the cases steps the minimap span to MINIMAP_SPAN_FAR, which is checked after the loop.
  d.minimap_span = MINIMAP_SPAN_NEAR;
  for (const auto& c : cases) {
    gc_interface_mode = MODE_NORMAL;
    d.messages.clear();
    // Status level 5 during the case and 0 after it, so no status leaks into the next case.
    if (c.health >= 0) me.set_health(c.health, 5);
    // Only the dead ALT+F1 case sets hp to 0.
    me.hp = c.hp;
    // Set back to 1 before each press, so each SPACE case can send its line.
    app.session.buy_ready = app.session.space_ready = 1;
    press(c.scancode, c.ascii, c.mods);
    EXPECT_EQ(sent(), c.line) << c.what;
    EXPECT_EQ(last_msg(), c.msg) << c.what;
    EXPECT_EQ(gc_interface_mode, c.mode) << c.what;
    if (c.health >= 0) me.set_health(c.health, 0);
  }
  EXPECT_EQ(d.help_scroll, 0);  // '?' opened the help at its top
  // Set by the SHIFT+CTRL+ALT+D packet-dump toggle.
  EXPECT_EQ(app.debug_echo, 1);
  // The CTRL+F3 case stored its setting in client_cfg as well.
  EXPECT_EQ(client_cfg.get_int("rage_bar"), 1);
  EXPECT_EQ(d.minimap_span, MINIMAP_SPAN_FAR);
  // F12 opened the menu at its first page.
  EXPECT_TRUE(menu_open());
  EXPECT_EQ(d.menu_page, 0);
  // The resource bar runs 0, 1, 2, 0.
  press(KEY_F3, 0, ALT);
  EXPECT_EQ(last_msg(), "Mana bar: on");
  // From 2, CTRL+F3 wraps back to 0.
  press(KEY_F3, 0, CTRL);
  EXPECT_EQ(last_msg(), "Rage/mana bar: off");
  // Stored settings out of range step back into it.
  for (int stored : {7, -4}) {
    rage_bar = stored;
    press(KEY_F3, 0, CTRL);
    EXPECT_GE(rage_bar, 0);
    EXPECT_LE(rage_bar, 2);
    target_type = stored;
    press(key_of(KA_CROSSHAIR), 0, SHIFT);
    EXPECT_GE(target_type, 0);
    EXPECT_LE(target_type, 3);
  }
}

TEST_F(NormalKeysTest, CommandKeys) {
  // The buy line carries both inventory checksums, taken here from the pack that SetUp emptied.
  const std::string sums = std::to_string(items.checksum(false)) + " " + std::to_string(items.checksum(true));
  const struct {
    const char* what;
    int action, mods;
    int health;  // status set, -1 none
    std::string line, msg;
    uint32_t mode;
    // The target type is 0 unless a case sets it.
    int target = 0;  // the target type before the key
  } cases[] = {
      {"Activate", KA_ACTIVATE, NONE, -1, "<none>", "Activate ... which direction?", MODE_ACTIVATE},
      {"Buy", KA_BUY, NONE, -1, "b " + sums, "", MODE_NORMAL},
      {"SHIFT+Buy", KA_BUY, SHIFT, -1, "B " + sums, "", MODE_NORMAL},
      {"Cast, no abilities", KA_CAST, NONE, -1, "<none>", "You have no abilities!", MODE_NORMAL},
      {"Crosshair", KA_CROSSHAIR, NONE, -1, "<none>", "Crosshair on", MODE_NORMAL},
      {"ALT+Crosshair", KA_CROSSHAIR, ALT, -1, "<none>", "Target locked", MODE_NORMAL},
      {"SHIFT+Crosshair after evil", KA_CROSSHAIR, SHIFT, -1, "<none>", "Targeting party members.",
       MODE_NORMAL, 2},
      {"SHIFT+Crosshair", KA_CROSSHAIR, SHIFT, -1, "<none>", "Targeting good creatures.", MODE_NORMAL},
      {"Drop, nothing", KA_DROP, NONE, -1, "<none>", "You don't have anything to drop!", MODE_NORMAL},
      {"Fire, no bow", KA_FIRE, NONE, -1, "<none>",
       "Shooting requires ranged weapon or captaincy of ship!", MODE_NORMAL},
      {"Fire from a ship", KA_FIRE, NONE, HN_PILOT, "<none>", "Fire cannons ... which direction?", MODE_FIRE},
      {"Get", KA_GET, NONE, -1, "<none>", "Get ... which direction?", MODE_GET},
      {"CTRL+Get", KA_GET, CTRL, -1, "<none>", "Get ... which direction?", MODE_GETONE},
      {"SHIFT+Get", KA_GET, SHIFT, -1, "G", "", MODE_NORMAL},
      {"Hide", KA_HIDE, NONE, -1, "I 1", "", MODE_NORMAL},
      {"SHIFT+Hide while hidden", KA_HIDE, SHIFT, HN_HIDING, "I 0", "", MODE_NORMAL},
      {"Ignite", KA_IGNITE, NONE, -1, "z 1", "", MODE_NORMAL},
      {"SHIFT+Ignite", KA_IGNITE, SHIFT, -1, "z 0", "", MODE_NORMAL},
      {"Inventory, empty", KA_INVENTORY, NONE, -1, "<none>", "You have nothing in your inventory.",
       MODE_NORMAL},
      {"Look", KA_LOOK, NONE, -1, "<none>", "Look ... which direction?", MODE_LOOK},
      {"Meditate", KA_MEDITATE, NONE, -1, "e", "", MODE_NORMAL},
      {"Meditate as a wolf", KA_MEDITATE, NONE, HN_WEREWOLF_FORM, "<none>", "", MODE_NORMAL},
      {"Ready, nothing", KA_READY, NONE, -1, "<none>", "You have nothing to equip.", MODE_NORMAL},
      {"Ready as a wolf", KA_READY, NONE, HN_WEREWOLF_FORM, "<none>",
       "Must be in non-polymorphed form!", MODE_NORMAL},
      {"Search", KA_SEARCH, NONE, -1, "<none>", "Search (and open) ... which direction?", MODE_SEARCH},
      {"SHIFT+Search", KA_SEARCH, SHIFT, -1, "<none>", "Open ... which direction?", MODE_OPEN},
      {"Talk", KA_TALK, NONE, -1, "<none>", "Talk ... which direction?", MODE_TALK},
  };
  for (const auto& c : cases) {
    gc_interface_mode = MODE_NORMAL;
    d.messages.clear();
    if (c.health >= 0) me.set_health(c.health, 5);
    app.session.buy_ready = app.session.use_ready = app.session.hide_ready =
        app.session.attack_ready = app.session.spell_ready = 1;
    // SHIFT+Crosshair steps on from the type set here: from 2 to party members, from 0 to good
    // creatures.
    target_type = c.target;
    press(key_of(c.action), 0, c.mods);
    EXPECT_EQ(sent(), c.line) << c.what;
    // Nothing more is sent.
    EXPECT_EQ(sent(), "<none>") << c.what;
    EXPECT_EQ(last_msg(), c.msg) << c.what;
    EXPECT_EQ(gc_interface_mode, c.mode) << c.what;
    if (c.health >= 0) me.set_health(c.health, 0);
  }
  // The last SHIFT+Crosshair case stepped from 0 to 1, and the type is stored in client_cfg.
  EXPECT_EQ(client_cfg.get_int("target_type"), 1);
  // Locking keeps the current target as the locked one.
  target_locked = false;
  target_id = 5;
  // ALT+Crosshair locks the current target id, leaving target_id as it was.
  press(key_of(KA_CROSSHAIR), 0, ALT);
  EXPECT_TRUE(target_locked);
  EXPECT_EQ(locked_target_id, 5);
  EXPECT_EQ(target_id, 5);
  // The lock is undone, so later tests start without one.
  target_id = locked_target_id = -1;
  target_locked = false;
}

TEST_F(NormalKeysTest, CommandKeysWithLists) {
  // Two torches, so the inventory and drop keys open their lists instead of the empty-pack
  // messages.
  items.add(Item(TORCH), 2, 1, false);
  press(key_of(KA_INVENTORY), 0, NONE);
  EXPECT_EQ(gc_interface_mode, MODE_VIEW_INV);
  EXPECT_EQ(last_msg(), "Rearranging inventory (use shift+arrow or shift+wheel to move an item) ...");
  gc_interface_mode = MODE_NORMAL;
  press(key_of(KA_DROP), 0, NONE);
  EXPECT_EQ(gc_interface_mode, MODE_DROPALL);
  EXPECT_EQ(d.list_title, "DROP");
  EXPECT_EQ(last_msg().rfind("To multi-drop, hit ", 0), 0u);
  // "Disable help messages" leaves the hint out.
  gc_interface_mode = MODE_NORMAL;
  // Toggled on here and toggled back after the press, so later cases see the option as before.
  options.toggle_option(OPT_DISABLE_HELP_MESSAGES);
  press(key_of(KA_DROP), 0, NONE);
  EXPECT_EQ(last_msg(), "Drop ... select item ...");
  options.toggle_option(OPT_DISABLE_HELP_MESSAGES);
  // The ability list holds what was learnt, by circle, the highest (10) too.
  TempDir::write("dat/spells.txt", TempDir::read("dat/spells.txt") +
                                       "b\tsl\tSun lance\tsp_sun_lance\t\t10\t10\tpm\tm\tPyromancy\t0\t"
                                       "40\t9000\tdirectional\tn\t0\t6d8\t\t1\tn\n");
  spells.load();
  // Learnt in the order 11 then 1; the list below puts 1 first, so it does not follow learning
  // order.
  for (const char* learnt : {"s 11", "s 1"}) app.process_pkt(learnt);
  gc_interface_mode = MODE_NORMAL;
  press(key_of(KA_CAST), 0, NONE);
  EXPECT_EQ(gc_interface_mode, MODE_ABILITY);
  std::vector<long> listed;
  // temp_list is a singly linked list; its item codes are collected in list order.
  for (const ItemListEl* e = temp_list.first; e; e = e->next) listed.push_back(e->item.intVal());
  EXPECT_EQ(listed, (std::vector<long>{1, 11}));
  gc_interface_mode = MODE_NORMAL;
  // With word casting on, the cast key asks for a typed name in MODE_CAST instead of opening the
  // list.
  common_cfg.set_int("cast_with_words", 1);
  press(key_of(KA_CAST), 0, NONE);
  EXPECT_EQ(gc_interface_mode, MODE_CAST);
  EXPECT_EQ(d.input_prompt, "Spell/ability: ");
  gc_interface_mode = MODE_NORMAL;
  // When not ready, the cast key only prints the wait message.
  app.session.spell_ready = 0;
  press(key_of(KA_CAST), 0, NONE);
  EXPECT_EQ(last_msg(), "You must wait before using another ability.");
  // With "swap_get_keys" the plain key gets at once.
  gc_interface_mode = MODE_NORMAL;
  // With the swap on, the plain get key sends "G" at once and SHIFT+get asks for a direction.
  options.toggle_option(OPT_SWAP_GET_KEYS);
  press(key_of(KA_GET), 0, NONE);
  EXPECT_EQ(sent(), "G");
  // Set back to 1 before the next get key, as the command-key loop does before every press.
  app.session.buy_ready = 1;
  press(key_of(KA_GET), 0, SHIFT);
  EXPECT_EQ(gc_interface_mode, MODE_GET);
  options.toggle_option(OPT_SWAP_GET_KEYS);
}

// The ready list shows the character's figures: a player record from the
// server redraws it at once, not at the next move of the mouse.
TEST_F(NormalKeysTest, PlayerRecordRedrawsTheReadyList) {
  // Allegro set up without a screen, so bitmaps, blit and getpixel work.
  headless_allegro(32);
  d.main_font = d.names_font = font;
  // The panel the ready list draws on; before holds a copy for comparison.
  d.panel_bitmap = create_bitmap(PANEL_WIDTH, PANEL_HEIGHT);
  BITMAP* before = create_bitmap(PANEL_WIDTH, PANEL_HEIGHT);
  // A short blade gives the ready list something to show, so the key enters MODE_READY.
  items.add(Item(SHORT_BLADE), 1, 1, false);
  press(key_of(KA_READY), 0, NONE);
  ASSERT_EQ(gc_interface_mode, MODE_READY);
  // A player record in which only hp_max varies.
  auto record = [](int hp_max) {
    return format_str("H 10 20 1 40 0 0 10 5 0 0 %d 20 5.0 10 0 10.0 10.0 10.0 100 0 1 0 0 5",
                      hp_max);
  };
  // Pixels of the panel that a record changes.
  auto changed_by = [&](int hp_max) {
    // The panel is copied just before the record, so the count covers only what this record
    // redrew.
    blit(d.panel_bitmap, before, 0, 0, 0, 0, PANEL_WIDTH, PANEL_HEIGHT);
    // process_pkt returns 0 for the accepted record.
    EXPECT_EQ(app.process_pkt(record(hp_max)), 0);
    int n = 0;
    for (int y = 0; y < PANEL_HEIGHT; ++y)
      for (int x = 0; x < PANEL_WIDTH; ++x)
        n += getpixel(before, x, y) != getpixel(d.panel_bitmap, x, y);
    return n;
  };
  // The first record sets hp_max to 30; an equal record changes no pixel, and a new value changes
  // some.
  changed_by(30);
  EXPECT_EQ(changed_by(30), 0);
  EXPECT_GT(changed_by(77), 0);
  // The record redraws the list without leaving MODE_READY.
  EXPECT_EQ(gc_interface_mode, MODE_READY);
  // Bitmaps are freed and the panel, font and list pointers cleared, so later tests draw to
  // nothing freed here.
  destroy_bitmap(before);
  destroy_bitmap(d.panel_bitmap);
  d.panel_bitmap = nullptr;
  d.main_font = d.names_font = nullptr;
  d.list_shown = nullptr;
  gc_interface_mode = MODE_NORMAL;
}

}  // namespace
