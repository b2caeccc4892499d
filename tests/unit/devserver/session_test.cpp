// A session of the development server driven through its socket: what a
// client sends is framed and read as the server loop reads it, and the
// replies are read back as the client reads them.

#include "dev_session.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dev_store.h"
#include "dev_world.h"
#include "support/temp_dir.h"
#include "unit/net/net_test_support.h"

namespace {

constexpr const char* WORLD = ZIB_SOURCE_DIR "/gamedata";

struct DevSessionTest : ::testing::Test {
  TempDir dir;
  DevOptions opt;
  DevStore store;
  SocketPair pair;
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
    ASSERT_EQ(server.attach(0, pair.a), 0);
    ASSERT_EQ(client.attach(0, pair.b), 0);
    pair.a = pair.b = -1;
    session = std::make_unique<DevSession>(server, 0, opt, store, no_scenario);
    session->start();
    ASSERT_EQ(say("C 1 demo demo Demo - zib linux x x x 0 0 0 M 0 0 0 0").front(), "C0");
    say("Y ");
    say("*");
    say("*");
    say("**");  // in play
  }
  void TearDown() override {
    if (session) session->close("test over");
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
      {"a m " + MIN + " 5 1 150 x 0 18a 0", "A 3 0 150 0 nobody " + MIN + " 5 "},
      {"a m 5 " + MIN + " 1 150 x 0 18a 0", "A 3 0 150 0 nobody 5 " + MIN + " "},
      {"a m " + MAX + " 5 1 150 x 0 18a 0", "A 3 0 150 0 nobody " + MAX + " 5 "},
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

}  // namespace
