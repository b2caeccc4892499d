// The modal input handler: each mode's keys, messages, next mode and the
// line the server receives, with keys set on the app and a scripted list.

#include "input/frame_input.h"
#include "input/modal_input.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "app/play_messages.h"
#include "app/requests.h"
#include "core/compression.h"
#include "display/list_keys.h"
#include "display/list_panel.h"
#include "display/menu.h"
#include "input/item_lists.h"
#include "input/keymap.h"
#include "input/player_actions.h"
#include "support/rearranging_rows.h"
#include "support/temp_dir.h"
#include "world/item_drop.h"
#include "unit/app/app_test_support.h"
#include "unit/display/text_test_support.h"
#include "unit/input/input_test_world.h"

namespace {

constexpr long BLADE = 0x181;
constexpr long HAT = 0x1b0;
constexpr long GOLD = 0x100;
constexpr long BREAD = 0x1c0;

int ch(char c) {
  int sc = c >= 'a' && c <= 'z' ? KEY_A + (c - 'a') : c >= '0' && c <= '9' ? KEY_0 + (c - '0')
           : c == ' '                                                      ? KEY_SPACE
                                                                           : KEY_SLASH;
  return (sc << 8) | static_cast<unsigned char>(c);
}
const int ESC = (KEY_ESC << 8) | 27;
const int ENTER = (KEY_ENTER << 8) | 13;

struct ModalTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<LoopbackServer> server;

  void SetUp() override {
    load_input_test_world();
    me.hp = 10;
    clear_world();
    pick_list.clear();
    app.session.hover_item = Item(-1L);
    app.session.left_released = app.session.right_released = 0;
    app.session.spell_ready = 1;
    d.mouse_shown = 0;  // no entry under the pointer: keys pick the cursor's
    server = std::make_unique<LoopbackServer>();
  }
  void TearDown() override {
    server.reset();
    clear_world();
    pick_list.clear();
    for (int k : {KEY_LSHIFT, KEY_LCONTROL, KEY_ALT}) key[k] = 0;
  }
  static void clear_world() {
    items.clear();
    temp_list.clear();
    drop_list.clear();
    server_objects.clear();
    visible_creatures.clear();
  }
  void press(int k) {
    app.session.last_key = k;
    app.session.last_ascii = static_cast<uint8_t>(k & 0xff);
    app.session.last_scancode = k >> 8;
    app.do_non_normal_mode();
  }
  // Opens the temporary list as a mode does; the cursor is on its head.
  static void open_list(int kind) { d.list_input(&temp_list, '!', kind, false); }
  void type(const std::string& text) {
    for (char c : text) press(ch(c));
  }
  std::string sent() { return server->next(50); }
  // Play again after a session's end, with 100 gold and two loaves.
  static void fresh_play() {
    clear_world();
    session_over = false;
    quit_requested = false;
    conn_state = CONN_PLAYING;
    items.add(Item(GOLD), 100, 0, false);
    items.add(Item(BREAD), 2, 0, false);
  }
  // The client quits in order, as at a closed window or a signal.
  void quit_in_order() {
    allow_quit(true);
    request_quit();
    app.service_quit_request();
    allow_quit(false);
  }
  // The server's lines, one after another ('\n' between two).
  void feed(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) app.process_pkt(line);
  }
  // The next line of a trade, a rearrangement or the logout ('j', 'J', "q"),
  // or one that starts with `also`, past the keep-alives and status lines
  // that frame passes send.
  std::string sent_trade_or(const std::string& also) {
    for (;;) {
      std::string line = sent();
      if (line == "<none>" || line == "q" || line.rfind("j ", 0) == 0 || line.rfind("J\t", 0) == 0 ||
          (!also.empty() && line.rfind(also, 0) == 0))
        return line;
    }
  }
  std::string sent_trade() { return sent_trade_or(""); }
  std::string last_msg() { return d.messages.empty() ? "" : d.messages.back(); }
};

// ---- Direction prompts and small prompts --------------------------------------------

TEST_F(ModalTest, InventoryViewSendsTheNetMoves) {
  const Item a(BREAD), b(HAT);
  items.add(a, 1, 0, false);
  items.add(b, 1, 0, false);
  pick_list = {{a, 1}, {b, 0}, {a, 1}};
  gc_interface_mode = MODE_VIEW_BANK;
  open_list(SELECT_VIEW_BANK);
  press(ESC);
  EXPECT_EQ(last_msg(), "Done!");
  EXPECT_EQ(sent(), "J\t1\t" + a.str(false) + "@2:" + b.str(false) + "@-1:");
  EXPECT_TRUE(pick_list.empty());

  // Long move lists are cut into lines of about 900 characters.
  for (int i = 0; i < 200; ++i) pick_list.push_back({Item(BREAD | (static_cast<long>(i) << 12)), 0});
  gc_interface_mode = MODE_VIEW_BANK;
  open_list(SELECT_VIEW_BANK);
  press(ESC);
  size_t parts = 0, lines = 0;
  for (std::string line = sent(); line != "<none>"; line = sent()) {
    ++lines;
    EXPECT_EQ(line.rfind("J\t1\t", 0), 0u);
    EXPECT_LT(line.size(), REARRANGE_LINE_MAX + 40);
    for (char c : line) parts += c == '@';
  }
  EXPECT_EQ(parts, 200u);
  EXPECT_GE(lines, 2u);
}

