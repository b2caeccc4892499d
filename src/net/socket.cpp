// The Socket object: construction, connections in both roles, the send path
// with its pending buffers and queues, and the raw blocking read.

#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/utils.h"
#include "net/wire_frame.h"

// Added to by sckActuallySend, send_server_full and raw_recv; as uint32_t they wrap after 4 GiB if
// not reset sooner.
uint32_t bytes_sent = 0;
uint32_t bytes_received = 0;

// Installed by the Socket constructor; set_system replaces all four calls at once. The lambdas
// capture nothing, so the copies are independent.
NetSystem NetSystem::standard() {
  NetSystem s;
  s.recv_fn = [](int fd, void* buf, size_t len) { return ::recv(fd, buf, len, 0); };
  // A peer that has gone away must give an error, not SIGPIPE.
  s.send_fn = [](int fd, const void* buf, size_t len) {
    return ::send(fd, buf, len, MSG_NOSIGNAL);
  };
  s.sleep_fn = [](unsigned us) { usleep(us); };
  s.random_fn = [](int n) { return rand_int(n); };
  return s;
}

// EINTR counts as would-block, so an interrupted call is retried or buffered rather than reported
// as an error.
static bool would_block(int err) {
  return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

// If F_GETFL fails, the descriptor is left as it was (still blocking) and nothing is reported.
static void set_non_blocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Any non-zero role means server. One slot exists from the start, so client connection 0 is
// indexable before skcConnect.
Socket::Socket(int role)
    : server_role(role ? 1 : 0), system(NetSystem::standard()) {
  resize_slots(1);
}

Socket::~Socket() {
  for (int& fd : fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (listen_fd >= 0) ::close(listen_fd);
  listen_fd = -1;
}

// Ends the process; called when a client-only or server-only method runs in the wrong role.
void Socket::role_violation(const char* line) const {
  if (line) writelog("%s", line);
  exit(1);
}

// Replaces every per-connection table with n fresh entries. fds becomes all -1 without closing
// anything, so callers close open descriptors first, as sckListen does.
void Socket::resize_slots(int n) {
  fds.assign(n, -1);
  recv_buffers.assign(n, std::string());
  expected_bytes.assign(n, 0);
  body_pending.assign(n, 0);
  eagain_buffers.assign(n, std::string());
  send_queues.assign(n, std::deque<std::string>());
  recent_headers.assign(n, std::deque<std::string>());
  group_buffers.assign(n, std::string());
}

// Leaves fds[id] alone; each caller closes or sets the descriptor itself.
void Socket::reset_slot(int id) {
  recv_buffers[id].clear();
  expected_bytes[id] = 0;
  body_pending[id] = 0;
  eagain_buffers[id].clear();
  send_queues[id].clear();
  recent_headers[id].clear();
  group_buffers[id].clear();
}

// Allocated on the first read and reused for every later read and every connection.
char* Socket::receive_area() {
  if (!scratch) scratch.reset(new char[NET_RECV_BUF]);
  return scratch.get();
}

// Checks the raw index; the public accessors pass ids through client_id first, so in the client
// role any id means slot 0.
bool Socket::invalid_id(int id) const { return id < 0 || id >= static_cast<int>(fds.size()); }

bool Socket::is_open(int id) const {
  id = client_id(id);
  return !invalid_id(id) && fds[id] >= 0;
}

int Socket::get_fd(int id) const {
  id = client_id(id);
  return invalid_id(id) ? -1 : fds[id];
}

bool Socket::has_pending(int id) const {
  id = client_id(id);
  return !invalid_id(id) && !eagain_buffers[id].empty();
}

// The port is checked before htons, so 70000 returns -4 instead of connecting to 70000 & 0xffff =
// 4464.
int open_sock(int fd, const std::string& host, int port) {
  FunctionTrace ft("open_sock");
  if (!is_connect_port(port)) {
    ft.printf("port %d out of range", port);
    return -4;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  // Only the first lookup result is used. If lookup fails, the text is parsed as a dotted address.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) == 0 && res) {
    addr.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
  } else {
    if (res) freeaddrinfo(res);
    addr.sin_addr.s_addr = inet_addr(host.c_str());
  }
  int rc = 0;
  // Blocks, because skcConnect makes the descriptor non-blocking only after this returns.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    perror("open_sock::connect()");
    rc = -4;
  }
  ft.printf("open_sock returned %d", rc);
  return rc;
}

// Port 0 passes here (the kernel picks a free port), unlike open_sock.
int open_sock_bind(int fd, int port, const std::string& bind_host) {
  if (port != 0 && !is_connect_port(port)) {
    errno = EINVAL;
    return -4;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = bind_host.empty() ? htonl(INADDR_ANY) : inet_addr(bind_host.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    perror("open_sock_bind::bind()");
    return -4;
  }
  return 0;
}

// On any failure slot 0 is left at -1, and port keeps its earlier value; it changes only on
// success.
int Socket::skcConnect(const std::string& host, int p) {
  FunctionTrace ft("skcConnect");
  if (server_role) role_violation(nullptr);
  // Nothing of an earlier connection may reach the next server.
  sckClose(0);
  reset_slot(0);
  fds[0] = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fds[0] < 0) {
    perror("socketerror");
    ft.printf("couln't create socket");
    fds[0] = -1;
    return 1;
  }
  int rc = open_sock(fds[0], host, p);
  if (rc != 0) {
    ::close(fds[0]);
    fds[0] = -1;
    return rc;
  }
  port = p;
  // From here on, sends that the kernel cannot take at once go to the pending buffer instead of
  // blocking.
  set_non_blocking(fds[0]);
  return 0;
}

void Socket::sckClose(int id) {
  FunctionTrace ft("Socket::sckClose");
  id = client_id(id);
  if (invalid_id(id)) return;
  if (fds[id] >= 0) ::close(fds[id]);
  fds[id] = -1;
  // A half-read frame or unsent bytes would corrupt the next session.
  reset_slot(id);
}

// Re-attaching the same descriptor does not close it, but its buffered state is still cleared.
int Socket::attach(int id, int fd) {
  id = client_id(id);
  if (invalid_id(id) || fd < 0) return -1;
  if (fds[id] >= 0 && fds[id] != fd) ::close(fds[id]);
  reset_slot(id);
  fds[id] = fd;
  set_non_blocking(fd);
  return 0;
}

// slots == 1 keeps the existing tables and their connections; only slots > 1 closes every client
// and rebuilds the tables.
int Socket::sckListen(int p, int slots, const std::string& bind_host) {
  FunctionTrace ft("Socket::sckListen");
  if (!server_role) role_violation(nullptr);
  if (slots < 1) return 1;
  if (slots > 1) {
    for (int& fd : fds) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    resize_slots(slots);
  }
  close_listener();
  listen_fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listen_fd < 0) {
    perror("socket error");
    listen_fd = -1;
    return 1;
  }
  int on = 1;
  // Lets a restarted server bind a port that still has connections in TIME_WAIT.
  if (setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
    ft.printf("setsockopt ruuse failed");
    close_listener();
    return 1;
  }
  // Non-blocking, so accept in getconnection returns at once with 1 when nobody is waiting.
  set_non_blocking(listen_fd);
  char hostname[300] = {};
  gethostname(hostname, sizeof hostname - 1);
  ft.printf("my hostname is %s", hostname);
  if (open_sock_bind(listen_fd, p, bind_host) != 0) {
    perror("open_sock_bind");
    close_listener();
    return 1;
  }
  // Reads back the real port: after sckListen(0, 4), get_port gives the port the kernel chose, not
  // 0.
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  port = p;
  if (getsockname(listen_fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0)
    port = ntohs(bound.sin_port);
  if (::listen(listen_fd, 5) < 0) {
    close_listener();
    return 1;
  }
  ft.printf("listening on %d", port);
  return 0;
}

int Socket::first_free_slot() const {
  for (int id = 0; id < slot_count(); ++id) {
    if (fds[id] < 0) return id;
  }
  return -1;
}

// The client is accepted before the slot is checked. With id -1 from a full first_free_slot, it
// leaves the backlog, gets the NAK frame and is closed.
int Socket::getconnection(int id, std::string& peer_address) {
  FunctionTrace ft("Socket::getconnection");
  if (!server_role) role_violation(nullptr);
  if (listen_fd < 0) return 1;
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd = ::accept(listen_fd, reinterpret_cast<sockaddr*>(&peer), &len);
  if (fd < 0) return 1;
  if (invalid_id(id)) {
    ft.printf("we have a connection but the server is full");
    send_server_full(fd);
    ::close(fd);
    return -1;
  }
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  peer_address = text;
  ft.printf("we have a valid connection from %s", text);
  writelog("Connection from %s", text);
  // A client already in that slot is closed and replaced.
  if (fds[id] >= 0) ::close(fds[id]);
  reset_slot(id);
  fds[id] = fd;
  set_non_blocking(fd);
  return 0;
}

void Socket::send_server_full(int fd) {
  // Length field "0001" and a one-byte body, the NAK. It is not encoded, because NAK is a
  // passthrough message. The send result is not checked.
  const char frame[] = {NET_SOH, '0', '0', '0', '1', NET_STX, NET_NAK, NET_EOT};
  system.send_fn(fd, frame, sizeof frame);
  bytes_sent += sizeof frame;
}

void Socket::close_listener() {
  if (listen_fd != -1) ::close(listen_fd);
  listen_fd = -1;
}

// The length is checked on the encoded body, which escaping can make longer than the message. For
// example, 65536 bytes would need the five digits "10000".
bool Socket::build_frame(int id, const std::string& message, std::string& frame) {
  std::string body = encrypt(message);
  if (body.size() > NET_MAX_BODY) {
    // A five-digit length would desynchronise the peer.
    writelog("SOCKET: not sending encrypted string to id [%d] > 0xffff len (%d)! orig str=[%s] len=[%d]",
             id, static_cast<int>(body.size()), printable_text(message, 200).c_str(),
             static_cast<int>(message.size()));
    return false;
  }
  frame = make_frame(body);
  return true;
}

// Steps run in a fixed order: group collection, queueing behind earlier queued messages, flushing
// pending bytes, then sending the new frame. Bytes therefore always leave in the order they were
// accepted.
int Socket::sckActuallySend(int id, std::string message, bool force) {
  FunctionTrace ft("Socket::sckActuallySend (eagain/buff vers)");
  if (server_role && id < 0) return -1;
  id = client_id(id);
  if (invalid_id(id)) return -1;

  // Nothing is sent while a group is open. Non-empty messages are joined with NET_GROUP_SEP, and
  // the positive depth returned marks them as collected.
  if (group_depth > 0) {
    if (!message.empty()) {
      if (!group_buffers[id].empty()) group_buffers[id] += NET_GROUP_SEP;
      group_buffers[id] += message;
    }
    return group_depth;
  }

  // Without force, a new message waits behind the queue. An empty message (flush_pending) never
  // queues, and send_queued forces past this check.
  if (!send_queues[id].empty() && !force && !message.empty()) {
    send_queues[id].push_back(message);
    return 0;
  }

  std::string& pending = eagain_buffers[id];
  // Example: 10 bytes pending, the kernel takes 4. The remaining 6 stay in front and the new frame
  // is appended behind them, with 0 returned.
  if (!pending.empty()) {
    ft.printf("sending eagains to id=%d", id);
    ssize_t n = system.send_fn(fds[id], pending.data(), pending.size());
    // errno is saved before ft.printf can change it.
    int err = errno;
    if (n < 0 && would_block(err)) {
      if (message.empty()) return 0;
      std::string frame;
      if (!build_frame(id, message, frame)) return -1;
      pending += frame;
      return 0;
    }
    if (n < 0) {
      ft.printf("error %d sending message!", err);
      ft.printf("msgw was :%s", message.c_str());
      // A hard error drops the pending bytes, and the new message is not sent.
      pending.clear();
      return -1;
    }
    if (n == 0) {
      ft.printf("connection closed");
      pending.clear();
      return 1;
    }
    bytes_sent += static_cast<uint32_t>(n);
    // Only what the kernel took has left; the rest stays in front.
    pending.erase(0, static_cast<size_t>(n));
    if (!pending.empty()) {
      if (message.empty()) return 0;
      std::string frame;
      if (!build_frame(id, message, frame)) return -1;
      pending += frame;
      return 0;
    }
  }

  if (message.empty()) return 0;
  ft.printf("id=%d string=[%s] len=%d", id, message.c_str(), static_cast<int>(message.size()));
  std::string frame;
  if (!build_frame(id, message, frame)) return -1;
  ssize_t n = system.send_fn(fds[id], frame.data(), frame.size());
  int err = errno;
  if (n > 0) {
    bytes_sent += static_cast<uint32_t>(n);
    // Example: a 100-byte frame with 60 taken leaves 40 bytes pending, to go out first on the next
    // call.
    if (static_cast<size_t>(n) < frame.size()) pending += frame.substr(static_cast<size_t>(n));
    return 0;
  }
  if (n == 0) {
    ft.printf("connection closed");
    return 1;
  }
  // Nothing was taken, so the whole frame is kept for a later flush.
  if (would_block(err)) {
    pending += frame;
    return 0;
  }
  ft.printf("error %d sending message!", err);
  ft.printf("msgw was :%s", message.c_str());
  // EBADF, as from a closed slot whose descriptor is -1, is only traced, not logged.
  if (err != EBADF)
    writelog("SOCKET: error %d sending message, msg was [%s]", err, printable_text(message).c_str());
  return -1;
}

// Formats into a 512-byte stack buffer using a copy of ap. If vsnprintf reports, say, 700, the
// string is sized to 701, ap itself (still unused) formats again, and the terminator is trimmed.
int Socket::vsend(int id, const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  char small[512];
  int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return -1;
  std::string message;
  if (static_cast<size_t>(n) < sizeof small) {
    message.assign(small, static_cast<size_t>(n));
  } else {
    message.resize(static_cast<size_t>(n) + 1);
    vsnprintf(message.data(), message.size(), fmt, ap);
    message.resize(static_cast<size_t>(n));
  }
  return sckActuallySend(id, std::move(message), false);
}

int Socket::sckSend(const char* fmt, ...) {
  if (server_role) role_violation("DO NOT CALL this sckSend when server!");
  va_list ap;
  va_start(ap, fmt);
  int rc = vsend(0, fmt, ap);
  va_end(ap);
  return rc;
}

int Socket::sckSend(const std::string& message) {
  if (server_role) role_violation("DO NOT CALL this sckSend when server!");
  return sckActuallySend(0, message, false);
}

// No role check: in the client role client_id maps any id to connection 0.
int Socket::sckSend(int id, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int rc = vsend(id, fmt, ap);
  va_end(ap);
  return rc;
}

int Socket::sckSend(int id, const std::string& message) {
  return sckActuallySend(id, message, false);
}

// Only queues; the message goes out through send_queued.
void Socket::queue_msg(int id, const std::string& message) {
  id = client_id(id);
  if (invalid_id(id)) return;
  send_queues[id].push_back(message);
}

// The front is popped before sending, and the send result is ignored, so a failed send loses that
// message. With 3 queued, it sends one and returns 2.
int Socket::send_queued(int id) {
  id = client_id(id);
  if (invalid_id(id) || send_queues[id].empty()) return 0;
  std::string message = std::move(send_queues[id].front());
  send_queues[id].pop_front();
  sckActuallySend(id, std::move(message), true);
  return static_cast<int>(send_queues[id].size());
}

size_t Socket::queued_count(int id) const {
  id = client_id(id);
  return invalid_id(id) ? 0 : send_queues[id].size();
}

// Collects exactly n bytes over as many recv calls as needed, each asking for at most
// NET_RECV_BUF. n <= 0 returns OK with empty out.
int Socket::raw_recv(int id, int n, std::string& out, bool blocking) {
  FunctionTrace ft("raw_recv");
  out.clear();
  if (n <= 0) return NET_RECV_OK;
  id = client_id(id);
  if (invalid_id(id)) return NET_RECV_ERROR;
  size_t missing = static_cast<size_t>(n);
  int waits = 0;
  while (missing > 0) {
    size_t want = missing < NET_RECV_BUF ? missing : NET_RECV_BUF;
    ssize_t got = system.recv_fn(fds[id], receive_area(), want);
    if (got == 0) return NET_RECV_CLOSED;
    if (got < 0) {
      if (!would_block(errno)) return NET_RECV_ERROR;
      // Non-blocking gives up only if nothing has arrived. Once part of the data is in, it keeps
      // waiting so the rest is collected.
      if (!blocking && out.empty()) return NET_RECV_NOTHING;
      // The wait count covers the whole call and is not reset on progress, so the limit is about
      // NET_MAX_WAITS ms in total. On timeout or close, out keeps what arrived.
      if (waits >= NET_MAX_WAITS) return NET_RECV_TIMEOUT;
      ++waits;
      system.sleep_fn(1000);
      continue;
    }
    bytes_received += static_cast<uint32_t>(got);
    out.append(receive_area(), static_cast<size_t>(got));
    if (trace_on) ft.printf("got [%s]", printable_text(out).c_str());
    missing -= static_cast<size_t>(got);
  }
  return NET_RECV_OK;
}
