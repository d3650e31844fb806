// faultserver: the tests' fault-injecting HTTP server as a program, for
// end-to-end runs of whole binaries and for trying a download path by hand.
//
//   faultserver ROOT [--port N] [--fault PATH=RULE[,RULE...][@K]]...
//   RULE: status:CODE | truncate:BYTES | reset:BYTES | slow:BYTES:MS | corrupt
//   @K:   the rules apply to the first K requests of PATH only
//
// Prints the base URL on the first line of standard output, serves until
// SIGINT or SIGTERM, then prints how many requests each path received.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FaultServer.h"

namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
  return parts;
}

std::optional<size_t> Number(const std::string& s) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoul(s);
}

// Parses PATH=RULE[,RULE...][@K] into the path and its fault.
std::optional<std::pair<std::string, testkit::Fault>> ParseFault(const std::string& arg) {
  size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0 || arg[0] != '/') return std::nullopt;
  std::string path = arg.substr(0, eq);
  std::string rules = arg.substr(eq + 1);
  testkit::Fault f;
  if (size_t at = rules.rfind('@'); at != std::string::npos) {
    std::optional<size_t> k = Number(rules.substr(at + 1));
    if (!k) return std::nullopt;
    f.times = static_cast<int>(*k);
    rules.resize(at);
  }
  for (const std::string& rule : Split(rules, ',')) {
    std::vector<std::string> p = Split(rule, ':');
    if (p.empty()) return std::nullopt;
    // Plain numbers rather than optionals: gcc 12 misreads those as uninitialised here.
    size_t a = 0, b = 0;
    bool hasA = p.size() > 1 && Number(p[1]).has_value();
    bool hasB = p.size() > 2 && Number(p[2]).has_value();
    if (hasA) a = *Number(p[1]);
    if (hasB) b = *Number(p[2]);
    if (p[0] == "status" && hasA && p.size() == 2) {
      f.status = static_cast<int>(a);
    } else if (p[0] == "truncate" && hasA && p.size() == 2) {
      f.truncateAfter = a;
    } else if (p[0] == "reset" && hasA && p.size() == 2) {
      f.resetAfter = a;
    } else if (p[0] == "slow" && hasA && hasB && p.size() == 3 && a > 0) {
      f.trickleBytes = a;
      f.trickleDelay = std::chrono::milliseconds(b);
    } else if (p[0] == "corrupt" && p.size() == 1) {
      f.corrupt = true;
    } else {
      return std::nullopt;
    }
  }
  return std::pair{path, f};
}

int Usage() {
  std::cerr << "usage: faultserver ROOT [--port N] [--fault PATH=RULE[,RULE...][@K]]...\n"
               "  RULE: status:CODE | truncate:BYTES | reset:BYTES | slow:BYTES:MS | corrupt\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string root = argv[1];
  uint16_t port = 0;
  std::vector<std::pair<std::string, testkit::Fault>> faults;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      std::optional<size_t> n = Number(argv[++i]);
      if (!n || *n > 65535) return Usage();
      port = static_cast<uint16_t>(*n);
    } else if (a == "--fault" && i + 1 < argc) {
      auto f = ParseFault(argv[++i]);
      if (!f) {
        std::cerr << "faultserver: bad fault rule: " << argv[i] << "\n";
        return Usage();
      }
      faults.push_back(*f);
    } else {
      return Usage();
    }
  }

  // Block the stop signals before the server thread starts, so only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  testkit::FaultServer server(root);
  for (auto& [path, fault] : faults) server.SetFault(path, fault);
  try {
    server.Start(port);
  } catch (const std::exception& e) {
    std::cerr << "faultserver: " << e.what() << "\n";
    return 1;
  }
  std::cout << server.Url("/") << std::endl;
  int sig = 0;
  sigwait(&stop, &sig);
  server.Stop();

  std::map<std::string, int> counts;
  for (const std::string& path : server.RequestLog()) ++counts[path];
  for (const auto& [path, n] : counts) std::cout << n << " " << path << "\n";
  return 0;
}