// The views opened with the Inventory key keep the moves made in them with
// SHIFT and a cursor key: closing (ESC, the inventory view's only way out)
// replays them on the inventory and sends them as a "J" line with the list's
// id, which a server applying its parts in turn ends in the view's order
// (the market's rows, whose lines the development server's tests apply).
// A stock the server opened for rearranging sends its own line, which
// leaves the inventory as it was. An unchanged view sends nothing.
TEST_F(ModalTest, ViewsKeepThePlayersMoves) {
  using rearranging::FIRST_PACK;
  keymap.load();
  enter_play();
  const int inventory_key = keymap.get_key(KA_INVENTORY) << 8;
  // The "J" lines the server got, joined by '|'.
  auto j_lines = [this] {
    std::string all;
    for (std::string l = sent(); l != "<none>"; l = sent())
      if (l[0] == 'J') all += (all.empty() ? "" : "|") + l;
    return all;
  };
  // The side of the client's pack, as places in the first pack.
  auto order = [](bool bank) {
    std::vector<int> places;
    for (const ItemListEl* n = items.first; n; n = n->next) {
      if (n->item.is_banked() != bank) continue;
      const Item carried = n->item.from_bank();
      int i = 0;
      while (i < static_cast<int>(FIRST_PACK.size()) &&
             Item(std::string(FIRST_PACK[i].item)) != carried)
        ++i;
      places.push_back(i);
    }
    return places;
  };
  struct Case {
    std::string what;
    bool bank, chest;
    std::string keys, line, msg;
    std::vector<int> order;
    bool split = false;  // a staff made of one of the two breads: two rows of the staff
  };
  const std::string staff = Item(std::string(FIRST_PACK[0].item)).to_bank().str(false);
  const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<int> swapped = {1, 0, 2, 3, 4, 5, 6, 7, 8};  // the bow above the staff
  // A staff made of one of the two breads, the bow above the first staff.
  const std::vector<int> split = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8};
  const std::vector<int> split_swapped = {1, 0, 2, 3, 4, 0, 5, 6, 7, 8};
  std::vector<Case> cases = {
      {"inventory view, a move", false, false, "D", "J\t0\t18a@-1:", "Done!", swapped},
      {"inventory view, no move", false, false, "", "", "Cancelled!", same},
      {"bank view, a move", true, false, "D", "J\t1\t" + staff + "@-1:", "Done!", swapped},
      // Staff -2, bow -1 would end coat, bow, staff in the vault too.
      {"bank view, interleaved", true, false, "DuDuD", "J\t1\t" + staff + "@-1:", "Done!", swapped},
      // The chest's staff, bow and coat: staff -2, bow -1 would end coat, bow, staff.
      {"a chest to rearrange, interleaved", false, true, "DuDuD", "J\t0\t18a@-1:", "Done!", same},
      {"a chest to rearrange, one after the other", false, true, "DDuuD", "J\t0\t18a@-2:182@-1:", "Done!",
       same},
      {"a chest to rearrange, no move", false, true, "", "", "Cancelled!", same},
      // The view shows the staff once, the first of its rows, and moves that
      // one; staff -2, bow -1 would end coat, bow, staff.
      {"two rows of one item", false, false, "DuDuD", "J\t0\t18a@-1:", "Done!", split_swapped,
       true},
  };
  for (const rearranging::Row& r : rearranging::ROWS)
    cases.push_back({std::string("the market's pack: ") + r.what, false, false, r.keys,
                     r.moves.empty() ? "" : "J\t0\t" + r.moves, "Done!", r.order});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items.clear();
    // The pack as the server hands it over, quietly.
    for (const rearranging::PackRow& p : FIRST_PACK) {
      const Item item{std::string(p.item)};
      app.process_pkt("I " + (c.bank ? item.to_bank() : item).str(false) + " " +
                      std::to_string(p.count) + " 1");
    }
    if (c.split) app.process_pkt("k 1c0 18a 0");
    ASSERT_EQ(order(c.bank), c.split ? split : same);
    if (c.chest) {
      server->send("u 18a 1 0u:182 1 0u:800001b2 1 0");
      server->send("U P 7 100 0 1");
      for (int i = 0; i < 500 && gc_interface_mode != MODE_VIEW_INV; ++i) app.frame_pass();
    } else if (c.bank) {
      key_pass(inventory_key, {KEY_LSHIFT});
    } else {
      key_pass(inventory_key);
    }
    ASSERT_EQ(gc_interface_mode, c.bank ? MODE_VIEW_BANK : MODE_VIEW_INV);
    for (char k : c.keys) {
      const bool shift = k == 'D' || k == 'U' || k == 'E' || k == 'H';
      const int sc = k == 'D' || k == 'd'   ? KEY_DOWN
                     : k == 'U' || k == 'u' ? KEY_UP
                     : k == 'E' || k == 'e' ? KEY_END
                                            : KEY_HOME;
      if (shift)
        key_pass(sc << 8, {KEY_LSHIFT});
      else
        key_pass(sc << 8);
    }
    key_pass(ESC);
    EXPECT_EQ(last_msg(), c.msg);
    EXPECT_EQ(j_lines(), c.line);
    EXPECT_EQ(order(c.bank), c.order);
    EXPECT_EQ(gc_interface_mode, MODE_NORMAL);
  }
}

// ---- Text entry ------------------------------------------------------------------------------

// ---- Trading --------------------------------------------------------------------------------

struct TradeCase {
  char partner;
  long gold;
  long item;
  int price;
  long stock;
  int key;
  const char* msg;
  long gold_after;
  long item_after;
};

TEST_F(ModalTest, BuyingChecksTheGoldInSixtyFourBits) {
  common_cfg.set_int("max_inventory", 0);
  const TradeCase cases[] = {
      {'M', 120, BLADE, 40, 3, ENTER, "You bought the short blade! (x1)", 80, 1},
      {'M', 40, BLADE, 40, 3, ENTER, "You bought the short blade! (x1)", 0, 1},
      {'M', 39, BLADE, 40, 3, ENTER, "You can't afford that!", 39, 0},
      // 3,000,000 a coin, 1000 coins a step: 3e9 passes an int.
      {'M', 1000, GOLD, 3000000, 5000, ENTER, "You can't afford that!", 1000, 0},
      {'M', 500, BLADE, -1, 3, ENTER, "This item is for trade only and cannot be bought.", 500, 0},
      {'P', 0, BLADE, -1, 3, ENTER, "You transferred the short blade! (x1)", 0, 1},
      {'P', 0, BLADE, 5, 3, (KEY_TAB << 8) | 9, "You transferred the short blade! (x3)", 0, 3},
      // An unlimited stock gives one step for TAB.
      {'P', 0, BLADE, 5, -1, (KEY_TAB << 8) | 9, "You transferred the short blade! (x1)", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.partner << " gold " << c.gold << " price " << c.price);
    clear_world();
    d.messages.clear();
    if (c.gold) items.add(Item(GOLD), c.gold, 0, false);
    temp_list.add(Item(c.item), c.stock, c.price, true);
    app.session.list_kind = c.partner;
    app.session.list_container = 0;
    app.session.sub_state = 0;
    gc_interface_mode = MODE_BUY;
    open_list(c.partner == 'M' ? SELECT_BUY : SELECT_BANK);
    press(c.key);
    EXPECT_EQ(d.messages.empty() ? "" : d.messages.front(), c.msg);
    if (c.item != GOLD) {
      EXPECT_EQ(items.get_qty(Item(GOLD)), c.gold_after);
      EXPECT_EQ(items.get_qty(Item(c.item)), c.item_after);
    }
    // Taking the whole stock ends the trade and sends the pending list.
    bool sold_out = c.stock > 0 && c.item_after >= c.stock;
    EXPECT_EQ(drop_list.first != nullptr, c.item_after > 0 && !sold_out);
    EXPECT_EQ(sent() != "<none>", sold_out);
    while (sent() != "<none>") {
    }
  }
}

