#include "tests/support/TestCertificates.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testkit {

namespace {

// Our own request configuration, so nothing depends on the machine's openssl.cnf defaults.
constexpr const char* kCaConfig = R"([req]
distinguished_name = dn
prompt = no
x509_extensions = ca_ext
[dn]
CN = morlune test CA
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
)";

constexpr const char* kServerConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = 127.0.0.1
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
authorityKeyIdentifier = keyid
)";

void WriteText(const std::filesystem::path& file, const char* text) {
  std::ofstream out(file, std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("could not write " + file.string());
}

void Openssl(const std::vector<std::string>& args, const std::filesystem::path& log) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  if (RunToEnd(argv, log) != 0) throw std::runtime_error("openssl failed:\n" + ReadWholeFile(log));
}

}  // namespace

TestCertificates TestCertificates::Create(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  TestCertificates c{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
  const auto caConfig = dir / "ca.cnf";
  const auto serverConfig = dir / "server.cnf";
  const auto caKey = dir / "ca.key";
  const auto request = dir / "server.csr";
  const auto log = dir / "openssl.log";
  WriteText(caConfig, kCaConfig);
  WriteText(serverConfig, kServerConfig);
  // EC keys: a few milliseconds each, where RSA keys would slow every https test down.
  const std::vector<std::string> ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  std::vector<std::string> ca{"req", "-x509", "-config", caConfig, "-days", "2", "-keyout", caKey, "-out", c.caFile};
  ca.insert(ca.end(), ecKey.begin(), ecKey.end());
  Openssl(ca, log);
  std::vector<std::string> req{"req", "-new", "-config", serverConfig, "-keyout", c.keyFile, "-out", request};
  req.insert(req.end(), ecKey.begin(), ecKey.end());
  Openssl(req, log);
  Openssl({"x509", "-req", "-in", request, "-CA", c.caFile, "-CAkey", caKey, "-set_serial", "2", "-days", "2", "-out",
           c.certFile, "-extfile", serverConfig, "-extensions", "server_ext"},
          log);
  return c;
}

}  // namespace testkit
