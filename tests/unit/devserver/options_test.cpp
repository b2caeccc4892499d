// The development server's command line: each number option takes a whole
// decimal number in its range, or is refused by name with its value as typed.

#include "dev_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One case of the table: the option and its value as typed, the value it must leave when accepted,
// and the exact message it must return when refused.
struct Row {
  // Every row has at least the option, since the loop reads args[0]; a row holding only the option
  // tests a value that is missing.
  std::vector<std::string> args;
  // Accepted: the option's value as read; refused: the whole message.
  int value;
  // Empty means the parse must return "" and the value is then checked; otherwise the returned
  // message must match this text exactly, and the value is not looked at.
  std::string refused;
};

// The value the row's option left in the options.
int value_of(const std::string& option, const DevOptions& o) {
  if (option == "--port") return o.port;
  if (option == "--slots") return o.slots;
  if (option == "--timeout") return o.timeout_s;
  if (option == "--login-timeout") return o.login_timeout_ms;
  if (option == "--clock") return o.clock_minute;
  if (option == "--crowd") return o.crowd;
  // Two fields make one number: x * 100000 + y, so "5,5" gives 500005 and "0,32767" gives 32767; y
  // stays below 100000, so x and y never overlap.
  if (option == "--start") return o.start_x * 100000 + o.start_y;
  if (option == "--client-crc") return static_cast<int>(o.client_crc);
  // An option the table names but this function does not know fails the test here, instead of
  // passing on a returned zero.
  ADD_FAILURE() << "no such option " << option;
  return 0;
}

