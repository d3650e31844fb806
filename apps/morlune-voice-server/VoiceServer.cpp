/*
 * Runs voice rooms on one thread: RunOnce polls the sockets, feeds what arrives to each client's
 * reader, and Handle acts on the complete messages. Send only appends to the receiver's outgoing
 * buffer; a later step of RunOnce writes out as much as each socket takes. Room membership lives
 * in the fields of each Client, not in a room table, so finding a room's members means walking
 * clients_. Listen has to succeed before RunOnce is called, because the listening socket is the
 * first one polled.
 */
#include "apps/morlune-voice-server/VoiceServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/voice/AuthBuffer.h"
#include "platform/voice/VoiceCodes.h"

namespace morlune::voice {

using namespace platform::voice;
using Clock = std::chrono::steady_clock;

namespace {

// Bytes that may still wait for one client after a flush; RunOnce drops a client above this, so a
// slow reader cannot make the server's memory grow without end.
constexpr size_t kMaxOutgoing = 32u * 1024 * 1024;

// Accepts an unsigned JSON number or a string of decimal digits. A negative or fractional number
// fails both tests, and out is written only on success.
bool ParseU32(const nlohmann::json& v, uint32_t& out) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > UINT32_MAX) return false;
    out = static_cast<uint32_t>(n);
    return true;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Ten digits are enough for 4294967295 and few enough that stoull cannot overflow;
    // "4294967296" gets past this line and is refused by the range check below.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const uint64_t n = std::stoull(s);
    if (n > UINT32_MAX) return false;
    out = static_cast<uint32_t>(n);
    return true;
  }
  return false;
}

// Turns 16 random bytes into 32 hex digits, high half first, so 0xa7 becomes "a7". An empty result
// means the random source failed, and the upload branch of Handle then stores nothing.
std::string RandomFileId() {
  uint8_t bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (uint8_t b : bytes) {
    id.push_back(kDigits[b >> 4]);
    id.push_back(kDigits[b & 15]);
  }
  return id;
}

}  // namespace

// Fills out field by field, so after an error it may hold some of the values already. The two
// lists are optional and are appended to whatever out held before.
std::string LoadServerConfig(const std::string& path, ServerConfig& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, a syntax error gives a discarded value, which is not an object and so is
  // reported by the next line.
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return path + " is not a JSON object";
  if (!doc.contains("appId") || !ParseU32(doc["appId"], out.appId)) return path + ": appId must be a number";
  if (!doc.contains("accountType") || !ParseU32(doc["accountType"], out.accountType))
    return path + ": accountType must be a number";
  if (!doc.contains("authKey") || !doc["authKey"].is_string() || doc["authKey"].get<std::string>().empty())
    return path + ": authKey must be a non-empty string";
  out.authKey = doc["authKey"].get<std::string>();
  if (doc.contains("tokenKeys")) {
    if (!doc["tokenKeys"].is_array()) return path + ": tokenKeys must be a list of strings";
    for (const auto& k : doc["tokenKeys"]) {
      if (!k.is_string()) return path + ": tokenKeys must be a list of strings";
      out.tokenKeys.push_back(k.get<std::string>());
    }
  }
  if (doc.contains("transcripts")) {
    if (!doc["transcripts"].is_array()) return path + ": transcripts must be a list of strings";
    for (const auto& t : doc["transcripts"]) {
      if (!t.is_string()) return path + ": transcripts must be a list of strings";
      out.transcripts.push_back(t.get<std::string>());
    }
  }
  return {};
}

// The state of one connection, owned by clients_ under its fd. The room, role and authBits count
// only while inRoom is true, and lastAudio only while talking is true.
struct VoiceServer::Client {
  int fd = -1;
  WireReader reader;
  std::vector<uint8_t> outgoing;
  bool inRoom = false;
  uint32_t room = 0;
  uint32_t authBits = 0;
  std::string user, role;
  bool talking = false;
  Clock::time_point lastAudio;
  // User names whose audio this client does not want; each stopRecv message replaces the whole
  // set.
  std::set<std::string> stopRecv;
};

VoiceServer::VoiceServer(ServerConfig config) : config_(std::move(config)) {}

