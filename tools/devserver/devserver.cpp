// The development server: a small game server for the client's protocol on
// loopback, for tests and for the demo. It admits clients, checks their login
// lines, answers the handshake with the sample world's values, runs the
// readiness sequence (inventory sync, level entry with map transfer, data
// reload) and then a little play, the market world (--market), or a scenario
// of lines to send and expect.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "dev_options.h"
#include "dev_session.h"
#include "dev_store.h"
#include "dev_world.h"
#include "net/socket.h"
#include "world/player.h"

namespace {

// The signal that stopped the server, the first if several came; 0 none.
std::atomic<int> stop_signal{0};
// The process that sent it; 0 when none did (the terminal's own signals).
std::atomic<pid_t> stop_sender{0};
void on_signal(int sig, siginfo_t* info, void*) {
  // The stop signals wait for each other's handler: this one runs alone.
  if (stop_signal.load() != 0) return;
  stop_sender.store(info && info->si_code <= 0 ? info->si_pid : 0);
  stop_signal.store(sig);
}

constexpr int POLL_SLEEP_US = 2000;
// The most lines of a client handled at the stop: a client that keeps
// sending cannot hold the server up.
constexpr int STOP_DRAIN_LINES = 256;
// How long the stop waits for clients that may be quitting with the server.
constexpr int STOP_WAIT_MS = 2000;

// Whether the stop signal may have reached the clients too, so that they are
// saying goodbye now: their last words (a list's picks, a last step, "q")
// follow the signal by a pass of theirs. That is so when the server shares
// its process group with other processes (a job that started a client beside
// it: a closed terminal, Ctrl-C or a kill to the job signals them all), and
// the signal did not come from a process of that group (which stops the
// server alone, as a script stops the server it started). A server alone in
// its group (`make run` starts it in a session of its own, after its client
// has ended; a server started by hand in a terminal) has no client quitting
// with it, and saves at once. Which process is at the other end of a
// connection the server does not look up: a group shared with other
// processes is how a job with a client in it looks.
bool clients_may_be_quitting() {
  const pid_t me = getpid(), group = getpgrp(), sender = stop_sender.load();
  if (sender > 0 && getpgid(sender) == group) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || std::atol(name.c_str()) == me)
      continue;
    // "PID (COMMAND) STATE PPID PGRP ...": the command may hold anything but
    // the last ')'.
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(stat.substr(end + 1));
    std::string state;
    long parent = 0, pgrp = 0;
    if (rest >> state >> parent >> pgrp && pgrp == group) return true;
  }
  return false;
}

// A refusal to start (an option, or what it names): on standard error, where
// the one who started us reads it, and in the log named on the line, which a
// script may keep alone.
int refuse_start(const std::string& log_file, const std::string& why, const char* hint) {
  std::fprintf(stderr, "devserver: %s%s\n", why.c_str(), hint);
  if (FILE* log = log_file.empty() ? nullptr : std::fopen(log_file.c_str(), "a")) {
    std::fprintf(log, "%s\n", why.c_str());
    std::fclose(log);
  }
  return 2;
}

void usage() {
  std::printf(
      "usage: devserver [OPTION]...\n"
      "A small game server for the client on 127.0.0.1, serving the sample world.\n"
      "\n"
      "The world:\n"
      "  --market          the played market world: a merchant, a banker, a guard who talks,\n"
      "                    a chest, a kiln and a goblin near the start, a card table in the\n"
      "                    farmhouse\n"
      "  --world DIR       the game directory whose dat/ and cmaps/ are served (default: the\n"
      "                    repository's gamedata/)\n"
      "  --start X,Y       the cell every character starts on\n"
      "  --clock MINUTE    the game clock's first minute (0-1439)\n"
      "  --crowd N         N creatures (0-1000) walking around the character, for measuring\n"
      "  --still           the sample world's creature stays where it appears, so that the\n"
      "                    screen shows the same at the same step of two runs\n"
      "\n"
      "The server:\n"
      "  --port N          the port to listen on (default %d; 0 any free port)\n"
      "  --dir DIR         where accounts and characters are kept (default: devserver-data\n"
      "                    in the current directory), by one server at a time; the account\n"
      "                    demo/demo and its character Demo are made when it holds none\n"
      "  --log FILE        also write the log to FILE\n"
      "  --slots N         clients served at once (1-%d, default 4)\n"
      "  --timeout S       stop after S seconds (0, the default: run until stopped)\n"
      "  --login-timeout MS  close a connection that has not logged in by then (default 5000)\n"
      "  --once            stop when the last client has left\n"
      "\n"
      "For tests:\n"
      "  --scenario FILE   send and expect the lines of FILE once the client is in play\n"
      "  --verdict CX      answer every login with this verdict (C0-C8)\n"
      "  --client-crc HEX  refuse (C1) clients whose program checksum differs\n"
      "  --no-create       refuse new characters (C8)\n"
      "  --help            show this and exit\n",
      NET_DEFAULT_PORT, DEV_SLOTS_MAX);
}

