#include "tests/support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testkit {

namespace {

// A port the system considers free right now. nginx binds it a moment later;
// the small race with other programs is covered by retrying with new ports.
uint16_t PickFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket() failed while choosing a port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("could not choose a free loopback port");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

bool Accepts(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Which optional modules this nginx was built with: each one present would
// otherwise create its temporary folder at a compiled-in place outside the test's folder.
std::vector<std::string> TempPathModules(const std::filesystem::path& workDir) {
  const auto log = workDir / "nginx-V.log";
  RunToEnd({NginxServer::kBinary, "-V"}, log);
  std::string built = ReadWholeFile(log);
  std::vector<std::string> modules{"client_body"};
  for (const char* m : {"proxy", "fastcgi", "uwsgi", "scgi"}) {
    if (built.find(std::string("--without-http_") + m + "_module") == std::string::npos) modules.push_back(m);
  }
  return modules;
}

}  // namespace

NginxServer::NginxServer(std::filesystem::path root, std::filesystem::path workDir)
    : root_(std::move(root)), workDir_(std::move(workDir)) {}

NginxServer::~NginxServer() { Stop(); }

std::string NginxServer::HttpUrl(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + std::string(path);
}

std::string NginxServer::HttpsUrl(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(httpsPort_) + std::string(path);
}

std::string NginxServer::Config(const TestCertificates* certs) const {
  const std::string w = workDir_.string();
  std::string c;
  c += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
  c += "pid " + w + "/nginx.pid;\n";
  c += "error_log " + w + "/error.log info;\n";
  c += "events { worker_connections 512; }\n";
  c += "http {\n";
  c += "  access_log " + w + "/access.log;\n";
  for (const std::string& m : TempPathModules(workDir_)) c += "  " + m + "_temp_path " + w + "/tmp/" + m + ";\n";
  c += "  default_type application/octet-stream;\n";
  c += "  sendfile on;\n  keepalive_requests 10000;\n";
  c += "  server {\n    listen 127.0.0.1:" + std::to_string(httpPort_) + ";\n";
  c += "    root " + root_.string() + ";\n  }\n";
  if (certs) {
    c += "  server {\n    listen 127.0.0.1:" + std::to_string(httpsPort_) + " ssl http2;\n";
    c += "    ssl_certificate " + certs->certFile.string() + ";\n";
    c += "    ssl_certificate_key " + certs->keyFile.string() + ";\n";
    c += "    root " + root_.string() + ";\n  }\n";
  }
  c += "}\n";
  return c;
}

std::string NginxServer::TryStart(const TestCertificates* certs) {
  httpPort_ = PickFreePort();
  httpsPort_ = certs ? PickFreePort() : 0;
  std::filesystem::create_directories(workDir_ / "tmp");
  const auto conf = workDir_ / "nginx.conf";
  {
    std::ofstream out(conf, std::ios::trunc);
    out << Config(certs);
    if (!out) return "could not write " + conf.string();
  }
  const auto errorLog = workDir_ / "error.log";
  std::filesystem::remove(errorLog);
  // -e: the error log before the configuration is read, so even that goes to our folder.
  process_ = ChildProcess({kBinary, "-p", workDir_.string() + "/", "-c", conf.string(), "-e", errorLog.string()},
                          workDir_ / "nginx.out");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (!process_.Running()) {
      return "nginx exited with " + std::to_string(process_.Wait()) + ":\n" + ReadWholeFile(errorLog) +
             ReadWholeFile(workDir_ / "nginx.out");
    }
    if (Accepts(httpPort_) && (!certs || Accepts(httpsPort_))) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  process_.Stop();
  return "nginx did not accept connections within 10 s:\n" + ReadWholeFile(errorLog);
}

void NginxServer::Start(const TestCertificates* certs) {
  std::string why;
  for (int attempt = 0; attempt < 3; ++attempt) {
    why = TryStart(certs);
    if (why.empty()) return;
    if (why.find("Address already in use") == std::string::npos) break;
  }
  throw std::runtime_error("nginx (" + std::string(kBinary) + ") could not start: " + why);
}

void NginxServer::Stop() { process_.Stop(); }

}  // namespace testkit