// After a purchase the cursor stays on the entry bought, so ENTER buys it again.
TEST_F(ModalTest, CursorStaysOnTheEntryTraded) {
  common_cfg.set_int("max_inventory", 0);
  items.add(Item(GOLD), 100, 0, false);
  temp_list.add(Item(BLADE), 3, 1, true);
  temp_list.add(Item(HAT), 3, 1, true);
  app.session.list_kind = 'M';
  app.session.list_container = 0;
  app.session.sub_state = 0;
  gc_interface_mode = MODE_BUY;
  open_list(SELECT_BUY);
  press(KEY_DOWN << 8);
  press(ENTER);
  press(ENTER);
  EXPECT_EQ(items.get_qty(Item(HAT)), 2);
  EXPECT_EQ(items.get_qty(Item(BLADE)), 0);
}

TEST_F(ModalTest, InventoryLimitAndBankWithdrawal) {
  common_cfg.set_int("max_inventory", 2);
  items.add(Item(HAT), 1, 0, false);
  items.add(Item(BREAD), 1, 0, false);
  temp_list.add(Item(BLADE), 3, 0, true);
  app.session.list_kind = 'M';
  gc_interface_mode = MODE_BUY;
  open_list(SELECT_BUY);
  press(ENTER);
  EXPECT_EQ(last_msg(), "Your inventory is full!");

  // The bank hands back the banked stack as a carried one.
  clear_world();
  common_cfg.set_int("max_inventory", 0);
  Item banked = Item(HAT).to_bank();
  items.add(banked, 2, 0, false);
  temp_list.add(banked, 2, 0, true);
  app.session.list_kind = 'B';
  gc_interface_mode = MODE_BUY;
  open_list(SELECT_BANK);
  press(ENTER);
  EXPECT_EQ(d.messages[d.messages.size() - 1], "You withdrew the reed hat! (x1)");
  EXPECT_EQ(items.get_qty(Item(HAT)), 1);
  EXPECT_EQ(items.get_qty(banked), 1);
}

TEST_F(ModalTest, SellingBankingAndTheEnd) {
  common_cfg.set_int("max_banked_items", 1);
  items.add(Item(BLADE), 2, 0, false);
  app.session.list_kind = 'B';
  app.session.list_partner = 161;
  app.session.list_flag = 0;
  app.session.list_container = 0;
  gc_interface_mode = MODE_SELL;
  construct_trade_list(temp_list, 'B', false, false);
  open_list(SELECT_BANK);
  press(ENTER);
  EXPECT_EQ(last_msg(), "You banked the short blade! (x1)");
  EXPECT_EQ(items.get_qty(Item(BLADE).to_bank()), 1);
  // A second stack of the same item may join the banked one.
  press(ENTER);
  EXPECT_EQ(d.messages[d.messages.size() - 2], "You banked the short blade! (x1)");
  EXPECT_EQ(last_msg(), "You have nothing left to bank!");
  EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
  EXPECT_EQ(sent(), "j " + Item(BLADE).str(false) + " 1 161 0 1 0");
  EXPECT_EQ(sent(), "j " + Item(BLADE).str(false) + " 1 161 0 1 0");
  EXPECT_EQ(sent(), "j 0 0 0 0 0 0");

  // A full bank takes no new kind of item.
  clear_world();
  items.add(Item(HAT).to_bank(), 1, 0, false);
  items.add(Item(BLADE), 1, 0, false);
  construct_trade_list(temp_list, 'B', false, false);
  gc_interface_mode = MODE_SELL;
  open_list(SELECT_BANK);
  press(ENTER);
  EXPECT_EQ(last_msg(), "Your bank is full!");

  // A merchant pays the sell price; the partner's gold field saturates.
  clear_world();
  items.add(Item(BLADE), 1, 0, false);
  app.session.list_kind = 'M';
  app.session.list_flag = INT32_MAX - 1;
  temp_list.add(Item(BLADE), 1, 0, true);
  gc_interface_mode = MODE_SELL;
  open_list(SELECT_SELL);
  press(ENTER);
  long price = wl.get_sell_price(Item(BLADE));
  ASSERT_GT(price, 1);
  EXPECT_EQ(d.messages[d.messages.size() - 2],
            "You sold the short blade (x1) for " + std::to_string(price) + " gp!");
  EXPECT_EQ(items.get_qty(Item(GOLD)), price);
  EXPECT_EQ(app.session.list_flag, INT32_MAX);
  while (sent() != "<none>") {
  }

  // Readied items are not sold; ESC finishes and sends the pending list.
  clear_world();
  items.add(Item(BLADE), 1, 0, false);
  me.weapon = Item(BLADE);
  temp_list.add(Item(BLADE), 1, 0, true);
  gc_interface_mode = MODE_SELL;
  open_list(SELECT_SELL);
  press(ENTER);
  EXPECT_EQ(last_msg(), "You can't sell or bank what you have readied!");
  press(ESC);
  EXPECT_EQ(last_msg(), "Finished!");
  EXPECT_EQ(sent(), "j 0 0 0 0 0 0");
  me.weapon = Item(0L);
}

