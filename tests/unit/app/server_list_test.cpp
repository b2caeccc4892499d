#include "app/server_list.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/temp_dir.h"

// Rows of exactly three fields, then the local row; read again, the list is
// built anew, and without a file only the local row is left.
TEST(ServerList, RowsOfExactlyThreeFieldsThenTheLocalRow) {
  TempDir dir;
  TempDir::write("dat/serverlist.txt",
                 "Main:game.example:4000\n"
                 "two:fields\n"
                 "four:fields:1:2\n"
                 "\n"
                 "Test:10.0.0.2:28890\n");
  server_list.push_back({"stale", 1, "stale"});
  for (int pass = 0; pass < 2; ++pass) {
    load_server_list();
    ASSERT_EQ(server_list.size(), 3u);
    EXPECT_EQ(server_list[0].name, "Main");
    EXPECT_EQ(server_list[0].host, "game.example");
    EXPECT_EQ(server_list[0].port, 4000);
    EXPECT_EQ(server_list[1].host, "10.0.0.2");
    EXPECT_EQ(server_list[1].port, 28890);
  }
  std::remove("dat/serverlist.txt");
  load_server_list();
  ASSERT_EQ(server_list.size(), 1u);
  EXPECT_EQ(server_list[0].name, "Local Host");
  EXPECT_EQ(server_list[0].host, "localhost");
  EXPECT_EQ(server_list[0].port, 28889);
}

// A row's port is read as written within the int range and stops at its
// bounds beyond it, so that a port out of range stays out of range (to be
// refused by name) instead of wrapping into another number.
TEST(ServerList, PortsOutOfRangeStayOutOfRange) {
  TempDir dir;
  const struct {
    const char* text;
    int port;
  } rows[] = {
      {"94666", 94666},
      {"-1", -1},
      {"65536", 65536},
      {"99999999999999", INT_MAX},  // cut to 32 bits it was 276447231
      {"-99999999999999", INT_MIN},
      {"none", 0},
  };
  for (const auto& r : rows) {
    TempDir::write("dat/serverlist.txt", std::string("Far:far.example:") + r.text + "\n");
    load_server_list();
    ASSERT_EQ(server_list.size(), 2u);
    EXPECT_EQ(server_list[0].port, r.port) << r.text;
  }
}
