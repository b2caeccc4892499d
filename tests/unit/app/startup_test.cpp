#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "app_test_support.h"
#include "core/log.h"
#include "script/script_host.h"
#include "support/temp_dir.h"

namespace {

struct StartupTest : ::testing::Test {
  TempDir dir;
  int updater_calls = 0;
  int display_result = 0;
  bool display_started = false;

  std::function<void()> saved_updater = exec_updater_hook;
  std::function<int(bool)> saved_display = display_init_hook;
  // A start-up that gets as far as the sound installs the library (with
  // the empty system driver when there is no display); later tests expect
  // the headless state they found.
  const bool library_was_up = system_driver != nullptr;

  void SetUp() override {
    reset_app_state();
    exec_updater_hook = [this] { ++updater_calls; };
    display_init_hook = [this](bool) {
      display_started = true;
      return display_result;
    };
  }
  void TearDown() override {
    close_scripts();
    sound.release();
    if (!library_was_up && system_driver) allegro_exit();
    exec_updater_hook = saved_updater;
    display_init_hook = saved_display;
  }

  static void write_install(const std::string& extra_cfg = "") {
    TempDir::write("client.cfg", "patched=1\n" + extra_cfg);
    TempDir::write("dat/common.cfg", "game_name=QYX\n");
  }
  // The start-up alone, or the whole run with `whole`.
  int start(std::vector<std::string> args, bool whole = false) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    return whole ? app.cmain(argc, argv.data()) : app.start_up(argc, argv.data());
  }
};

}  // namespace

TEST_F(StartupTest, ExitPaths) {
  struct Case {
    const char* what;
    bool client_cfg, common_cfg, patched;
    int display;
    int status, updater_calls;
    bool display_started;
  };
  const std::vector<Case> cases = {
      {"no client.cfg", false, true, true, 0, 1, 0, false},
      {"no common.cfg", true, false, true, 0, 1, 0, false},
      {"not patched", true, true, false, 0, 1, 1, false},
      {"display fails", true, true, true, 1, 1, 0, true},
      {"tiles missing", true, true, true, 2, 1, 1, true},
      {"all well", true, true, true, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    TempDir case_dir;
    reset_app_state();
    updater_calls = 0;
    display_started = false;
    display_result = c.display;
    if (c.client_cfg) TempDir::write("client.cfg", c.patched ? "patched=1\n" : "res_x=640\n");
    if (c.common_cfg) TempDir::write("dat/common.cfg", "game_name=QYX\n");
    EXPECT_EQ(start({"zib"}), c.status) << c.what;
    EXPECT_EQ(updater_calls, c.updater_calls) << c.what;
    EXPECT_EQ(display_started, c.display_started) << c.what;
    close_scripts();
  }
}

TEST_F(StartupTest, FirstRunSetsPatchedAndKeepsTheNameGivenWithS) {
  TempDir::write("client.cfg", "passwd=pw\n");
  TempDir::write("dat/common.cfg", "game_name=QYX\n");
  EXPECT_EQ(start({"zib", "-s", "Hero"}), 1);
  EXPECT_EQ(updater_calls, 1);
  ConfigFile saved("client.cfg");
  ASSERT_EQ(saved.load(), 0);
  EXPECT_EQ(saved.get("patched"), "1");
  EXPECT_EQ(saved.get("name"), "Hero");
}

TEST_F(StartupTest, CommandLineRules) {
  struct Case {
    std::vector<std::string> args;
    int direct, create;
    std::string stored_name;
  };
  const std::vector<Case> cases = {
      {{"zib"}, 0, 0, "Old"},
      {{"zib", "-s"}, 1, 0, "Old"},
      {{"zib", "-c"}, 1, 1, "Old"},
      {{"zib", "-s", "Hero"}, 1, 0, "Hero"},
      {{"zib", "-c", "Maker"}, 1, 1, "Maker"},
      {{"zib", "-sx", "Hero"}, 0, 0, "Old"},
      {{"zib", "-S", "Hero"}, 0, 0, "Old"},
      {{"zib", "Hero"}, 0, 0, "Old"},
  };
  for (const Case& c : cases) {
    TempDir case_dir;
    reset_app_state();
    write_install("name=Old\npasswd=pw\n");
    ASSERT_EQ(start(c.args), 0);
    EXPECT_EQ(app.direct_login, c.direct) << c.args.size();
    EXPECT_EQ(app.create_login, c.create);
    ConfigFile saved("client.cfg");
    saved.load();
    EXPECT_EQ(saved.get("name"), c.stored_name);
    EXPECT_EQ(login_password, c.direct ? "pw" : "");
    close_scripts();
  }
}

TEST_F(StartupTest, SettingsAndDefaults) {
  struct Case {
    std::string cfg;
    int turn_delay, sensitivity;
    bool combat_shown;
  };
  const std::vector<Case> cases = {
      {"", 200, 50, true},
      {"turn_delay=99\n", 200, 50, true},
      {"turn_delay=100\n", 100, 50, true},
      {"turn_delay=350\n", 350, 50, true},
      {"mouse_fps_sensitivity=0\n", 200, 50, true},
      {"mouse_fps_sensitivity=30\n", 200, 30, true},
      {"hide_combat_messages=1\n", 200, 50, false},
  };
  for (const Case& c : cases) {
    TempDir case_dir;
    reset_app_state();
    turn_delay_ms = 200;
    mouse_sensitivity = 50;
    write_install(c.cfg);
    ASSERT_EQ(start({"zib"}), 0) << c.cfg;
    EXPECT_EQ(turn_delay_ms, c.turn_delay) << c.cfg;
    EXPECT_EQ(mouse_sensitivity, c.sensitivity) << c.cfg;
    EXPECT_EQ(show_combat_messages, c.combat_shown) << c.cfg;
    close_scripts();
  }
  show_combat_messages = true;
}

TEST_F(StartupTest, ScreenSizeAndGameName) {
  write_install("res_x=1024\n");
  ASSERT_EQ(start({"zib"}), 0);
  EXPECT_EQ(screen_w, 1024);
  EXPECT_EQ(screen_h, 600);
  EXPECT_TRUE(game_is_qyx);
}

// A script's top-level code runs before any login reply: the scaling factor
// of the statistics is 1 then, not 0.
TEST_F(StartupTest, ScriptsStartWithTheStatisticScaleOfOne) {
  write_install();
  TempDir::write("clientscripts/start.lua", "scale_at_start = STAT_VALUE * 100\n");
  ASSERT_EQ(start({"zib"}), 0);
  get_script_function("scale_at_start");
  EXPECT_EQ(pop_script_int(), 100);
}

TEST_F(StartupTest, TraceSwitch) {
  struct Case {
    std::string cfg;
    bool on;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"trace=1\n", false},
      {"trace=1\ntrace_password=nope\n", false},
      {"trace=0\ntrace_password=wevu\n", false},
      {"trace=1\ntrace_password=wevu\n", true},
  };
  for (const Case& c : cases) {
    TempDir case_dir;
    reset_app_state();
    write_install(c.cfg);
    ASSERT_EQ(start({"zib"}), 0);
    EXPECT_EQ(trace_on, c.on) << c.cfg;
    EXPECT_EQ(trace_file_path, "trace/zib.txt");
    close_scripts();
  }
  trace_on = false;
}

