// A session of the development server driven through its socket: what a
// client sends is framed and read as the server loop reads it, and the
// replies are read back as the client reads them.

#include "dev_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_utils.h"
#include "core/utils.h"
#include "dev_store.h"
#include "dev_world.h"
#include "support/rearranging_rows.h"
#include "support/temp_dir.h"
#include "unit/net/net_test_support.h"

namespace {

constexpr const char* WORLD = ZIB_SOURCE_DIR "/gamedata";

struct DevSessionTest : ::testing::Test {
  TempDir dir;
  DevOptions opt;
  DevStore store;
  Socket server{SOCKET_ROLE_SERVER};
  Socket client{SOCKET_ROLE_CLIENT};
  std::vector<ScenarioStep> no_scenario;
  std::unique_ptr<DevSession> session;

  void SetUp() override {
    Player::derive_figures = true;
    dev_apply_rules();
    ASSERT_EQ(dev_load_world_tables(WORLD), 0);
    dev_copy_world_levels(WORLD);
    dev_make_sample_level();
    ASSERT_EQ(store.open(), 0);
    // A world without the data files the login report names: none is pushed.
    std::filesystem::create_directories("no-data-files");
    opt.world_dir = (dir.path() / "no-data-files").string();
    opt.market = true;
    dev_log_open("server.log");
    log_in();
  }
  void TearDown() override {
    if (session) session->close("test over");
  }

  // Ends the session there is (the character is stored) and starts one on a
  // new connection, before its login.
  void connect() {
    if (session) session->close("connecting anew");
    SocketPair pair;
    ASSERT_EQ(server.attach(0, pair.a), 0);
    ASSERT_EQ(client.attach(0, pair.b), 0);
    pair.a = pair.b = -1;
    session = std::make_unique<DevSession>(server, 0, opt, store, no_scenario);
    session->start();
  }
  // The same, and logs Demo in up to play.
  void log_in() {
    connect();
    ASSERT_EQ(say("C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 0 0").front(), "C0");
    say("Y ");
    say("*");
    say("*");
    say("**");  // in play
  }
  // Demo as new to the market: without its stored pack and chest it gets
  // the first kit again, where a new character starts.
  void play_anew() {
    if (session) session->close("starting anew");
    std::filesystem::remove("chars/Demo.plr");
    std::filesystem::remove("chars/Demo.chest");
    log_in();
  }
  // Steps down the road from the start (5 5) to beside Hobb (4 9) and buys
  // what `picks` name, as the client's picks close the buy key's list.
  void buy_from_hobb(const std::vector<std::string>& picks) {
    for (int y = 6; y <= 9; ++y)
      ASSERT_EQ(say(format_str("m 5 %d 1 5 %d 0", y, y - 1)).front().rfind(format_str("m 1 5 %d 1 ", y), 0), 0u);
    ASSERT_EQ(say("b 0 0").at(1).rfind("U w 160 ", 0), 0u);
    for (const std::string& p : picks) say("j " + p);
    say("j 0 0 0 0 0 0");
  }
  // Ends the session and returns the pack the store wrote back, one
  // "ITEM CODE COUNT" a line as the character file holds them, in order.
  std::vector<std::string> stored_pack() {
    session->close("test over");
    std::vector<std::string> items;
    std::istringstream in(TempDir::read("chars/Demo.plr"));
    for (std::string l; std::getline(in, l);)
      if (l.rfind("ITEM=", 0) == 0) items.push_back(l.substr(5));
    return items;
  }

