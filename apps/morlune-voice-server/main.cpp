// morlune-voice-server: the voice server of the SDK stand-in, for development
// and tests. See README.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apps/morlune-voice-server/VoiceServer.h"

namespace {

// Set by the signal handlers and read by the loop in main; this type is one a handler may write.
volatile std::sig_atomic_t gStop = 0;

constexpr const char* kUsage =
    "usage: morlune-voice-server --config FILE [--listen HOST:PORT] [--transcript TEXT ...]\n"
    "  --config FILE      JSON: appId, accountType, authKey, tokenKeys [..], transcripts [..]\n"
    "  --listen HOST:PORT where to listen (default 127.0.0.1:7460; port 0 picks a free one)\n"
    "  --transcript TEXT  the transcript of the next uploaded file (repeatable, in upload order)\n";

// Returns 2 for wrong arguments or configuration, which keeps them apart from the 1 main returns
// when it cannot listen.
int Usage(const std::string& error) {
  std::fprintf(stderr, "morlune-voice-server: %s\n%s", error.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configPath, listen = "127.0.0.1:7460";
  std::vector<std::string> transcripts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Help is the one option without a value, so this single check covers all the branches below.
    if (i + 1 >= argc) return Usage(std::string(a) + " needs a value");
    if (a == "--config") {
      configPath = argv[++i];
    } else if (a == "--listen") {
      listen = argv[++i];
    } else if (a == "--transcript") {
      transcripts.emplace_back(argv[++i]);
    } else {
      return Usage("unknown option " + std::string(a));
    }
  }
  if (configPath.empty()) return Usage("--config is required");
  morlune::voice::ServerConfig config;
  if (std::string err = morlune::voice::LoadServerConfig(configPath, config); !err.empty()) return Usage(err);
  // Transcripts from the command line go behind those of the file, so the file's are handed out
  // first.
  for (auto& t : transcripts) config.transcripts.push_back(std::move(t));
  // The last colon separates the port, as an IPv6 address has colons of its own: "[::1]:7460"
  // splits into "[::1]" and "7460".
  const size_t colon = listen.rfind(':');
  if (colon == std::string::npos) return Usage("--listen is HOST:PORT");
  std::string host = listen.substr(0, colon);
  // The brackets only mark off the address; getaddrinfo wants it without them.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  char* end = nullptr;
  const long port = std::strtol(listen.c_str() + colon + 1, &end, 10);
  if (!end || *end != '\0' || port < 0 || port > 65535) return Usage("--listen is HOST:PORT");

  morlune::voice::VoiceServer server(std::move(config));
  if (std::string err = server.Listen(host, static_cast<uint16_t>(port)); !err.empty()) {
    std::fprintf(stderr, "morlune-voice-server: %s\n", err.c_str());
    return 1;
  }
  // The handlers do nothing but set the flag. A signal also interrupts poll, so the loop ends soon
  // after.
  std::signal(SIGINT, [](int) { gStop = 1; });
  std::signal(SIGTERM, [](int) { gStop = 1; });
  std::signal(SIGPIPE, SIG_IGN);
  // The line tests wait for: the port is known only now when 0 was asked for.
  std::printf("morlune-voice-server listening on %s:%u\n", listen.substr(0, colon).c_str(), server.port());
  // Output to a pipe is held back in a buffer, and a waiting test would not see the line without
  // this.
  std::fflush(stdout);
  while (!gStop) server.RunOnce(std::chrono::milliseconds(50));
  return 0;
}