TEST_F(StartupTest, ProgramDirectory) {
  write_install();
  auto before = std::filesystem::current_path();
  ASSERT_EQ(start({"zib"}), 0);
  EXPECT_EQ(app.program_dir, "");
  EXPECT_EQ(std::filesystem::current_path(), before);
  close_scripts();

  std::filesystem::create_directories("inst/dat");
  TempDir::write("inst/client.cfg", "patched=1\n");
  TempDir::write("inst/dat/common.cfg", "game_name=Other\n");
  ASSERT_EQ(start({"inst/zib"}), 0);
  EXPECT_EQ(app.program_name, "zib");
  EXPECT_EQ(app.program_dir, "inst/");
  EXPECT_EQ(std::filesystem::current_path(), before / "inst");
  EXPECT_FALSE(game_is_qyx);
  std::filesystem::current_path(before);
}

// Q or ESC at the retry prompt gives up; any other key would try again.
TEST_F(StartupTest, WholeRunDirectLoginToAClosedPortEndsWithOne) {
  struct Case {
    const char* what;
    int key;
  };
  for (const Case& c : {Case{"q", KEY_Q << 8 | 'q'}, Case{"ESC", KEY_ESC << 8 | 27}}) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    reset_app_state();
    // Port 1 on loopback is closed on any test machine.
    write_install("server=127.0.0.1\nport=1\naccount=a\npasswd=b\nname=c\n");
    type_key_later(c.key);
    type_key_later('q');  // ends a second try, should the key not give up
    EXPECT_EQ(start({"zib", "-s"}, true), 1);
    const std::string refused = "Could not connect to 127.0.0.1:1";
    EXPECT_EQ(std::count(d.messages.begin(), d.messages.end(), refused), 1) << "tries";
    EXPECT_EQ(script_state, nullptr);
    EXPECT_EQ(client_cfg.get("music_volume"), "200");  // the default before the first session
    ConfigFile saved("client.cfg");
    saved.load();
    EXPECT_EQ(saved.get("port"), "1");  // "-s" keeps the stored server
  }
}