TEST_F(ModalTest, PriceEntryIsBoundedToAnInt) {
  const struct {
    const char* text;
    bool ok;
    int32_t price;
  } parses[] = {
      {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-5", true, -5},
      {"", false, 0},                  {"5-", false, 0},          {"99999999999", false, 0},
  };
  for (const auto& p : parses) {
    int32_t v = 0;
    EXPECT_EQ(parse_price(p.text, v), p.ok) << p.text;
    if (p.ok) { EXPECT_EQ(v, p.price) << p.text; }
  }

  // A transfer partner's list holding a blade: '=', the keys typed, then ENTER or ESC.
  const int SHIFT_S = (KEY_S << 8) | 'S';  // filters to spells and scrolls
  const struct {
    const char* what;
    int filter;  // a key pressed in the list first, 0 none
    const char* typed;
    const char* shown;  // on the input line
    int end;
    std::string line, msg;
  } entries[] = {
      {"a minus first only, nine digits, the cursor's entry priced", 0, "1-2345678901", "123456789",
       ENTER, "T /sp " + Item(BLADE).str(false) + " 123456789", ""},
      {"ESC", 0, "-7", "-7", ESC, "<none>", "Cancelled!"},
      {"a list filtered down to nothing", SHIFT_S, "25", "25", ENTER, "<none>", "Cancelled!"},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.what);
    clear_world();
    d.messages.clear();
    temp_list.add(Item(BLADE), 1, 0, true);
    app.session.list_kind = 'P';
    app.session.sub_state = 0;
    gc_interface_mode = MODE_BUY;
    open_list(SELECT_BUY);
    if (e.filter) press(e.filter);
    press(ch('='));
    EXPECT_EQ(app.session.sub_state, 1);
    EXPECT_EQ(d.input_prompt, "Setting price: ");
    type(e.typed);
    EXPECT_EQ(app.session.input_text, e.shown);
    press(e.end);
    EXPECT_EQ(sent(), e.line);
    if (!e.msg.empty()) { EXPECT_EQ(last_msg(), e.msg); }
    EXPECT_EQ(app.session.sub_state, 0);
    EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_BUY);
  }
}

// A price prompt ends with its list, whichever way the list goes: a server
// line that sets another mode or replaces the list, or the session's end.
// Its line goes from the screen, and the partner's list opened again reads
// "5" and ENTER as a pick, not as a price nobody asked for.
TEST_F(ModalTest, PricePromptEndsWithItsList) {
  const std::string blade = Item(BLADE).str(false), hat = Item(HAT).str(false),
                    bread = Item(BREAD).str(false);
  const struct {
    const char* what;
    std::string line;  // the server's, arriving at the prompt (lines apart by '\n')
    int mode;          // the mode it leaves
    const char* input;  // the input line's prompt then, "" hidden
    std::string back;  // the keys back to play ('\x1b' ESC, '\r' ENTER)
  } paths[] = {
      {"a talk ('T')", "T 5", MODE_NPCTALK, "Your interest? ", "bye\r"},
      {"a make list ('c', 'Cm')", "c " + hat + " 1 0 0 2500\nCm 3 " + hat, MODE_MAKE, "", "\x1b"},
      {"ingredients to choose ('Ci')", "Ci 3 " + hat + "^" + bread + ":", MODE_MAKE_CHOOSE_MAT, "",
       "\x1b"},
      {"an empty list to sell ('B')", "B M 7 0 0", MODE_NORMAL, "", ""},
      {"a list to deposit ('B')", "B B 7 0 0", MODE_SELL, "", "\x1b"},
      {"a book ('q')", "q" + deflate("page one"), MODE_BOOK, "", "\x1b"},
      {"the map ('z')", "z 0 0", MODE_MAP, "", "\x1b"},
      {"the session's end (a level that cannot load)", "K 0 -2 0 0 0 0", MODE_NORMAL, "", ""},
  };
  auto open_partners_list = [&] {
    app.process_pkt("u " + blade + " 5 0u:" + hat + " 4 0");
    app.process_pkt("U P 7 " + blade + " 3 0");
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.what);
    clear_world();
    app.session.craft_ready = 1;
    items.add(Item(BREAD), 1, 0, false);  // an ingredient, and something to deposit
    open_partners_list();
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_BUY);
    press(ch('='));
    press(ch('7'));
    ASSERT_EQ(d.input_prompt, "Setting price: ");
    feed(p.line);
    EXPECT_EQ(static_cast<int>(gc_interface_mode), p.mode);
    EXPECT_EQ(d.input_shown ? d.input_prompt : "", p.input);
    for (char c : p.back) press(c == '\x1b' ? ESC : c == '\r' ? ENTER : ch(c));
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    session_over = false;
    while (sent() != "<none>") {
    }
    open_partners_list();
    type("5");
    press(ENTER);
    EXPECT_EQ(sent(), "<none>");
    EXPECT_FALSE(d.input_shown);
    press(ESC);
    while (sent() != "<none>") {
    }
  }
}