  // Sends one line as the client does, hands it to the session as the server
  // loop does, and returns the replies.
  std::vector<std::string> say(const std::string& line) {
    EXPECT_EQ(client.sckSend(line), 0);
    std::string got;
    EXPECT_EQ(server.get_message(0, got), 1) << line;
    EXPECT_EQ(got, line);
    session->on_line(got);
    std::vector<std::string> replies;
    // The first is the acknowledgement of the connection.
    for (std::string r; client.get_message(0, r) == 1;)
      if (r != std::string(1, '\x06')) replies.push_back(r);
    replies.emplace_back();  // never empty: front() is safe
    return replies;
  }
  // The lines of the server's log that hold `text`.
  static size_t logged(const std::string& text) {
    std::istringstream in(TempDir::read("server.log"));
    size_t n = 0;
    for (std::string l; std::getline(in, l);) n += l.find(text) != std::string::npos;
    return n;
  }
  // Ends the session (its pack is stored), gives the stored pack `items`
  // ("CODE COUNT", as the character file holds them) and logs in again.
  void carry(const std::vector<std::string>& items) {
    session->close("adding to the pack");
    std::string file = TempDir::read("chars/Demo.plr");
    for (const std::string& i : items) file += "ITEM=" + i + "\n";
    TempDir::write("chars/Demo.plr", file);
    log_in();
  }
  // Where the server has the character: its answer to a resync.
  std::string where() {
    const std::string r = say("m 0 0 0 0 0").front();
    int x = 0, y = 0, level = 0;
    if (std::sscanf(r.c_str(), "m -1 %d %d %d", &x, &y, &level) != 3) return "no resync: " + r;
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level);
  }
};