// A port outside 1-65535 in client.cfg is refused by name as a closed one
// is, and never cut to the 16 bits of another port: here the listening one,
// which 65536 above it would reach.
TEST_F(StartupTest, WholeRunDirectLoginToAPortOutOfRangeNamesIt) {
  struct Listener {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd, 4) == 0 &&
          getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
    // Whether a connection waits; it is taken, so that each case counts alone.
    bool reached() const {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) != 1) return false;
      close(accept(fd, nullptr, nullptr));
      return true;
    }
  } listener;
  ASSERT_GT(listener.port, 0);
  const struct {
    std::string port, named;
  } cases[] = {
      {std::to_string(listener.port + 65536), std::to_string(listener.port + 65536)},
      {"-1", "-1"},
      {"65536", "65536"},
      {"0", "0"},
      // Past the int range the value read stops at its bound.
      {"99999999999", "2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    TempDir case_dir;
    reset_app_state();
    write_install("server=127.0.0.1\nport=" + c.port + "\naccount=a\npasswd=b\nname=c\n");
    type_key_later('q');
    EXPECT_EQ(start({"zib", "-s"}, true), 1);
    EXPECT_TRUE(has_message("Connecting to 127.0.0.1:" + c.named + " ..."));
    EXPECT_TRUE(has_message("Could not connect to 127.0.0.1:" + c.named));
    EXPECT_EQ(d.get_last_msg(), "Press q to quit now or any other key to try again.");
    EXPECT_FALSE(listener.reached());
    ConfigFile saved("client.cfg");
    saved.load();
    EXPECT_EQ(saved.get("port"), c.port);
  }
}

// A SIGTERM during start-up, while quitting is off, is kept: the session
// carries it out as soon as quitting is on, before a direct login connects.
TEST_F(StartupTest, WholeRunDirectLoginEndsOnASignalKeptSinceStartUp) {
  write_install("server=127.0.0.1\nport=1\naccount=a\npasswd=b\nname=c\n");
  install_signal_handler();
  display_init_hook = [](bool) {
    raise(SIGTERM);
    return 0;
  };
  type_key_later('q');  // ends the retry prompt of a client that connects after all
  EXPECT_EQ(start({"zib", "-s"}, true), 0);
  EXPECT_FALSE(has_message("Connecting to 127.0.0.1:1 ..."));
  EXPECT_NE(TempDir::read("cl_log.txt").find("Signal 15 trapped - exiting."), std::string::npos);
  quit_requested = session_over = false;
}

// The "cmain" trace scope opened during start-up spans the sessions: its
// exit line is the last of the run, after what the session loop traced.
TEST_F(StartupTest, RunTraceScopeClosesWhenTheRunEnds) {
  std::filesystem::create_directory("trace");
  write_install("trace=1\ntrace_password=wevu\nserver=127.0.0.1\nport=1\naccount=a\npasswd=b\nname=c\n");
  type_key_later('q');
  EXPECT_EQ(start({"zib", "-s"}, true), 1);
  trace_on = false;
  std::string text = TempDir::read("trace/zib.txt");
  size_t enter = text.find("* cmain function enter");
  size_t session = text.find("* connect function exit");
  size_t exit = text.find("* cmain function exit");
  ASSERT_NE(enter, std::string::npos) << text;
  ASSERT_NE(session, std::string::npos) << text;
  ASSERT_NE(exit, std::string::npos) << text;
  EXPECT_LT(enter, session);
  EXPECT_LT(session, exit);
  EXPECT_EQ(text.find("\n", exit), text.size() - 1) << "the exit line is the last";
  EXPECT_EQ(text.find("* cmain function exit", exit + 1), std::string::npos);
}

// The updater takes the client's place by exec and gets SIGPIPE as the
// client was started with it: the default, or ignored where the client was
// started ignoring it. The client's own way through a closed pipe must not
// pass on to it.
TEST_F(StartupTest, TheUpdaterGetsSigpipeAsTheClientWasStarted) {
  struct Case {
    const char* what;
    void (*started)(int);
    bool ignored;
  };
  for (const Case& c : {Case{"default", SIG_DFL, false}, Case{"ignored", SIG_IGN, true}}) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    // Never patched: the start-up hands over to the updater.
    TempDir::write("client.cfg", "res_x=640\n");
    TempDir::write("dat/common.cfg", "game_name=QYX\n");
    TempDir::write("patch.sh",
                   "#!/bin/sh\nexec grep '^SigIgn:' /proc/self/status > updater_saw.txt\n");
    ASSERT_EQ(chmod("patch.sh", 0755), 0);
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      signal(SIGPIPE, c.started);
      exec_updater_hook = saved_updater;
      start({"zib"});
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the updater did not run";
    const std::string saw = TempDir::read("updater_saw.txt");
    ASSERT_EQ(saw.rfind("SigIgn:", 0), 0u) << saw;
    const unsigned long long ignored = std::stoull(saw.substr(7), nullptr, 16);
    EXPECT_EQ((ignored >> (SIGPIPE - 1)) & 1, c.ignored ? 1u : 0u)
        << "SIGPIPE ignored in the updater";
  }
}

TEST(ProgramCrc, RelativePathAfterTheDirectoryChange) {
  // The program's own file is found through the kernel's link, whatever the
  // working directory.
  TempDir dir;
  EXPECT_NE(program_file_crc("build/game/zib"), 0xffffffffu);
}
