// The Socket object: the send path with its pending buffer and queue, the
// client connection, the server's listening side and the role guards.

#include "net/socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "net/wire_frame.h"
#include "net_test_support.h"
#include "support/temp_dir.h"

using namespace std::string_literals;

namespace {

// The expected frame for "abc": \x01, a four-hex-digit length, \x02, what the length counts, then
// \x04. Here 000c is 7 header bytes + 3 body bytes + 2 checksum bytes = 12, the same sum that the
// 65535 case below relies on.
const std::string ABC_FRAME = "\x01" "000c" "\x02" "0000000\nQCEG" "\x04"s;

// Each test gives a client Socket one end of a socket pair as connection 0 and reads what it sends
// from the other end.
struct SendTest : ::testing::Test {
  TempDir dir;
  SocketPair pair;
  Socket client{SOCKET_ROLE_CLIENT};
  int peer = -1;

  void SetUp() override {
    // Set before any send so that the frame bytes are fixed and can be compared byte for byte with
    // ABC_FRAME.
    client.set_system(zero_random_system());
    ASSERT_EQ(client.attach(0, pair.a), 0);
    // The Socket now owns this descriptor, so the pair's copy is cleared.
    pair.a = -1;
    peer = pair.b;
  }
};

TEST_F(SendTest, OneMessageIsOneFrame) {
  bytes_sent = 0;
  // bytes_sent counts what the kernel took, so one small send adds exactly the frame's size.
  EXPECT_EQ(client.sckSend("abc"), 0);
  EXPECT_EQ(read_available(peer), ABC_FRAME);
  EXPECT_EQ(bytes_sent, ABC_FRAME.size());
  // The printf-style overload and the std::string overload build the same frame as the plain call.
  EXPECT_EQ(client.sckSend("%c%s", 'a', "bc"), 0);
  EXPECT_EQ(client.sckSend(std::string("abc")), 0);
  EXPECT_EQ(read_available(peer), ABC_FRAME + ABC_FRAME);
}

TEST_F(SendTest, AcknowledgementsTravelBare) {
  // ACK and NAK each go out as a one-byte body (length 0001), in call order, ahead of the message
  // sent after them.
  EXPECT_EQ(client.sndAck(), 0);
  EXPECT_EQ(client.sndNack(), 0);
  EXPECT_EQ(client.sckSend("C1"), 0);
  EXPECT_EQ(read_available(peer), "\x01" "0001" "\x02\x06\x04"
                                  "\x01" "0001" "\x02\x15\x04"
                                  "\x01" "0002" "\x02" "C1" "\x04"s);
}

TEST_F(SendTest, LongFormattedMessageArrivesWhole) {
  std::string text(40000, 'w');
  EXPECT_EQ(client.sckSend("say %s!", text.c_str()), 0);
  // A second Socket reads the peer end, so the frame is parsed back rather than compared raw.
  Socket reader(SOCKET_ROLE_CLIENT);
  ASSERT_EQ(reader.attach(0, peer), 0);
  pair.b = -1;
  std::string msg;
  // The receive returns the body length: 4 for "say ", 40000, and 1 for "!", which gives 40005.
  EXPECT_EQ(reader.sckRecv(msg), 40005);
  EXPECT_EQ(msg, "say " + text + "!");
}

TEST_F(SendTest, BodyTooLongForTheFrameIsRefused) {
  // 65600 is past the largest body that the four-digit hex length can carry, so the send fails
  // with nothing written and nothing left pending.
  EXPECT_EQ(client.sckSend(std::string(65600, 'B')), -1);
  EXPECT_EQ(read_available(peer, 10), "");
  EXPECT_FALSE(client.has_pending(0));
  // The largest body that fits still goes: 7 + n + 2 = 65535 ('B' and the
  // checksum "6c" never scramble to 0x00 or 'x' with K = 0).
  EXPECT_EQ(client.sckSend(std::string(65526, 'B')), 0);
  std::string got = read_available(peer);
  // 6 bytes come before the counted part (\x01, four digits, \x02), 65535 inside it, and the
  // closing \x04.
  EXPECT_EQ(got.size(), 6u + 65535u + 1u);
  EXPECT_EQ(got.substr(0, 6), "\x01" "ffff" "\x02"s);
}

// The kernel takes at most `lens[i]` bytes at its i-th call (-1: EAGAIN),
// then everything.
void limit_sends(Socket& s, std::vector<long> lens) {
  // Shared, so every copy of the lambda that the NetSystem holds counts the same calls, and the
  // count outlives this function.
  auto calls = std::make_shared<size_t>(0);
  NetSystem sys = s.get_system();
  sys.send_fn = [calls, lens](int fd, const void* buf, size_t len) -> ssize_t {
    size_t call = (*calls)++;
    // A negative entry fails that call the way a full kernel buffer would.
    if (call < lens.size() && lens[call] < 0) {
      errno = EAGAIN;
      return -1;
    }
    // Past the end of the list, len is left alone and the whole buffer is offered.
    if (call < lens.size()) len = size_t(lens[call]);
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    return ::send(fd, buf, len, MSG_NOSIGNAL);
  };
  s.set_system(sys);
}

TEST_F(SendTest, PartialSendKeepsTheTailInFront) {
  // The first kernel call fails, the second takes 5 bytes, and every later one takes everything.
  limit_sends(client, {-1, 5});
  bytes_sent = 0;
  EXPECT_EQ(client.sckSend("abc"), 0);
  // The failed call left the whole frame pending.
  EXPECT_EQ(client.eagain_buffers[0], ABC_FRAME);
  EXPECT_EQ(client.sckSend("abc"), 0);
  // The second send got 5 bytes of the pending frame out. The new frame joins behind the remaining
  // tail, so frames never interleave.
  EXPECT_EQ(client.eagain_buffers[0], ABC_FRAME.substr(5) + ABC_FRAME);
  EXPECT_EQ(bytes_sent, 5u);
  // With no limits left, flush_pending sends everything still pending.
  EXPECT_EQ(client.flush_pending(0), 0);
  EXPECT_FALSE(client.has_pending(0));
  EXPECT_EQ(bytes_sent, 2 * ABC_FRAME.size());
  EXPECT_EQ(read_available(peer), ABC_FRAME + ABC_FRAME);
  // A new frame cut short: an acknowledgement waits behind its tail.
  limit_sends(client, {3});
  EXPECT_EQ(client.sckSend("abc"), 0);
  EXPECT_EQ(client.eagain_buffers[0], ABC_FRAME.substr(3));
  // The ACK goes out framed behind the tail of the cut frame, so the peer still reads whole frames
  // in order.
  EXPECT_EQ(client.sckSend("\x06"), 0);
  EXPECT_EQ(read_available(peer), ABC_FRAME + "\x01" "0001" "\x02\x06\x04"s);
}

TEST_F(SendTest, PeerThatDoesNotRead) {
  int small = 4096;
  // A 4096-byte send buffer fills after a few 500-byte messages, so bytes soon stay pending; 10000
  // only caps the loop.
  ASSERT_EQ(setsockopt(client.get_fd(0), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  // The standard system, so the kernel's own partial writes decide what stays pending.
  client.set_system(NetSystem::standard());
  int sent = 0;
  while (!client.has_pending(0) && sent < 10000) {
    ASSERT_EQ(client.sckSend("message %05d %s", sent, std::string(500, 'p').c_str()), 0);
    ++sent;
  }
  ASSERT_TRUE(client.has_pending(0));
  // Further sends queue behind the pending bytes.
  for (int i = 0; i < 3; ++i) {
    // Sends made while bytes are pending still return 0; they are kept, not refused.
    ASSERT_EQ(client.sckSend("message %05d %s", sent, std::string(500, 'p').c_str()), 0);
    ++sent;
  }
  Socket reader(SOCKET_ROLE_CLIENT);
  ASSERT_EQ(reader.attach(0, peer), 0);
  pair.b = -1;
  std::string msg;
  for (int i = 0; i < sent; ++i) {
    int rc = reader.get_message(0, msg);
    // Each retry flushes more of the client's pending bytes as the reader drains the kernel
    // buffer, up to 2000 tries.
    for (int tries = 0; rc == -1 && tries < 2000; ++tries) {
      client.flush_pending(0);
      rc = reader.get_message(0, msg);
    }
    ASSERT_EQ(rc, 1) << i;
    char want[32];
    snprintf(want, sizeof want, "message %05d ", i);
    // "message %05d " is 8 + 5 + 1 = 14 characters, so the order is checked message by message.
    ASSERT_EQ(msg.substr(0, 14), want);
  }
  EXPECT_FALSE(client.has_pending(0));
}

TEST_F(SendTest, PeerGoneGivesAnErrorNotASignal) {
  close(pair.b);
  pair.b = -1;
  // The peer is closed, yet the send only returns -1 and the test process keeps running.
  EXPECT_EQ(client.sckSend("abc"), -1);
}

TEST_F(SendTest, EmptyMessageFlushesOnlyThePendingBytes) {
  // Set directly to stand for bytes left over from an earlier partial send.
  client.eagain_buffers[0] = "pending";
  // An empty message adds no frame of its own.
  EXPECT_EQ(client.sckSend(std::string()), 0);
  EXPECT_EQ(read_available(peer), "pending");
}

TEST_F(SendTest, QueuedMessagesLeaveInOrder) {
  client.set_system(test_system({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  client.queue_msg(0, "first");
  client.queue_msg(0, "second");
  EXPECT_EQ(client.sckSend("third"), 0);  // waits behind the queue
  EXPECT_EQ(client.queued_count(0), 3u);
  // Nothing has reached the peer while the messages wait in the queue.
  EXPECT_EQ(read_available(peer, 10), "");
  Socket reader(SOCKET_ROLE_CLIENT);
  ASSERT_EQ(reader.attach(0, peer), 0);
  pair.b = -1;
  std::string msg;
  const char* expected[] = {"first", "second", "third"};
  int remaining[] = {2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    // Each send_queued sends one queued message and returns how many remain: 2, 1, 0, and then 0
    // again on an empty queue.
    EXPECT_EQ(client.send_queued(0), remaining[i]);
    EXPECT_GT(reader.sckRecv(msg), 0);
    EXPECT_EQ(msg, expected[i]);
  }
  EXPECT_EQ(client.send_queued(0), 0);
}

TEST(SocketIds, InvalidIds) {
  TempDir dir;
  Socket server(SOCKET_ROLE_SERVER);
  // For this server, -1 and 1 are out of range and 0 is in it.
  EXPECT_TRUE(server.invalid_id(-1));
  EXPECT_FALSE(server.invalid_id(0));
  EXPECT_TRUE(server.invalid_id(1));
  // An invalid id gives -1 from a send and -4 from a receive.
  EXPECT_EQ(server.sckActuallySend(-1, "x", false), -1);
  EXPECT_EQ(server.sckActuallySend(3, "x", false), -1);
  std::string msg;
  EXPECT_EQ(server.sckRecv(-1, msg), -4);
  EXPECT_EQ(server.sckRecv(5, msg), -4);
  server.queue_msg(9, "x");
  // Queued on an invalid id, the message leaves send_queued reporting 0 remaining.
  EXPECT_EQ(server.send_queued(9), 0);
  // The client role uses connection 0 whatever it is given.
  Socket client(SOCKET_ROLE_CLIENT);
  SocketPair pair;
  ASSERT_EQ(client.attach(7, pair.a), 0);
  pair.a = -1;
  client.set_system(zero_random_system());
  EXPECT_EQ(client.sckActuallySend(5, "abc", false), 0);
  EXPECT_EQ(read_available(pair.b), ABC_FRAME);
}

// What a plain bind to 127.0.0.1:port says: 0 or its errno.
int bind_error(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  // SO_REUSEADDR keeps a port held only by closed, lingering connections from counting as taken.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // errno is read before close can change it.
  const int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
  ::close(fd);
  return rc;
}

struct LoopbackTest : ::testing::Test {
  TempDir dir;
  Socket server{SOCKET_ROLE_SERVER};
  Socket client{SOCKET_ROLE_CLIENT};

  void SetUp() override {
    // Port 0 lets the kernel choose a free port, which get_port reports; ServerFull shows that the
    // 2 gives two connection slots.
    ASSERT_EQ(server.sckListen(0, 2, "127.0.0.1"), 0);
    ASSERT_GT(server.get_port(), 0);
  }
  // Accepts the connection that the client has just made (the kernel finished
  // the handshake already; accept may still need a moment).
  int accept_into(int slot, std::string& peer) { return accept_into(server, slot, peer); }
  // getconnection returns 1 while no connection is waiting, 0 on an accept and -1 when the server
  // is full. It is polled 200 times a millisecond apart, so 1 means nothing arrived within about
  // 200 ms.
  int accept_into(Socket& listener, int slot, std::string& peer) {
    int rc = 1;
    for (int i = 0; i < 200 && rc == 1; ++i) {
      rc = listener.getconnection(slot, peer);
      if (rc == 1) usleep(1000);
    }
    return rc;
  }
  // get_message returns -1 until a whole message has arrived. Polling lasts about one second, and
  // then the last code is returned.
  int recv_on(Socket& s, int id, std::string& msg) {
    int rc = -1;
    for (int i = 0; i < 2000 && rc == -1; ++i) {
      rc = s.get_message(id, msg);
      if (rc == -1) usleep(500);
    }
    return rc;
  }
};

TEST_F(LoopbackTest, ServerFull) {
  Socket first(SOCKET_ROLE_CLIENT), second(SOCKET_ROLE_CLIENT);
  std::string peer;
  ASSERT_EQ(first.skcConnect("127.0.0.1", server.get_port()), 0);
  EXPECT_EQ(server.first_free_slot(), 0);
  ASSERT_EQ(accept_into(server.first_free_slot(), peer), 0);
  ASSERT_EQ(second.skcConnect("127.0.0.1", server.get_port()), 0);
  ASSERT_EQ(accept_into(server.first_free_slot(), peer), 0);
  EXPECT_EQ(server.first_free_slot(), -1);
  ASSERT_EQ(client.skcConnect("127.0.0.1", server.get_port()), 0);
  // With both slots taken, the third connection is refused (-1) rather than left waiting.
  EXPECT_EQ(accept_into(server.first_free_slot(), peer), -1);
  EXPECT_EQ(client.getAck(), 1);  // the frame of a bare NAK
  std::string msg;
  // After the NAK, reads on the refused client end with -3.
  EXPECT_EQ(recv_on(client, 0, msg), -3);
}

TEST_F(LoopbackTest, ReconnectStartsClean) {
  ASSERT_EQ(client.skcConnect("127.0.0.1", server.get_port()), 0);
  std::string peer;
  ASSERT_EQ(accept_into(0, peer), 0);
  // Leave the client with half a frame read, bytes pending and a replay window.
  write_all(server.get_fd(0), ABC_FRAME.substr(0, 9));
  std::string msg;
  // Poll until the client has buffered part of it or expects more body bytes.
  for (int i = 0; i < 200 && client.recv_buffers[0].size() + client.body_pending[0] == 0; ++i) {
    usleep(1000);
    client.get_message(0, msg);
  }
  client.eagain_buffers[0] = "stale bytes";
  client.recent_headers[0].push_back("0000000");
  client.queue_msg(0, "stale");
  client.group_buffers[0] = "grouped";

  // Reconnecting must drop every per-connection buffer of the old link, or its stale bytes would
  // be sent or parsed on the new one.
  ASSERT_EQ(client.skcConnect("127.0.0.1", server.get_port()), 0);
  EXPECT_TRUE(client.eagain_buffers[0].empty());
  EXPECT_TRUE(client.recv_buffers[0].empty());
  EXPECT_EQ(client.body_pending[0], 0);
  EXPECT_EQ(client.expected_bytes[0], 0);
  EXPECT_TRUE(client.recent_headers[0].empty());
  EXPECT_EQ(client.queued_count(0), 0u);
  EXPECT_TRUE(client.group_buffers[0].empty());
  // The old connection still holds slot 0, so the new one takes slot 1.
  ASSERT_EQ(accept_into(1, peer), 0);
  write_all(server.get_fd(1), ABC_FRAME);
  EXPECT_EQ(recv_on(client, 0, msg), 1);
  EXPECT_EQ(msg, "abc");
  EXPECT_EQ(client.sckSend("fresh"), 0);
  EXPECT_EQ(recv_on(server, 1, msg), 1);
  EXPECT_EQ(msg, "fresh");
}

// A port outside 1-65535 is refused as a failed connection, never cut to
// the 16 bits that would reach the listening port (or 65535, or 0).
TEST_F(LoopbackTest, PortsOutsideTheRangeAreRefusedNotWrapped) {
  const int listening = server.get_port();
  for (int port : {listening + 65536, listening - 65536, 0, -1, 65536, INT_MAX, INT_MIN})
    EXPECT_EQ(client.skcConnect("127.0.0.1", port), -4) << port;
  // -4 comes from the range check, and no connection is left open after it.
  EXPECT_FALSE(client.is_open(0));
  std::string peer;
  // 1 means nothing arrived within the polling time.
  EXPECT_EQ(accept_into(0, peer), 1);  // nothing reached the listening port
  EXPECT_EQ(client.skcConnect("127.0.0.1", listening), 0);
  EXPECT_EQ(accept_into(0, peer), 0);
  // Nor does a server listen on a port cut to 16 bits.
  Socket other(SOCKET_ROLE_SERVER);
  // sckListen fails on these rather than binding a wrapped port.
  for (int port : {-1, 65536, listening + 65536}) EXPECT_NE(other.sckListen(port), 0) << port;

  // The ends of the range are in it: listened on and connected to. A port
  // this machine holds already cannot be listened on here, and the test says
  // so; connecting to it then reaches its holder or is refused by the
  // kernel, never by the range check, which sets no errno.
  std::string not_tried;
  for (int port : {1, NET_PORT_MAX}) {
    Socket edge(SOCKET_ROLE_SERVER);
    // If listening fails, bind_error tells a taken or privileged port apart from any other
    // failure.
    if (edge.sckListen(port, 1, "127.0.0.1") != 0) {
      const int why = bind_error(port);
      if (why == EADDRINUSE || why == EACCES)
        not_tried += " " + std::to_string(port) + " (" + strerror(why) + ")";
      else
        ADD_FAILURE() << "port " << port << " was not listened on, yet a plain bind there gives: "
                      << strerror(why);
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      // Cleared so that a refusal which sets no errno leaves 0 and fails the check below.
      errno = 0;
      const int rc = open_sock(fd, "127.0.0.1", port);
      const int connect_errno = errno;
      ::close(fd);
      EXPECT_TRUE(rc == 0 || connect_errno == ECONNREFUSED)
          << "connecting to port " << port << " was refused before any connection";
      continue;
    }
    // Listening on a fixed port reports that same port.
    EXPECT_EQ(edge.get_port(), port);
    EXPECT_EQ(client.skcConnect("127.0.0.1", port), 0) << port;
    std::string edge_peer;
    EXPECT_EQ(accept_into(edge, 0, edge_peer), 0) << port;
  }
  // Skipped rather than passed, with the ports that could not be tried named.
  if (!not_tried.empty())
    GTEST_SKIP() << "ports taken on this machine, not listened on here (connected to instead):" << not_tried;
}

TEST(RoleGuardDeathTest, ClientCallsInTheServerRoleEndTheProgram) {
  // In threadsafe style, each death test runs in a freshly started copy of the test program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  Socket server(SOCKET_ROLE_SERVER);
  Socket client(SOCKET_ROLE_CLIENT);
  std::string msg;
  // Each client-only call on a server, and each server-only call on a client, ends the process
  // with exit status 1.
  EXPECT_EXIT(server.sckSend("x"), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(server.sckRecv(msg), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(server.getAck(), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(server.sndAck(), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(server.recv_file(), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(server.skcConnect("127.0.0.1", 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(client.sckListen(0), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(client.getconnection(0, msg), ::testing::ExitedWithCode(1), "");
}

}  // namespace