// The picks of a trade list are that list's: whatever takes the player out
// of it (a talk, a list straight over it, a book, the map, the client's or
// the server's end of the session) sends them at once to its own partner
// with its own bank flag, as its close does, and the next list starts with
// none.
TEST_F(ModalTest, PicksGoToTheirOwnListWhateverEndsIt) {
  enter_play();
  const std::string blade = Item(BLADE).str(false),
                    gold = Item(GOLD).str(false);
  const std::string END = "j 0 0 0 0 0 0";
  const struct {
    const char* list;
    std::vector<std::string> opening;  // the server's lines that open it
    std::string pick;                  // the line its ENTER picks
  } lists[] = {
      {"a merchant's stock", {"u " + blade + " 5 10", "U m 9 " + blade + " 0 0"},
       "j " + blade + " 1 9 10 0 0"},
      {"the bank's deposit list", {"B B 11 " + gold + " 0"}, "j " + gold + " 100 11 0 1 0"},
  };
  const struct {
    const char* what;
    std::string line;  // the server's; empty: the client quits in order
    const char* after;  // what follows the picks, or null
  } paths[] = {
      {"a talk ('T')", "T 7", nullptr},
      {"a list straight over it ('B')", "B m 12 " + gold + " 0", nullptr},
      // Kind x opens nothing, but its partner would take the picks later.
      {"a kind-x 'B' (stores a partner, opens nothing)", "B x 13 " + gold + " 0", nullptr},
      {"a make list straight over it ('c', 'Cm')",
       "c 0 0 0 0 0\nc " + Item(HAT).str(false) + " 1 0 0 2500\nCm 5 " + Item(HAT).str(false), nullptr},
      {"a book ('q')", "q" + deflate("page one"), nullptr},
      {"the map ('z')", "z 0 0", nullptr},
      {"the server's end (a level that cannot load)", "K 0 -2 0 0 0 0", "q"},
      {"the client's end in order (a closed window, a signal)", "", "q"},
  };
  for (const auto& l : lists)
    for (const auto& p : paths) {
      SCOPED_TRACE(std::string(l.list) + " left by " + p.what);
      fresh_play();
      for (const std::string& line : l.opening) app.process_pkt(line);
      ASSERT_TRUE(gc_interface_mode == MODE_BUY || gc_interface_mode == MODE_SELL);
      key_pass(ENTER);
      ASSERT_EQ(sent_trade(), "<none>") << "a pick went before its list ended";
      if (p.line.empty())
        quit_in_order();
      else
        feed(p.line);
      EXPECT_EQ(sent_trade(), l.pick);
      EXPECT_EQ(sent_trade(), END);
      if (p.after) {
        EXPECT_EQ(sent_trade(), p.after);
      }
      // Back to play, with nothing kept for the next list.
      if (gc_interface_mode != MODE_NORMAL) set_interface_mode(MODE_NORMAL);
      while (sent_trade() != "<none>") {
      }
      session_over = false;
      quit_requested = false;
      for (const std::string& line : lists[0].opening) app.process_pkt(line);
      key_pass(ESC);
      EXPECT_EQ(sent_trade(), END);
      EXPECT_EQ(sent_trade(), "<none>");
    }
  conn_state = CONN_TITLE;
}

// Once the client has seen its connection end, nothing more goes over it:
// not a list's picks, not the "q" of a quit that comes once it has, even to
// a server that closed only its sending half and would still read them.
TEST_F(ModalTest, NothingGoesOverAConnectionSeenToEnd) {
  enter_play();
  fresh_play();
  app.process_pkt("u " + Item(BLADE).str(false) + " 5 10");
  app.process_pkt("U m 9 " + Item(BLADE).str(false) + " 0 0");
  key_pass(ENTER);
  ASSERT_EQ(last_msg(), "You bought the short blade! (x1)");
  server->half_close();
  // The pass that sees the end waits for the player's q.
  type_key_later('q');
  ASSERT_TRUE(app.frame_pass());
  ASSERT_TRUE(has_message("Connection from server closed."));
  // Then the terminal closes, and the quit is carried out after the pass.
  quit_in_order();
  std::vector<std::string> got;
  for (std::string l = server->next(50); l != "<none>" && l != "<closed>"; l = server->next(50))
    if (l[0] == 'j' || l == "q") got.push_back(l);
  EXPECT_EQ(got, std::vector<std::string>{});
  session_over = false;
  quit_requested = false;
  conn_state = CONN_TITLE;
}