// Builds argv as main would get it, with the program name first; the pointers come from args,
// which outlives the call. Returns the parser's message, "" when every argument was taken.
std::string parse(const std::vector<std::string>& args, DevOptions& o) {
  // The name at index 0 keeps argc counting it, so the parser must start reading at argv[1].
  std::vector<const char*> argv{"devserver"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return dev_parse_options(static_cast<int>(argv.size()), argv.data(), o);
}

// A new DevOptions for each row keeps one row's accepted value from hiding a later row that left
// its field unset.
TEST(DevOptionsTest, NumbersAreTakenWholeAndInRangeOrRefusedAsTyped) {
  const std::vector<Row> rows = {
      {{"--port", "29115"}, 29115, ""},
      {{"--port", "0"}, 0, ""},  // any free port
      {{"--port", "65535"}, 65535, ""},
      {{"--port", "-0"}, 0, ""},
      {{"--port", "007"}, 7, ""},
      // 2^32 + 29115: cut to 32 bits it was 29115.
      {{"--port", "4294996411"}, 0, "--port \"4294996411\" is not a whole number from 0 to 65535"},
      {{"--port", "29115abc"}, 0, "--port \"29115abc\" is not a whole number from 0 to 65535"},
      {{"--port", "text"}, 0, "--port \"text\" is not a whole number from 0 to 65535"},
      {{"--port", ""}, 0, "--port \"\" is not a whole number from 0 to 65535"},
      {{"--port", "99999999999999"}, 0, "--port \"99999999999999\" is not a whole number from 0 to 65535"},
      {{"--port", "99999999999999999999999"}, 0,
       "--port \"99999999999999999999999\" is not a whole number from 0 to 65535"},
      {{"--port", "65536"}, 0, "--port \"65536\" is not a whole number from 0 to 65535"},
      {{"--port", "-1"}, 0, "--port \"-1\" is not a whole number from 0 to 65535"},
      {{"--port", "+80"}, 0, "--port \"+80\" is not a whole number from 0 to 65535"},
      {{"--port", " 80"}, 0, "--port \" 80\" is not a whole number from 0 to 65535"},
      {{"--port", "80 "}, 0, "--port \"80 \" is not a whole number from 0 to 65535"},
      {{"--port", "0x50"}, 0, "--port \"0x50\" is not a whole number from 0 to 65535"},
      {{"--port", "8e1"}, 0, "--port \"8e1\" is not a whole number from 0 to 65535"},
      {{"--port"}, 0, "--port needs a value"},
      {{"--slots", "1"}, 1, ""},
      {{"--slots", "1000"}, 1000, ""},
      {{"--slots", "0"}, 0, "--slots \"0\" is not a whole number from 1 to 1000"},
      {{"--slots", "1001"}, 0, "--slots \"1001\" is not a whole number from 1 to 1000"},
      {{"--slots", "4294967297"}, 0, "--slots \"4294967297\" is not a whole number from 1 to 1000"},
      {{"--crowd", "0"}, 0, ""},
      {{"--crowd", "1000"}, 1000, ""},
      {{"--crowd", "1001"}, 0, "--crowd \"1001\" is not a whole number from 0 to 1000"},
      // 2^32 + 5: cut to 32 bits it was 5.
      {{"--crowd", "4294967301"}, 0, "--crowd \"4294967301\" is not a whole number from 0 to 1000"},
      {{"--crowd", "-1"}, 0, "--crowd \"-1\" is not a whole number from 0 to 1000"},
      {{"--clock", "0"}, 0, ""},
      {{"--clock", "1439"}, 1439, ""},
      {{"--clock", "1440"}, 0, "--clock \"1440\" is not a whole number from 0 to 1439"},
      {{"--clock", "-1"}, 0, "--clock \"-1\" is not a whole number from 0 to 1439"},
      {{"--clock", "12:00"}, 0, "--clock \"12:00\" is not a whole number from 0 to 1439"},
      {{"--timeout", "0"}, 0, ""},  // run until stopped
      {{"--timeout", "2147483647"}, 2147483647, ""},
      {{"--timeout", "2147483648"}, 0, "--timeout \"2147483648\" is not a whole number from 0 to 2147483647"},
      {{"--timeout", "-5"}, 0, "--timeout \"-5\" is not a whole number from 0 to 2147483647"},
      {{"--timeout", "10s"}, 0, "--timeout \"10s\" is not a whole number from 0 to 2147483647"},
      {{"--login-timeout", "1"}, 1, ""},
      {{"--login-timeout", "0"}, 0, "--login-timeout \"0\" is not a whole number from 1 to 2147483647"},
      {{"--login-timeout", "5000ms"}, 0,
       "--login-timeout \"5000ms\" is not a whole number from 1 to 2147483647"},
      {{"--start", "5,5"}, 500005, ""},
      {{"--start", "0,32767"}, 32767, ""},
      {{"--start", "5,5abc"}, 0, "--start \"5,5abc\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--start", "5"}, 0, "--start \"5\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--start", "5, 5"}, 0, "--start \"5, 5\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--start", "-1,5"}, 0, "--start \"-1,5\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--start", "5,-1"}, 0, "--start \"5,-1\" is not a cell X,Y of whole numbers from 0 to 32767"},
      // Past 16 bits a cell was another cell.
      {{"--start", "65541,5"}, 0, "--start \"65541,5\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--start", "5,5,5"}, 0, "--start \"5,5,5\" is not a cell X,Y of whole numbers from 0 to 32767"},
      {{"--client-crc", "beef"}, 0xbeef, ""},
      {{"--client-crc", "0"}, 0, ""},
      {{"--client-crc", "1beef"}, 0x1beef, ""},
      {{"--client-crc", "1ffffffff"}, 0, "--client-crc \"1ffffffff\" is not a hexadecimal number from 0 to ffffffff"},
      {{"--client-crc", "zzz"}, 0, "--client-crc \"zzz\" is not a hexadecimal number from 0 to ffffffff"},
      {{"--client-crc", "-1"}, 0, "--client-crc \"-1\" is not a hexadecimal number from 0 to ffffffff"},
  };
  for (const Row& r : rows) {
    DevOptions o;
    const std::string got = parse(r.args, o);
    // Failures name the row as option and quoted value; a row without a value shows "" there.
    SCOPED_TRACE(r.args[0] + " \"" + (r.args.size() > 1 ? r.args[1] : "") + "\"");
    EXPECT_EQ(got, r.refused);
    // Refused rows do not check the value here; the next test checks that a refusal leaves the
    // field at its default.
    if (r.refused.empty()) {
      EXPECT_EQ(value_of(r.args[0], o), r.value);
    }
  }
}