// Handles the next line the client of slot `id` sent, if one has come.
// True when one was taken; false when none is waiting or the session ended.
bool take_line(Socket& sock, DevSession& s, int id) {
  if (s.closed()) return false;
  std::string line;
  const int r = sock.get_message(id, line);
  if (r == 1) s.on_line(line);
  else if (r <= -2) s.close("connection closed");
  return r == 1 || r == 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage();
      return 0;
    }
  DevOptions opt;
  const std::string refused = dev_parse_options(argc, argv, opt);
  if (!refused.empty())
    return refuse_start(opt.log_file, refused, "; devserver --help lists the options");
  // Paths given on the command line are taken from where we were started.
  auto absolute = [](std::string& p) {
    if (!p.empty()) p = std::filesystem::absolute(p).string();
  };
  absolute(opt.scenario_file);
  absolute(opt.log_file);
  absolute(opt.world_dir);
  dev_log_open(opt.log_file);

  std::vector<ScenarioStep> scenario;
  if (!opt.scenario_file.empty()) {
    std::string err = load_scenario(opt.scenario_file, scenario);
    if (!err.empty()) return refuse_start(opt.log_file, "scenario: " + err, "");
  }
  // The server derives a character's figures from the rules; the client
  // takes them from the "H" record.
  Player::derive_figures = true;
  dev_apply_rules();
  std::error_code ec;
  std::filesystem::create_directories(opt.data_dir, ec);
  if (chdir(opt.data_dir.c_str()) != 0) return refuse_start(opt.log_file, "cannot use " + opt.data_dir, "");
  const std::string in_use = dev_lock_folder(opt.data_dir);
  if (!in_use.empty()) return refuse_start(opt.log_file, in_use, "");
  if (dev_load_world_tables(opt.world_dir) != 0)
    return refuse_start(opt.log_file, "cannot read the world's tables in " + opt.world_dir + "/dat", "");
  DevStore store;
  if (store.open() != 0) return refuse_start(opt.log_file, "cannot write the accounts in " + opt.data_dir, "");
  dev_copy_world_levels(opt.world_dir);
  dev_make_sample_level();

  // Each of these stops the server in order, its characters written back:
  // a closed terminal (SIGHUP) must not lose a session. A SIGHUP ignored
  // from the start (nohup) stays ignored, for that server is meant to
  // outlive its terminal. Each waits while another's handler runs, so that
  // of two that came together the lower, which the kernel hands over first,
  // is the one logged.
  constexpr int STOP_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
  struct sigaction sa {};
  sa.sa_sigaction = on_signal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (int sig : STOP_SIGNALS) sigaddset(&sa.sa_mask, sig);
  for (int sig : STOP_SIGNALS) {
    struct sigaction was {};
    if (sig == SIGHUP && sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);

  Socket sock(SOCKET_ROLE_SERVER);
  if (sock.sckListen(opt.port, opt.slots, "127.0.0.1") != 0) {
    dev_log("cannot listen on 127.0.0.1:%d", opt.port);
    return 1;
  }
  dev_log("listening on 127.0.0.1:%d", sock.get_port());

  std::vector<std::unique_ptr<DevSession>> sessions(static_cast<size_t>(opt.slots));
  long long deadline = opt.timeout_s > 0 ? dev_now_ms() + opt.timeout_s * 1000LL : 0;
  bool served = false, failed = false;
  while (stop_signal == 0) {
    if (deadline && dev_now_ms() > deadline) {
      dev_log("timeout");
      failed = true;
      break;
    }
    // Admission: a free slot gets the client; with none free it is turned away.
    int free_slot = -1;
    for (int i = 0; i < opt.slots; ++i)
      if (!sock.is_open(i)) {
        free_slot = i;
        break;
      }
    std::string peer;
    int rc = sock.getconnection(free_slot < 0 ? opt.slots : free_slot, peer);
    if (rc == 0) {
      dev_log("connect[%d]: %s", free_slot, peer.c_str());
      sessions[static_cast<size_t>(free_slot)] =
          std::make_unique<DevSession>(sock, free_slot, opt, store, scenario);
      sessions[static_cast<size_t>(free_slot)]->start();
      served = true;
    } else if (rc == -1) {
      dev_log("server full: turned a client away");
    }

    for (int i = 0; i < opt.slots; ++i) {
      auto& s = sessions[static_cast<size_t>(i)];
      if (!s) continue;
      take_line(sock, *s, i);
      if (!s->closed()) s->tick();
      if (s->closed()) {
        failed = failed || s->scenario_failed();
        s.reset();
      }
    }
    if (opt.once && served) {
      bool any_open = false;
      for (const auto& s : sessions) any_open = any_open || s != nullptr;
      if (!any_open) break;
    }
    usleep(POLL_SLEEP_US);
  }
  // Characters still in play are written back, with what their clients sent
  // before the stop. Clients that may be quitting with the server are read
  // on until their "q" or the end of their connection, for STOP_WAIT_MS at
  // most; otherwise only what has come is taken. Either way a client gives
  // STOP_DRAIN_LINES at most. The log marks where that begins.
  const bool waiting = stop_signal != 0 && clients_may_be_quitting();
  if (waiting)
    dev_log("signal %d: taking what the clients send until they quit (%d ms at most)",
            stop_signal.load(), STOP_WAIT_MS);
  else if (stop_signal != 0)
    dev_log("signal %d: taking what the clients sent", stop_signal.load());
  const long long wait_end = dev_now_ms() + (waiting ? STOP_WAIT_MS : 0);
  std::vector<int> taken(sessions.size(), 0);
  for (;;) {
    bool unheard = false;
    for (int i = 0; i < opt.slots; ++i) {
      auto& s = sessions[static_cast<size_t>(i)];
      if (!s) continue;
      int& n = taken[static_cast<size_t>(i)];
      while (n < STOP_DRAIN_LINES && take_line(sock, *s, i)) ++n;
      if (s->closed()) s.reset();
      else unheard = unheard || n < STOP_DRAIN_LINES;
    }
    if (!unheard || dev_now_ms() >= wait_end) break;
    usleep(POLL_SLEEP_US);
  }
  for (auto& s : sessions)
    if (s) s->close("server stopping");
  if (stop_signal != 0) dev_log("stopping (signal %d)", stop_signal.load());
  else dev_log("stopping");
  return failed ? 1 : 0;
}