// A cell far off the level, sent as a step, a blow or a drop, is refused
// as one a cell too far is: the distance to it is not taken in int, where
// INT_MIN less the character's cell overflows.
TEST_F(DevSessionTest, ACellFarOffTheLevelIsRefusedNotOverflowed) {
  const std::string start = where();
  ASSERT_EQ(start, "5 5 1");
  struct Row {
    std::string line, answer;
  };
  const std::string MIN = std::to_string(INT_MIN), MAX = std::to_string(INT_MAX);
  const std::vector<Row> rows = {
      {"m " + MIN + " 5 1 5 5 1", "m 0 5 5 1 "},
      {"m 5 " + MIN + " 1 5 5 1", "m 0 5 5 1 "},
      {"m " + MIN + " " + MIN + " 1 5 5 1", "m 0 5 5 1 "},
      {"m " + MAX + " 5 1 5 5 1", "m 0 5 5 1 "},
      {"m 5 " + MAX + " 1 5 5 1", "m 0 5 5 1 "},
      // A blow at the goblin (150) with the staff (18a).
      {"a m " + MIN + " 5 1 150 0 0 18a 0", "A 3 0 150 0 nobody " + MIN + " 5 "},
      {"a m 5 " + MIN + " 1 150 0 0 18a 0", "A 3 0 150 0 nobody 5 " + MIN + " "},
      {"a m " + MAX + " 5 1 150 0 0 18a 0", "A 3 0 150 0 nobody " + MAX + " 5 "},
      // A loaf of bread (1c0) from the pack.
      {"d " + MIN + " 5 1c0 1", "MsYou cannot drop that there."},
      {"d 5 " + MIN + " 1c0 1", "MsYou cannot drop that there."},
      {"d " + MAX + " 5 1c0 1", "MsYou cannot drop that there."},
      {"d 5 " + MAX + " 1c0 1", "MsYou cannot drop that there."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const std::vector<std::string> replies = say(r.line);
    EXPECT_EQ(replies.front().rfind(r.answer, 0), 0u) << "answered: " << replies.front();
    EXPECT_FALSE(session->closed());
    EXPECT_EQ(where(), start);
  }
  // The session plays on: a step beside the character is taken.
  EXPECT_EQ(say("m 6 5 1 5 5 2").front().rfind("m 1 6 5 1 ", 0), 0u);
  EXPECT_EQ(where(), "6 5 1");
}

bool has_line(const std::vector<std::string>& replies, const std::string& line) {
  return std::find(replies.begin(), replies.end(), line) != replies.end();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "[" + l + "] ";
  return out;
}

// A shot ("a r X Y LEVEL TARGET - - WEAPON AMMO") spends one piece of the
// ammunition it names, as the client took one from its copy of the pack. A
// shot the server refuses spends nothing: a weapon that cannot shoot what
// it names gets the client back the piece it took (one the pack holds), and
// ammunition the pack lacks is not shot. Each row buys its wares from Hobb
// (the reed sling 185, sling stones 1a1; the first kit holds the hill bow
// 182), stores the pack, logs in again and shoots at the guard (6 7).
TEST_F(DevSessionTest, ARefusedShotSpendsNothing) {
  struct Row {
    bool sling, stones;  // bought: the reed sling, three sling stones
    std::string weapon, ammo;
    std::string answer;  // a line among the replies
    bool given_back;     // the server hands the client one piece: "I AMMO 1 1"
    long spent;          // the pieces the stored pack lost
  };
  const std::vector<Row> rows = {
      // The bow does not shoot stones: the stone the client took comes back.
      {true, true, "00000182", "000001a1", "MsYour hill bow cannot shoot sling stones.", true, 0},
      {false, true, "00000182", "000001a1", "MsYour hill bow cannot shoot sling stones.", true, 0},
      // Without stones in the pack there is none to give back.
      {true, false, "00000182", "000001a1", "MsYour hill bow cannot shoot sling stones.", false, 0},
      // The sling with the stones it shoots, but none in the pack.
      {true, false, "00000185", "000001a1", "MsYou have no sling stones to shoot.", false, 0},
      // The sling with stones in the pack shoots one of them.
      {true, true, "00000185", "000001a1", "MsGuard will not fight you.", false, 1},
  };
  for (const Row& r : rows) {
    const std::string shot = "a r 6 7 1 163 0 0 " + r.weapon + " " + r.ammo;
    SCOPED_TRACE(std::string("bought:") + (r.sling ? " the sling" : "") + (r.stones ? " three stones" : "") +
                 "; " + shot);
    play_anew();
    std::vector<std::string> picks;
    if (r.sling) picks.push_back("185 1 160 12 0 0");
    if (r.stones) picks.push_back("1a1 3 160 1 0 0");
    buy_from_hobb(picks);
    const std::vector<std::string> before = stored_pack();
    ASSERT_EQ(std::count(before.begin(), before.end(), "00000185 1"), r.sling ? 1 : 0) << joined(before);
    ASSERT_EQ(std::count(before.begin(), before.end(), "000001a1 3"), r.stones ? 1 : 0) << joined(before);
    log_in();
    const std::vector<std::string> replies = say(shot);
    EXPECT_TRUE(has_line(replies, r.answer)) << "answered: " << joined(replies);
    EXPECT_EQ(has_line(replies, "I 1a1 1 1"), r.given_back) << "answered: " << joined(replies);
    EXPECT_FALSE(session->closed());
    std::vector<std::string> expected = before;
    for (std::string& item : expected)
      if (item == "000001a1 3") item = format_str("000001a1 %ld", 3 - r.spent);
    EXPECT_EQ(stored_pack(), expected);
  }
}

// "J\tLIST\tITEM@STEPS:..." moves an item of the list that many places up
// (a positive count) or down, as the client moved it in its copy, part by
// part: the lines the client sends for the view's keys leave the pack in the
// view's order (the market's rows of the client's view test). A count
// past either end stops there at once, however large. A move naming an item
// not in that list, or a count that is no number, is passed by. Each row
// starts from the first kit, whose order the store writes back unchanged.
TEST_F(DevSessionTest, ARearrangingLineMovesThePackAsTheClientDid) {
  const std::vector<std::string> kit = stored_pack();
  // The staff, the bow, the coat, the ring, the gold, the bread, ...
  ASSERT_EQ(kit.size(), 9u) << joined(kit);
  ASSERT_EQ(kit[1], "00000182 1");
  ASSERT_EQ(kit[5], "000001c0 2");
  const std::string MIN = std::to_string(LONG_MIN), MAX = std::to_string(LONG_MAX);
  struct Row {
    std::string moves;
    std::vector<int> order;  // indices into the first kit
  };
  const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<Row> rows = {
      {"0\t182@-2:", {0, 2, 3, 1, 4, 5, 6, 7, 8}},
      {"0\t1c0@3:", {0, 1, 5, 2, 3, 4, 6, 7, 8}},
      {"0\t182@-1:18a@-1:", {2, 0, 1, 3, 4, 5, 6, 7, 8}},
      {"0\t182@" + MIN + ":", {0, 2, 3, 4, 5, 6, 7, 8, 1}},
      {"0\t1c0@" + MAX + ":", {5, 0, 1, 2, 3, 4, 6, 7, 8}},
      {"0\t182@-100:", {0, 2, 3, 4, 5, 6, 7, 8, 1}},
      {"0\t182@0:", same},
      // Not in the pack: the sling; not in the bank vault: the carried bow.
      {"0\t185@1:", same},
      {"1\t182@-2:", same},
      // No count to read; the next move of the line is still made.
      {"0\t182@:", same},
      {"0\t182@x:", same},
      {"0\t182@2x:", same},
      {"0\t182@99999999999999999999:", same},
      {"0\t182:", same},
      {"0\t@2:", same},
      {"0\t182@x:1c0@1:", {0, 1, 2, 3, 5, 4, 6, 7, 8}},
      // No such list.
      {"2\t182@-2:", same},
  };
  // The lines the client sends for the view's keys on this very pack.
  ASSERT_EQ(kit.size(), rearranging::FIRST_PACK.size());
  for (size_t i = 0; i < kit.size(); ++i) {
    const rearranging::PackRow& p = rearranging::FIRST_PACK[i];
    ASSERT_EQ(kit[i], Item(std::string(p.item)).str() + " " + std::to_string(p.count)) << i;
  }
  // None sent: the pack stays as the view left it.
  for (const rearranging::Row& r : rearranging::ROWS)
    rows.push_back({r.moves.empty() ? "" : "0\t" + r.moves, r.order});
  for (const Row& r : rows) {
    std::string shown = "J\\t" + r.moves;
    for (size_t tab; (tab = shown.find('\t')) != std::string::npos;) shown.replace(tab, 1, "\\t");
    SCOPED_TRACE(shown);
    play_anew();
    if (!r.moves.empty()) say("J\t" + r.moves);
    EXPECT_FALSE(session->closed());
    std::vector<std::string> expected;
    for (int i : r.order) expected.push_back(kit[static_cast<size_t>(i)]);
    EXPECT_EQ(stored_pack(), expected);
  }
}

// Every number of a request is read whole and in its field's range, or the
// request is refused and logged, nothing of it done, and the session goes
// on. Read with %d, 2^32 + 6 was 6: a step to 6 5, a talk to the guard at
// 6 7. Each row is said at the start (5 5); a row of the same request with
// its numbers in range is answered, so that a refusal is its number's.
TEST_F(DevSessionTest, ARequestsNumberOutOfItsRangeIsRefusedAndTheSessionGoesOn) {
  ASSERT_EQ(where(), "5 5 1");
  const std::vector<std::string> kit = stored_pack();
  log_in();
  struct Row {
    std::string line;
    std::string answer;  // the first reply begins so; "" refused: no reply, logged
  };
  const std::string SEP = "\x1f";
  const std::vector<Row> rows = {
      {"m 4294967302 5 1 5 5 1", ""},  // 2^32 + 6
      {"m 6 4294967301 1 5 5 1", ""},
      {"m 2147483648 5 1 5 5 1", ""},  // INT_MAX + 1
      {"m -2147483649 5 1 5 5 1", ""},
      {"m 6 5 4294967297 5 5 1", ""},
      {"m 6 5 1 4294967301 5 1", ""},
      {"m 6 5 1 5 5 4294967297", ""},
      {"m 6 5 1 5 5 1x", ""},
      {"m 6x 5 1 5 5 1", ""},
      {"m 0x6 5 1 5 5 1", ""},
      {"m +6 5 1 5 5 1", ""},
      {"m 6 5 1 5 5 1 1", ""},
      {"m 6 5 1 5 5 ", ""},
      {"m 6  5 1 5 5 1", ""},
      {"m 6 5 1 5", ""},
      {"m 4294967301 4294967301 4294967297 5 5", ""},  // a resync's
      {"t 6 7 0 0", "T 163"},
      {"t 4294967302 7 0 0", ""},
      {"t 6 4294967303 0 0", ""},
      {"t 6 7 4294967295 4294967295", "T 163"},
      {"t 6 7 4294967296 0", ""},  // a sum past 32 bits
      {"t 6 7 -1 0", ""},          // %lu took it for 2^64 - 1
      {"t 6 7 0", ""},
      {"T" + SEP + "163" + SEP + "job", "MsGuard: I keep the peace of this market."},
      {"T" + SEP + "4294967459" + SEP + "job", ""},  // 2^32 + 163
      {"T" + SEP + "163x" + SEP + "job", ""},
      {"T" + SEP + "163", ""},
      {"T /sp 1c0 5", "MsPrice of 1c0 set to 5."},
      {"T /sp 1c0 4294967301", ""},
      {"s 6 7 0", "MsYou see the market's guard."},
      {"s 4294967302 7 0", ""},
      {"s 6 7 3", ""},  // no such kind
      {"s 6 7 -1", ""},
      {"S 4 13 1", "MsYou search and find nothing."},
      {"S 4294967300 13 1", ""},
      {"S 4 13 2", ""},
      {"g 6 5 1 0", "MsThere is nothing there to pick up."},
      {"g 4294967302 5 1 0", ""},
      {"g 6 5 1 2", ""},
      // A loaf of bread (1c0): dropped beside, or eaten.
      {"d 4294967302 5 1c0 1", ""},
      {"d 6 5 1c0 0", ""},
      {"d 6 5 1c0 -1", ""},
      {"d 6 5 1c0 99999999999999999999", ""},
      {"d 6 5 1c0 1x", ""},
      {"U 1c0 4294967301 5 1 0", ""},
      {"U 1c0 5 5 1 2", ""},
      {"U 1c0 5 5 1", ""},
      {"M 4294967297 1", ""},
      {"M 1 2", ""},
      {"M 1 1 4294967302 7 163 0", ""},
      {"M 1 1 6 7 163", ""},
      // A blow at the guard with the staff (18a), a shot with the bow (182).
      {"a n 6 7 1 163 0 0 18a", "A 3 0 163 0 nobody 6 7 "},
      {"a n 4294967302 7 1 163 0 0 18a", ""},
      {"a n 6 7 1 4294967459 0 0 18a", ""},
      {"a n 6 7 1 163 0.5 0 18a", ""},
      {"a nn 6 7 1 163 0 0 18a", ""},
      {"a r 6 7 1 4294967459 0 0 182 1a0", ""},
      {"I 1", "MsYou crouch, but the open market hides no one."},
      {"I 2", ""},
      {"z 1", "MsYou have nothing to light."},
      {"z 2", ""},
      {"z 4294967297", ""},
      {"H 1 0 0 0", "MsYou have no level to take yet."},
      {"H 4294967297 0 0 0", ""},
      {"H 1 0 0", ""},
      {"n i 60 181", ""},
      {"n i -1 181", ""},
      {"n s 1 80000000", ""},  // a spell past INT_MAX
      {"n s 1 -2", ""},
      {"n x 1 0", ""},
      {"L 4294967297", ""},
      {"cm 1c4 7 1c0", "CxThe kiln is not beside you."},
      {"cm 1c4 4294967303 1c0", ""},
      {"ci 1c4 7", ""},
      {"b 4294967296 0", ""},
      {"B 0 -1", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const size_t refusals = logged("refused[0]: \"" + r.line + "\": ");
    const std::vector<std::string> replies = say(r.line);
    if (r.answer.empty()) {
      EXPECT_EQ(replies.size(), 1u) << "answered: " << joined(replies);
      EXPECT_EQ(logged("refused[0]: \"" + r.line + "\": "), refusals + 1);
    } else {
      EXPECT_EQ(replies.front().rfind(r.answer, 0), 0u) << "answered: " << joined(replies);
      EXPECT_EQ(logged("refused[0]: \"" + r.line + "\": "), refusals);
    }
    EXPECT_FALSE(session->closed());
    EXPECT_EQ(where(), "5 5 1");
  }
  // A list's picks are refused when it closes: a count past a long, a
  // partner past an int, a bank flag of 2.
  const std::vector<std::string> picks = {"j 181 99999999999999999999 160 40 0 0", "j 181 1 4294967456 40 0 0",
                                          "j 181 1 160 40 2 0"};
  ASSERT_EQ(say("b 0 0").at(1), "");  // nobody beside to buy from
  for (const std::string& p : picks) EXPECT_EQ(say(p).size(), 1u);
  say("j 0 0 0 0 0 0");
  for (const std::string& p : picks) EXPECT_EQ(logged("refused[0]: \"" + p + "\": "), 1u) << p;
  EXPECT_EQ(logged("trade[0]: "), 0u);
  // The session plays on: a step beside the character is taken, and the
  // pack is what it was.
  EXPECT_EQ(say("m 6 5 1 5 5 2").front().rfind("m 1 6 5 1 ", 0), 0u);
  EXPECT_EQ(where(), "6 5 1");
  EXPECT_EQ(stored_pack(), kit);
}

// A login line's numbers, past an int, are refused as the line is.
TEST_F(DevSessionTest, ALoginNumberOutOfItsRangeIsRefused) {
  const std::vector<std::string> rows = {
      "C 1 demo demo Demo - zib linux x x x 0 0 4294967296 M 0 0 0 0",  // the class
      "C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 0 -2147483649",  // the race
      "C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 99999999999 0",
      "C 1 demo demo Demo - zib linux x x x 2 0 0 M 0 0 0 0",  // the create flag
  };
  for (const std::string& line : rows) {
    SCOPED_TRACE(line);
    connect();
    EXPECT_EQ(say(line).front(), "");
    EXPECT_TRUE(session->closed());
  }
}

// A pile is named by what lies on top, which the client draws: the last
// thing put there. A name ending in "ss" is one thing, not a plural. Each
// row drops the things on the cell east of the start (6 5) in order, looks
// at it, and picks up the top.
TEST_F(DevSessionTest, ThePileIsNamedByWhatLiesOnTop) {
  struct Row {
    std::vector<std::string> drops;  // "CODE COUNT"
    std::string seen, got;
  };
  const std::vector<Row> rows = {
      {{"192 1", "108 1"}, "MsYou see a lamp oil on the ground.", "I 108 1 0"},
      {{"108 1", "192 1"}, "MsYou see a lantern on the ground.", "I 192 1 0"},
      {{"192 1", "108 2"}, "MsYou see lamp oil (x2) on the ground.", "I 108 2 0"},
      {{"1b4 1"}, "MsYou see a plate cuirass on the ground.", "I 1b4 1 0"},
      {{"179 1"}, "MsYou see a valley pass on the ground.", "I 179 1 0"},
      {{"1a1 1"}, "MsYou see a sling stone on the ground.", "I 1a1 1 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seen);
    play_anew();
    carry({"00000192 1", "00000108 2", "000001b4 1", "00000179 1", "000001a1 1"});
    for (const std::string& d : r.drops)
      ASSERT_EQ(say("d 6 5 " + d).front().rfind("J " + d + " 0", 0), 0u);
    EXPECT_EQ(say("s 6 5 0").front(), r.seen);
    const std::vector<std::string> got = say("g 6 5 1 0");
    EXPECT_TRUE(has_line(got, r.got)) << joined(got);
    if (r.drops.size() == 2) {
      const std::string under = r.drops[0].substr(0, 3);
      EXPECT_EQ(say("s 6 5 0").front(), under == "192" ? "MsYou see a lantern on the ground."
                                                       : "MsYou see a lamp oil on the ground.");
    }
  }
}

}  // namespace

// The login report's checksums are read whole, in hexadecimal: one that is
// no checksum (cut to 32 bits it would be taken for another) says nothing of
// the client's copy, so the server's copy is sent.
TEST_F(DevSessionTest, AReportedChecksumThatIsNoneSendsTheFile) {
  std::filesystem::create_directories("one-file/dat");
  TempDir::write("one-file/dat/tiles.txt", "a tile\n");
  opt.world_dir = (dir.path() / "one-file").string();
  const std::string crc = format_str("%x", static_cast<uint32_t>(file_crc32("one-file/dat/tiles.txt")));
  struct Row {
    std::string reported;
    bool sent;
  };
  const std::vector<Row> rows = {
      {crc, false},
      {"0", true},
      {"1" + std::string(8 - crc.size(), '0') + crc, true},  // the same, past 32 bits
      {crc + "z", true},
      {"-" + crc, true},
      {"", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("Y " + r.reported);
    connect();
    ASSERT_EQ(say("C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 0 0").front(), "C0");
    const std::vector<std::string> replies = say("Y " + r.reported);
    EXPECT_EQ(replies.front() == "Y 0", r.sent);
    EXPECT_EQ(std::any_of(replies.begin(), replies.end(),
                          [](const std::string& l) { return l.rfind("FILE dat/tiles.txt ", 0) == 0 && l.back() == '1'; }),
              r.sent);
  }
}