// Each refused value could leave a wrong number if it were half read: 29115 from "29115abc", 5
// from 4294967301 cut to 32 bits, or x = 5 from "5,5abc".
TEST(DevOptionsTest, ARefusedValueLeavesTheDefault) {
  DevOptions o;
  // Any message will do here; which refusal comes first is tested below.
  EXPECT_NE(parse({"--port", "29115abc", "--crowd", "4294967301", "--start", "5,5abc"}, o), "");
  // A default-built DevOptions gives the values to compare with, so the test does not depend on
  // what those defaults are.
  const DevOptions defaults;
  EXPECT_EQ(o.port, defaults.port);
  EXPECT_EQ(o.crowd, defaults.crowd);
  EXPECT_EQ(o.start_x, defaults.start_x);
  EXPECT_EQ(o.start_y, defaults.start_y);
}

// The first refusal is named; the options after it are still read, so that
// the refusal can go to the log the line names.
TEST(DevOptionsTest, TheFirstRefusalIsNamedAndTheLogStillRead) {
  DevOptions o;
  // Two values are refused here, the port and then the slots. Only the first is returned, yet
  // --log and --market after both are still applied.
  EXPECT_EQ(parse({"--port", "x", "--slots", "0", "--log", "server.log", "--market"}, o),
            "--port \"x\" is not a whole number from 0 to 65535");
  EXPECT_EQ(o.log_file, "server.log");
  EXPECT_TRUE(o.market);
  // The same options are used again: the unknown option is reported, and the --port 1 after it
  // still sets the port.
  EXPECT_EQ(parse({"--bogus", "--port", "1"}, o), "unknown option \"--bogus\"");
  // The port was left at its default by the earlier line, so 1 here can only come from this parse.
  EXPECT_EQ(o.port, 1);
}

// Each option gets a value that no other option gets, so a value stored in the wrong field fails
// one of the checks.
TEST(DevOptionsTest, EveryOptionIsRead) {
  DevOptions o;
  // --still, --no-create, --once and --market take no value. If the parser took the word after a
  // flag as its value, the next option would be lost, and the result would not be "".
  EXPECT_EQ(parse({"--port", "1", "--dir", "d", "--scenario", "s", "--world", "w", "--log", "l", "--verdict",
                   "C3", "--client-crc", "beef", "--slots", "2", "--timeout", "3", "--login-timeout", "4",
                   "--clock", "5", "--crowd", "6", "--start", "7,8", "--still", "--no-create", "--once",
                   "--market"},
                  o),
            "");
  EXPECT_EQ(o.port, 1);
  EXPECT_EQ(o.data_dir, "d");
  EXPECT_EQ(o.scenario_file, "s");
  EXPECT_EQ(o.world_dir, "w");
  EXPECT_EQ(o.log_file, "l");
  EXPECT_EQ(o.forced_verdict, "C3");
  EXPECT_EQ(o.client_crc, 0xbeef);
  EXPECT_EQ(o.slots, 2);
  EXPECT_EQ(o.timeout_s, 3);
  EXPECT_EQ(o.login_timeout_ms, 4);
  EXPECT_EQ(o.clock_minute, 5);
  EXPECT_EQ(o.crowd, 6);
  EXPECT_EQ(o.start_x, 7);
  EXPECT_EQ(o.start_y, 8);
  // All four flags are checked at once; --no-create is stored as creation_disabled.
  EXPECT_TRUE(o.still && o.creation_disabled && o.once && o.market);
}

}  // namespace