// Closes the sockets directly and not through Drop, so no exit notices are queued for rooms that
// are going away.
VoiceServer::~VoiceServer() {
  for (auto& [fd, c] : clients_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string VoiceServer::Listen(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST keeps getaddrinfo from asking a name server: the host has to be a literal
  // address.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list); rc != 0)
    return "bad listen address " + host + ": " + gai_strerror(rc);
  std::string error = "cannot listen on " + host;
  // Takes the first address that can be both bound and listened on; setting listenFd_ ends the
  // loop.
  for (addrinfo* ai = list; ai && listenFd_ < 0; ai = ai->ai_next) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, 64) == 0) {
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      // Asks the socket for its real port, because with port 0 the system chose one during bind.
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
      port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      listenFd_ = fd;
    } else {
      error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
      ::close(fd);
    }
  }
  freeaddrinfo(list);
  return listenFd_ >= 0 ? std::string() : error;
}

// One round: wait, accept, read and handle, drop closed clients, flush, then look for talkers who
// fell silent. Flushing and the silence check run even when poll reports nothing.
void VoiceServer::RunOnce(std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  // POLLOUT is asked for only while bytes are waiting; an idle socket is nearly always writable,
  // and poll would otherwise return at once each time and keep the processor busy.
  for (auto& [fd, c] : clients_)
    fds.push_back({fd, static_cast<short>(POLLIN | (c->outgoing.empty() ? 0 : POLLOUT)), 0});
  const int n = poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
  if (n > 0) {
    if (fds[0].revents & POLLIN) Accept();
    // Clients are dropped after the loop, so the reference c stays valid while its messages are
    // handled.
    std::vector<int> dead;
    for (size_t i = 1; i < fds.size(); ++i) {
      auto it = clients_.find(fds[i].fd);
      if (it == clients_.end()) continue;
      Client& c = *it->second;
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        uint8_t buf[65536];
        bool closed = false;
        for (;;) {
          const ssize_t r = ::recv(c.fd, buf, sizeof buf, 0);
          if (r > 0) {
            c.reader.Feed(buf, static_cast<size_t>(r));
            continue;
          }
          // Nothing more to read for now, or a signal came in between; data still in the socket
          // makes the next poll report it again.
          if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
          closed = true;
          break;
        }
        while (auto m = c.reader.Next()) Handle(c, *m);
        // Checked after the messages are handled, so what a peer sent just before closing still
        // takes effect.
        if (closed || c.reader.failed()) dead.push_back(c.fd);
      }
    }
    for (int fd : dead) Drop(fd);
  }
  // Flush what the handlers queued.
  std::vector<int> dead;
  for (auto& [fd, c] : clients_) {
    while (!c->outgoing.empty()) {
      const ssize_t w = ::send(fd, c->outgoing.data(), c->outgoing.size(), MSG_NOSIGNAL);
      if (w > 0) {
        c->outgoing.erase(c->outgoing.begin(), c->outgoing.begin() + w);
        continue;
      }
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      dead.push_back(fd);
      break;
    }
    if (c->outgoing.size() > kMaxOutgoing) dead.push_back(fd);  // a peer that stopped reading
  }
  for (int fd : dead) Drop(fd);
  CheckSilence();
}

// Takes connections until accept4 fails, which on this non-blocking socket is normally when none
// is waiting. New clients were not in this round's poll list, so they are first read in the next
// one.
void VoiceServer::Accept() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const int one = 1;
    // Turns off the delay that gathers small writes, so short audio frames leave at once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Client>();
    c->fd = fd;
    clients_[fd] = std::move(c);
  }
}

// Leave comes first because it tells the room by walking clients_ and needs this client's room and
// name, which are gone after the erase.
void VoiceServer::Drop(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  Leave(*it->second);
  ::close(fd);
  clients_.erase(it);
}

void VoiceServer::Send(Client& c, const nlohmann::json& header, const std::vector<uint8_t>& body) {
  const auto bytes = EncodeWire(header, body);
  c.outgoing.insert(c.outgoing.end(), bytes.begin(), bytes.end());
}

void VoiceServer::Broadcast(uint32_t room, const Client* except, const nlohmann::json& header) {
  for (auto& [fd, other] : clients_)
    if (other.get() != except && other->inRoom && other->room == room) Send(*other, header);
}