// A list's rows and panel are its mode's: whatever takes the player out of
// a list (the server's map above all, a book, a talk, a kind-x 'B', the
// session's end from either side, the list's own ESC), the list closes with
// its mode, and the next merchant's list holds only that merchant's rows:
// ENTER there buys its own row, from its own merchant, at its own price.
TEST_F(ModalTest, TheNextMerchantsListHoldsOnlyItsOwnRows) {
  keymap.load();
  enter_play();
  common_cfg.set_int("max_inventory", 0);
  const std::string blade = Item(BLADE).str(false), hat = Item(HAT).str(false),
                    bread = Item(BREAD).str(false), gold = Item(GOLD).str(false);
  const Item SHIELD(0x183L);
  auto key_for = [](int action) { return keymap.get_key(action) << 8; };
  const struct {
    const char* list;
    std::vector<std::string> lines;  // the server's that open it, or none
    int key;                         // else the key that opens it
    bool shift;
    int mode;
  } lists[] = {
      {"the inventory view", {}, key_for(KA_INVENTORY), false, MODE_VIEW_INV},
      {"the bank view", {}, key_for(KA_INVENTORY), true, MODE_VIEW_BANK},
      {"the eat list", {}, key_for(KA_EAT), false, MODE_USE},
      {"the use-anything list", {}, key_for(KA_USE), true, MODE_FORCEUSEDIR},
      {"the ready list", {}, key_for(KA_READY), true, MODE_READY},
      {"the drop list", {}, key_for(KA_DROP), false, MODE_DROPALL},
      {"the ability list", {}, key_for(KA_CAST), true, MODE_ABILITY},
      {"a merchant's stock", {"u " + blade + " 5 10u:" + hat + " 3 5", "U m 9 " + blade + " 0 0"}, 0,
       false, MODE_BUY},
      {"a stock to rearrange", {"u " + blade + " 5 10u:" + hat + " 3 5", "U P 9 " + blade + " 0 1"}, 0,
       false, MODE_VIEW_INV},
      {"a pile", {"u " + blade + " 2 0", "U @ 7 " + blade + " 3 2"}, 0, false, MODE_GETLIST},
      {"the bank's deposit list", {"B B 11 " + gold + " 0"}, 0, false, MODE_SELL},
      {"a make list", {"c 0 0 0 0 0", "c " + hat + " 1 0 0 2500", "Cm 5 " + hat}, 0, false, MODE_MAKE},
      {"ingredients to choose", {"Ci 5 " + hat + "^" + bread + ":"}, 0, false, MODE_MAKE_CHOOSE_MAT},
  };
  const std::string ESC_KEY = "ESC";
  const struct {
    const char* what;
    std::string line;  // the server's ('\n' between two); empty: the client quits in order
    int mode;          // where it takes the player; ESC goes on to play
    std::vector<std::string> rows;  // those of a list it opens, when given
  } paths[] = {
      {"the map ('z')", "z 0 0", MODE_MAP, {}},
      {"a book ('q')", "q" + deflate("page one"), MODE_BOOK, {}},
      {"a talk ('T')", "T 7", MODE_NPCTALK, {}},
      {"a kind-x 'B'", "B x 13 " + gold + " 0", MODE_NORMAL, {}},
      {"a deposit list straight over it ('B')", "B B 11 " + gold + " 0", MODE_SELL, {}},
      {"a make list straight over it ('c', 'Cm')",
       "c 0 0 0 0 0\nc " + bread + " 1 0 0 2500\nCm 6 " + bread, MODE_MAKE, {bread + " 1 0"}},
      // The open list's rows are no recipes.
      {"a make list with no recipe ('Cm')", "Cm 6 " + bread, MODE_NORMAL, {}},
      {"ingredients straight over it ('Ci')", "Ci 6 " + hat + "^" + bread + ":", MODE_MAKE_CHOOSE_MAT,
       {bread + " 2 0"}},
      {"the server's end (a level that cannot load)", "K 0 -2 0 0 0 0", MODE_NORMAL, {}},
      {"the client's end in order (a closed window, a signal)", "", MODE_NORMAL, {}},
      {"its own ESC", ESC_KEY, MODE_NORMAL, {}},
  };
  // The rows of the list shown: item, stock and price.
  auto rows = [] {
    std::vector<std::string> out;
    for (const ItemListEl* e = temp_list.first; e != nullptr; e = e->next)
      out.push_back(e->item.str(false) + " " + std::to_string(e->qty) + " " + std::to_string(e->price));
    return out;
  };
  const std::vector<std::string> SHIELD_ROW = {SHIELD.str(false) + " 5 7"};
  // The client's lines are in the socket as soon as it sends them.
  auto drain = [this] {
    while (server->next(1) != "<none>") {
    }
  };
  for (const auto& l : lists)
    for (const auto& p : paths) {
      SCOPED_TRACE(std::string(l.list) + " left by " + p.what);
      fresh_play();
      me.add_spell(1);
      app.session.use_ready = 1;  // the last use was long ago
      app.session.craft_ready = 1;
      items.add(Item(HAT).to_bank(), 1, 0, false);
      for (const std::string& line : l.lines) app.process_pkt(line);
      if (l.key != 0) key_pass(l.key, l.shift ? std::initializer_list<int>{KEY_LSHIFT}
                                              : std::initializer_list<int>{});
      ASSERT_EQ(static_cast<int>(gc_interface_mode), l.mode);
      ASSERT_EQ(d.curr_display, 1);
      ASSERT_NE(temp_list.first, nullptr);
      if (p.line == ESC_KEY) {
        key_pass(ESC);
      } else if (p.line.empty()) {
        quit_in_order();
      } else {
        feed(p.line);
      }
      ASSERT_EQ(static_cast<int>(gc_interface_mode), p.mode);
      // A list that took its place is shown, with its own rows.
      EXPECT_EQ(d.curr_display, is_list_mode(p.mode) ? 1 : 0);
      if (!p.rows.empty()) {
        EXPECT_EQ(rows(), p.rows);
      }
      if (p.mode != MODE_NORMAL) key_pass(ESC);
      ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
      EXPECT_EQ(d.curr_display, 0) << "the list is still drawn in play";
      session_over = false;
      quit_requested = false;
      drain();

      app.process_pkt("u " + SHIELD.str(false) + " 5 7");
      app.process_pkt("U m 12 " + SHIELD.str(false) + " 0 0");
      ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_BUY);
      EXPECT_EQ(rows(), SHIELD_ROW);
      key_pass(ENTER);
      EXPECT_EQ(last_msg(), "You bought the round shield! (x1)");
      key_pass(ESC);
      EXPECT_EQ(sent_trade(), "j " + SHIELD.str(false) + " 1 12 7 0 0");
      EXPECT_EQ(sent_trade(), "j 0 0 0 0 0 0");
      drain();
    }
  conn_state = CONN_TITLE;

  // A stock whose list comes once play was left for a prompt or a window
  // opens nowhere, and its rows are not the next merchant's either.
  for (const auto& p : paths) {
    if (p.mode == MODE_NORMAL || p.mode == MODE_SELL) continue;
    SCOPED_TRACE(std::string("a stock whose list came during ") + p.what);
    fresh_play();
    app.session.craft_ready = 1;
    app.process_pkt("u " + blade + " 5 10u:" + hat + " 3 5");
    feed(p.line);
    app.process_pkt("U m 9 " + blade + " 0 0");
    ASSERT_EQ(static_cast<int>(gc_interface_mode), p.mode);
    key_pass(ESC);
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    app.process_pkt("u " + SHIELD.str(false) + " 5 7");
    app.process_pkt("U m 12 " + SHIELD.str(false) + " 0 0");
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_BUY);
    EXPECT_EQ(rows(), SHIELD_ROW);
    key_pass(ESC);
    drain();
  }
}

// The other things a mode holds go with it too: the moves made in a view
// are kept as its ESC keeps them, and the marks of a multi-drop are gone, so
// the next drop starts unmarked.
TEST_F(ModalTest, ViewMovesAndDropMarksEndWithTheirMode) {
  keymap.load();
  enter_play();
  const Item a(BREAD), b(HAT);
  const struct {
    const char* what;
    std::string line;  // the server's, the view open
  } paths[] = {
      {"a talk ('T')", "T 7"},
      // A partner comes with it, and the view, the pack's own, ends first.
      {"a deposit list ('B')", "B B 11 " + Item(GOLD).str(false) + " 0"},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.what);
    items.clear();
    items.add(a, 1, 0, false);
    items.add(b, 1, 0, false);
    key_pass(keymap.get_key(KA_INVENTORY) << 8);
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_VIEW_INV);
    key_pass(KEY_DOWN << 8, {KEY_LSHIFT});
    app.process_pkt(p.line);
    EXPECT_EQ(sent_trade(), "J\t0\t" + a.str(false) + "@-1:");
    EXPECT_EQ(items.first->item, b);
    EXPECT_TRUE(pick_list.empty());
    key_pass(ESC);
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    while (sent_trade() != "<none>") {
    }
  }

  items.add(Item(BLADE), 1, 0, false);
  key_pass(keymap.get_key(KA_DROP) << 8);
  ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_DROPALL);
  key_pass(keymap.get_key(KA_DROP) << 8);
  ASSERT_EQ(item_drop.size(), 1);
  app.process_pkt("z 0 0");
  EXPECT_EQ(item_drop.size(), 0);
  key_pass(ESC);
  EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
  while (sent_trade() != "<none>") {
  }
}