// Checks a buffer against the user name in c, so Enter has to set c.user before calling it. bits
// is written only on success.
int32_t VoiceServer::Verify(const Client& c, const std::vector<uint8_t>& buffer, uint32_t room, uint32_t& bits) const {
  const auto r = AuthBuffer::Verify(buffer, config_.authKey, UnixNow());
  if (r.verdict == AuthBuffer::Verdict::Malformed || r.verdict == AuthBuffer::Verdict::Forged) return kErrAuthRefused;
  // A buffer is a ticket for one user of this application in one room.
  const AuthTicket& t = r.ticket;
  if (t.appId != config_.appId || t.accountType != config_.accountType || t.roomId != room || t.userId != c.user ||
      !(t.authBits & kAuthEnterRoom))
    return kErrAuthRefused;
  // Expiry is looked at last, so a client hears "expired" only for a ticket that matches its user,
  // room and application in all else.
  if (r.verdict == AuthBuffer::Verdict::Expired) return kErrAuthExpired;
  bits = t.authBits;
  return kSuccess;
}

bool VoiceServer::TokenOk(const nlohmann::json& header) const {
  if (!header.contains("token") || !header["token"].is_string()) return false;
  const auto claims = Signature::Verify(header["token"].get<std::string>(), config_.tokenKeys, UnixNow());
  return claims && claims->appId == config_.appId;
}

// Checks everything before changing the membership, so a refused client stays outside and may try
// again on the same connection.
void VoiceServer::Enter(Client& c, const WireMessage& m) {
  uint32_t room = 0;
  const auto& h = m.header;
  auto reply = [&](int32_t code, const std::string& info) {
    Send(c, {{"t", "enterResult"}, {"code", code}, {"info", info}});
  };
  if (c.inRoom) return reply(kErrInvalidArgument, "already in a room");
  if (!h.contains("room") || !ParseU32(h["room"], room) || !h.contains("user") || !h["user"].is_string())
    return reply(kErrInvalidArgument, "room and user are required");
  c.user = h["user"].get<std::string>();
  uint32_t bits = 0;
  if (const int32_t code = Verify(c, m.body, room, bits); code != kSuccess)
    return reply(code, code == kErrAuthExpired ? "authority buffer expired" : "authority buffer refused");
  // User names identify members in the endpoint notices and the stop lists, so one name may be in
  // a room only once.
  for (auto& [fd, other] : clients_)
    if (other->inRoom && other->room == room && other->user == c.user)
      return reply(kErrInvalidArgument, "that user is in the room already");
  // Gathered before c is marked as inside, so the list holds the others and not the newcomer.
  std::vector<std::string> present;
  for (auto& [fd, other] : clients_)
    if (other->inRoom && other->room == room) present.push_back(other->user);
  c.inRoom = true;
  c.room = room;
  c.authBits = bits;
  c.role = h.value("role", std::string());
  c.stopRecv.clear();
  // The result is queued ahead of the member lists, so the client learns that it is in before it
  // hears who else is.
  reply(kSuccess, "");
  if (!present.empty()) Send(c, {{"t", "endpoints"}, {"event", kEventEnter}, {"ids", present}});
  // Who is talking right now, so a late joiner need not wait for the next pause.
  std::vector<std::string> talking;
  for (auto& [fd, other] : clients_)
    if (other.get() != &c && other->inRoom && other->room == room && other->talking) talking.push_back(other->user);
  if (!talking.empty()) Send(c, {{"t", "endpoints"}, {"event", kEventHasAudio}, {"ids", talking}});
  Broadcast(room, &c, {{"t", "endpoints"}, {"event", kEventEnter}, {"ids", {c.user}}});
}

// Called for an exit message and by Drop; a second call does nothing. Someone who leaves while
// talking is first reported silent and then gone.
void VoiceServer::Leave(Client& c) {
  if (!c.inRoom) return;
  c.inRoom = false;
  if (c.talking) Broadcast(c.room, &c, {{"t", "endpoints"}, {"event", kEventNoAudio}, {"ids", {c.user}}});
  c.talking = false;
  Broadcast(c.room, &c, {{"t", "endpoints"}, {"event", kEventExit}, {"ids", {c.user}}});
}

void VoiceServer::Handle(Client& c, const WireMessage& m) {
  const std::string t = m.type();
  const auto& h = m.header;
  const uint64_t seq = h.value("seq", uint64_t{0});
  if (t == "enter") {
    Enter(c, m);
  } else if (t == "exit") {
    Leave(c);
    Send(c, {{"t", "exitResult"}, {"code", kSuccess}});
  } else if (t == "audio") {
    // Frames that may not be sent are ignored without a reply.
    if (!c.inRoom || !(c.authBits & kAuthSendAudio) || m.body.empty()) return;
    c.lastAudio = Clock::now();
    // Only the first frame after a silence raises the notice, and it is queued before that frame;
    // later frames just renew lastAudio until CheckSilence ends the talking.
    if (!c.talking) {
      c.talking = true;
      Broadcast(c.room, &c, {{"t", "endpoints"}, {"event", kEventHasAudio}, {"ids", {c.user}}});
    }
    for (auto& [fd, other] : clients_) {
      if (other.get() == &c || !other->inRoom || other->room != c.room) continue;
      if (!(other->authBits & kAuthRecvAudio) || other->stopRecv.contains(c.user)) continue;
      Send(*other, {{"t", "audio"}, {"from", c.user}}, m.body);
    }
  } else if (t == "stopRecv") {
    // A message without a list of ids therefore means hearing everybody again.
    c.stopRecv.clear();
    if (h.contains("ids") && h["ids"].is_array())
      for (const auto& id : h["ids"])
        if (id.is_string()) c.stopRecv.insert(id.get<std::string>());
  } else if (t == "role") {
    uint32_t bits = 0;
    // The new buffer has to match the user and room already entered. When it fails, the old rights
    // and role stay in force.
    int32_t code = c.inRoom ? Verify(c, m.body, c.room, bits) : static_cast<int32_t>(kErrNotInRoom);
    if (code == kSuccess) {
      c.authBits = bits;
      c.role = h.value("role", std::string());
    }
    Send(c, {{"t", "roleResult"}, {"code", code}});
  } else if (t == "upload") {
    int32_t code = kSuccess;
    std::string id;
    if (!TokenOk(h)) {
      code = kErrTokenRefused;
    } else if (m.body.empty() || storedBytes_ + m.body.size() > config_.maxStoredBytes) {
      code = kErrFile;
    } else if (id = RandomFileId(); id.empty()) {
      code = kErrFile;
    } else {
      storedBytes_ += m.body.size();
      files_[id] = m.body;
      // Only a stored upload uses up a transcript. With two transcripts and three stored files,
      // the third file has none, and stt answers it with kErrNoTranscript.
      if (!config_.transcripts.empty()) {
        transcriptOf_[id] = config_.transcripts.front();
        config_.transcripts.pop_front();
      }
    }
    Send(c, {{"t", "uploadResult"}, {"seq", seq}, {"code", code}, {"fileId", id}});
  } else if (t == "download") {
    const std::string id = h.value("fileId", std::string());
    auto it = files_.find(id);
    // The token is checked before the lookup result is used, so a refused caller does not learn
    // whether the file exists.
    if (!TokenOk(h)) {
      Send(c, {{"t", "downloadResult"}, {"seq", seq}, {"code", kErrTokenRefused}});
    } else if (it == files_.end()) {
      Send(c, {{"t", "downloadResult"}, {"seq", seq}, {"code", kErrNotFound}});
    } else {
      Send(c, {{"t", "downloadResult"}, {"seq", seq}, {"code", kSuccess}}, it->second);
    }
  } else if (t == "stt") {
    const std::string id = h.value("fileId", std::string());
    int32_t code = kSuccess;
    std::string text;
    if (!TokenOk(h)) {
      code = kErrTokenRefused;
    } else if (!files_.contains(id)) {
      code = kErrNotFound;
    } else if (auto it = transcriptOf_.find(id); it == transcriptOf_.end()) {
      code = kErrNoTranscript;
    } else {
      text = it->second;
    }
    Send(c, {{"t", "sttResult"}, {"seq", seq}, {"code", code}, {"text", text}});
  }
}

// Ends the talking of members whose last frame is too old. With the default 300 ms and main's 50
// ms poll, an idle server notices after roughly 300 to 350 ms; the notice is sent in the next
// round.
void VoiceServer::CheckSilence() {
  const auto now = Clock::now();
  for (auto& [fd, c] : clients_) {
    if (c->talking && now - c->lastAudio > config_.silence) {
      c->talking = false;
      Broadcast(c->room, c.get(), {{"t", "endpoints"}, {"event", kEventNoAudio}, {"ids", {c->user}}});
    }
  }
}

}  // namespace morlune::voice