// A level-up choice left unfinished, by ESC or for a talk, gives its points
// back: the choice can be made again (CTRL+F2) with every point, none lost,
// and sends them all. ESC leaves it to be made again even with no point to
// give. A level gained during the choice brings its points; a negative one
// from the server takes none.
TEST_F(ModalTest, ALevelUpLeftUnfinishedGivesItsPointsBack) {
  enter_play();
  const struct {
    const char* what;
    int points;           // given by the server's "X 2 N" before the choice
    std::string bumps;    // stat keys pressed in the choice
    std::string meanwhile;  // the server's line during the choice, or ""
    std::string leave;    // the server's line that ends it; "" ESC
    int back;             // the points to give when it opens again
  } cases[] = {
      {"no points, ESC", 0, "", "", "", 0},
      {"untouched, ESC", 3, "", "", "", 3},
      {"untouched, a talk", 3, "", "", "T 7", 3},
      {"a stat bumped, a level gained, a talk", 3, "s", "X 0 1", "T 7", 4},
      {"a stat bumped, a negative level from the server, ESC", 3, "s", "X 0 -2", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.process_pkt("X 2 " + std::to_string(c.points));
    key_pass(KEY_F2 << 8, {KEY_LCONTROL});
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_LEVEL_UP);
    for (char k : c.bumps) key_pass(ch(k));
    if (!c.meanwhile.empty()) app.process_pkt(c.meanwhile);
    if (c.leave.empty())
      key_pass(ESC);
    else
      app.process_pkt(c.leave);
    if (gc_interface_mode == MODE_NPCTALK) key_pass(ESC);
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    EXPECT_EQ(me.stat_points, c.back);
    key_pass(KEY_F2 << 8, {KEY_LCONTROL});
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_LEVEL_UP) << "CTRL+F2 does not open it again";
    EXPECT_NE(last_msg().find("You have " + std::to_string(c.back) + " point(s)"), std::string::npos)
        << last_msg();
    if (c.back == 0) {
      key_pass(ESC);
      continue;
    }
    for (int i = 0; i < c.back; ++i) key_pass(ch(i % 2 ? 'i' : 's'));
    const int s_count = (c.back + 1) / 2, i_count = c.back / 2;
    EXPECT_EQ(sent_trade_or("H "), "H " + std::to_string(s_count) + " 0 " + std::to_string(i_count) + " 0");
    EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    EXPECT_FALSE(app.session.level_up_pending);
    while (sent() != "<none>") {
    }
  }
}

// A prompt's line shows exactly while its mode lasts: a server line that
// takes the player out of it hides the line and drops what was typed.
TEST_F(ModalTest, APromptsLineEndsWithItsMode) {
  keymap.load();
  enter_play();
  const std::string gold = Item(GOLD).str(false);
  const int cast_key = keymap.get_key(KA_CAST) << 8, drop_key = keymap.get_key(KA_DROP) << 8;
  // A key pressed with SHIFT held.
  constexpr int SHIFTED = 1 << 30;
  const int shift_3 = SHIFTED | (KEY_3 << 8) | '#';
  const struct {
    const char* what;
    std::vector<int> keys;  // from play to the prompt, then the typed text
    const char* prompt;
    std::string line;  // the server's
    int mode;          // the mode it leaves
  } cases[] = {
      {"the chat line, an empty sell list", {ENTER, ch('h'), ch('e'), ch('l')}, "Say: ",
       "B m 7 " + gold + " 0", MODE_NORMAL},
      {"the chat line, a deposit list", {ENTER, ch('h'), ch('e'), ch('l')}, "Say: ",
       "B B 7 " + gold + " 0", MODE_SELL},
      {"a talk, a deposit list", {}, "Your interest? ", "B B 7 " + gold + " 0", MODE_SELL},
      {"the count, a deposit list", {drop_key, ENTER, ch('2')}, "How many? ", "B B 7 " + gold + " 0",
       MODE_SELL},
      {"the count, the map", {drop_key, ENTER, ch('2')}, "How many? ", "z 0 0", MODE_MAP},
      {"the count, a book", {drop_key, ENTER, ch('2')}, "How many? ", "q" + deflate("page"),
       MODE_BOOK},
      {"the spell words, a deposit list", {cast_key, ch('a'), ch('b')}, "Spell/ability: ",
       "B B 7 " + gold + " 0", MODE_SELL},
      {"the spell words, the map", {cast_key, ch('a'), ch('b')}, "Spell/ability: ", "z 0 0",
       MODE_MAP},
      {"the spell words, a book", {cast_key, ch('a'), ch('b')}, "Spell/ability: ",
       "q" + deflate("page"), MODE_BOOK},
      {"a spell bound to a key, the map", {shift_3, ch('a')}, "Bind spell: ", "z 0 0", MODE_MAP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear_world();
    items.add(Item(BREAD), 3, 0, false);
    common_cfg.set_int("cast_with_words", 1);
    if (c.keys.empty()) {
      app.process_pkt("T 5");
      for (char k : std::string("job")) key_pass(ch(k));
    }
    for (int k : c.keys) {
      if (k & SHIFTED)
        key_pass(k & ~SHIFTED, {KEY_LSHIFT});
      else
        key_pass(k);
    }
    ASSERT_TRUE(d.input_shown);
    ASSERT_EQ(d.input_prompt, c.prompt);
    app.process_pkt(c.line);
    EXPECT_EQ(static_cast<int>(gc_interface_mode), c.mode);
    EXPECT_FALSE(d.input_shown) << "\"" << d.input_prompt << "\" is still drawn";
    EXPECT_EQ(app.session.input_text, "");
    EXPECT_TRUE(d.talk_topics.empty());
    if (gc_interface_mode != MODE_NORMAL) key_pass(ESC);
    ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    // The next chat line starts empty.
    key_pass(ENTER);
    EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_CHAT);
    EXPECT_TRUE(d.input_shown);
    EXPECT_EQ(app.session.input_text, "");
    key_pass(ESC);
    while (sent() != "<none>") {
    }
  }
  common_cfg.set_int("cast_with_words", 0);
}

// The key-rebinding dialogue left for a talk while it waits for a new key
// starts again at its choice: the next key chooses an action, it is not
// bound to the one chosen before.
TEST_F(ModalTest, KeyDialogueLeftForATalkStartsAtItsChoice) {
  keymap.load();
  const int north = keymap.get_key(KA_NORTH);
  gc_interface_mode = MODE_QYXMENU;
  d.menu_page = MENU_MAIN;
  press(ch('k'));
  press(ch('1'));
  ASSERT_EQ(last_msg().rfind("Press new key for [North", 0), 0u) << last_msg();
  app.process_pkt("T 5");
  ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NPCTALK);
  type("bye");
  press(ENTER);
  ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
  gc_interface_mode = MODE_QYXMENU;
  d.menu_page = MENU_MAIN;
  press(ch('k'));
  press(ch('2'));
  EXPECT_EQ(last_msg().rfind("Press new key for [Northeast", 0), 0u) << last_msg();
  EXPECT_EQ(keymap.get_key(KA_NORTH), north);
  gc_interface_mode = MODE_NORMAL;
}

// ---- Drops ----------------------------------------------------------------------------------

// The typed count saturates: no number of digits passes an int.
TEST_F(ModalTest, CountsSaturate) {
  const struct {
    const char* text;
    int64_t count;
  } counts[] = {{"", -1}, {"abc", -1}, {"12", 12}, {"0", 0}, {"99999999999999999999", INT32_MAX}};
  for (const auto& c : counts) EXPECT_EQ(parse_count(c.text), c.count) << c.text;
}

// ---- Spell letters, abilities, lists ----------------------------------------------------------

// A right click binds the ability under the pointer to slot 16; the list
// shows the slot's label on its row and the key combination under it at
// once, not after the next key.
TEST_F(ModalTest, AbilityBoundByRightClickShowsInTheListAtOnce) {
  headless_allegro(32);
  keymap.load();
  d.panel_bitmap = create_bitmap(PANEL_WIDTH, 449);
  d.main_font = d.names_font = font;
  for (int& s : me.spell_binds) s = -1;
  me.add_spell(1);
  app.session.last_scancode = keymap.get_key(KA_CAST);
  app.session.last_ascii = 0;
  key[KEY_LSHIFT] = 1;  // the ability list whatever the casting style
  app.do_normal_mode();
  key[KEY_LSHIFT] = 0;
  ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_ABILITY);
  const int label = makecol(0x66, 0xFF, 0x66), combination = makecol(0xFF, 0xDE, 0x00);
  auto count = [](int colour) { return count_colour(d.panel_bitmap, 0, 0, PANEL_WIDTH, 449, colour); };
  EXPECT_EQ(count(label), 0);
  EXPECT_EQ(count(combination), 0);
  // The click's key as the key step hands it over: TAB, the entry under the pointer.
  app.session.right_released = 1;
  app.session.hover_item = Item(1L);
  press(KEY_TAB << 8 | 9);
  EXPECT_EQ(sent(), "n s 16 1");
  EXPECT_GT(count(label), 5);
  EXPECT_GT(count(combination), 5);
  destroy_bitmap(d.panel_bitmap);
  d.panel_bitmap = nullptr;
  gc_interface_mode = MODE_NORMAL;
}

TEST_F(ModalTest, PileCraftAndMaterialChoices) {
  app.pile_partner = 7;
  app.pile_container = 3;
  app.pile_arg = 9;
  temp_list.add(Item(BLADE), 1, 0, true);
  temp_list.first->c = 4000;
  const struct {
    int mode, key;
    Item pick;
    std::string line;
    const char* msg;
  } cases[] = {
      {MODE_GETLIST, ENTER, Item(BLADE), "h 7 3 9 " + Item(BLADE).str(false), ""},
      {MODE_GETLIST, ESC, Item(-1L), "<none>", "Finished!"},
      {MODE_MAKE, ESC, Item(-1L), "<none>", "Cancelled!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    d.messages.clear();
    gc_interface_mode = c.mode;
    open_list(c.mode == MODE_GETLIST ? SELECT_PILE : SELECT_MAKE);
    press(c.key);
    EXPECT_EQ(sent(), c.line);
    if (*c.msg) { EXPECT_EQ(last_msg(), c.msg); }
    EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_NORMAL);
    EXPECT_EQ(temp_list.first, nullptr);
    temp_list.add(Item(BLADE), 1, 0, true);
    temp_list.first->c = 4000;
  }
  // A recipe's ingredient is chosen in answer to the server's offer number
  // 26, read and written in decimal.
  app.session.craft_ready = 1;
  items.add(Item(BLADE), 1, 0, false);
  app.process_pkt("Ci 26 " + Item(HAT).str(false) + "^" + Item(BLADE).str(false) + ":");
  ASSERT_EQ(static_cast<int>(gc_interface_mode), MODE_MAKE_CHOOSE_MAT);
  press(ENTER);
  EXPECT_EQ(sent(), "ci " + Item(HAT).str(false) + " 26 " + Item(BLADE).str(false));
  temp_list.add(Item(BLADE), 1, 0, true);
  temp_list.first->c = 4000;
  // '=' is not a pick in the pile list.
  gc_interface_mode = MODE_GETLIST;
  open_list(SELECT_PILE);
  press(ch('='));
  EXPECT_EQ(static_cast<int>(gc_interface_mode), MODE_GETLIST);
  // The crafting delay is the chosen entry's time, whatever it is; 2500 ms
  // only for a pick that is not in the list.
  const struct {
    int time;
    bool absent;
    int delay;
  } delays[] = {{4000, false, 4000}, {0, false, 0}, {-30, false, -30}, {4000, true, 2500}};
  for (const auto& c : delays) {
    SCOPED_TRACE(c.time);
    temp_list.clear();
    temp_list.add(Item(BLADE), 1, 0, true);
    temp_list.first->c = c.time;
    gc_interface_mode = MODE_MAKE;
    open_list(SELECT_MAKE);
    app.session.craft_ready = 1;
    craft_delay = 12345;
    app.session.left_released = c.absent;
    app.session.hover_item = c.absent ? Item(BREAD) : Item(-1L);
    press(ENTER);
    EXPECT_EQ(craft_delay, c.delay);
    EXPECT_EQ(app.session.craft_ready, 0);
  }
  app.session.left_released = 0;
  app.session.hover_item = Item(-1L);
}

}  // namespace
