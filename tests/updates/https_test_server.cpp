/*
 * Answers HTTPS requests on a loopback port from one background thread, so that a test can script
 * the answers and look at what was asked. The constructor writes a new certificate and key, loads
 * them into the TLS context, opens the listener and starts the thread last; the destructor ends
 * the loop through a pipe and joins before it closes anything. A connection goes from accept
 * through the TLS handshake, the reading of one request head and the handler to a single write.
 * The handler and the list of requests are shared with the test's thread under one mutex.
 */
#include "https_test_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

namespace kiv::updates::testing {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

// The value is in OpenSSL's configuration syntax. The certificate stands as both issuer and
// subject in the context because it signs itself.
void add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  // Position -1 appends. The certificate takes a copy, so the extension is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A self-signed certificate for the loopback address, valid for a day.
void make_certificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  check(key != nullptr, "key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  // The mask keeps 31 bits, so the serial number cannot turn out negative.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::random_device{}() & 0x7fffffff));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  // Must come before the extensions: the "hash" subject key identifier is computed from this key.
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject is what makes the certificate self-issued, so it can serve as its own
  // trust anchor.
  X509_set_issuer_name(cert.get(), name);
  add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  // url() names the host by address, and an address is matched against the IP entry, not the DNS
  // one.
  add_extension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  add_extension(cert.get(), NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields set above. The result is the
  // signature's length, or 0 on failure.
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

  FILE* out = std::fopen(certFile.c_str(), "w");
  check(out && PEM_write_X509(out, cert.get()), "certificate file");
  // Closing flushes the text to disk; the constructor reads both files back by path right after
  // this function.
  std::fclose(out);
  out = std::fopen(keyFile.c_str(), "w");
  check(out && PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr), "key file");
  std::fclose(out);
}

std::string reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Expects a head that holds the blank line, as answer() makes sure. For "GET /a HTTP/1.1" the
// spaces are at 3 and 6, so the path is the 2 characters from position 4.
TestRequest parse_request(const std::string& head) {
  TestRequest r;
  std::size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const auto sp1 = first.find(' ');
  const auto sp2 = first.find(' ', sp1 + 1);
  r.method = first.substr(0, sp1);
  r.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t pos = lineEnd + 2;
  while (pos < head.size()) {
    const std::size_t end = head.find("\r\n", pos);
    const std::string line = head.substr(pos, end - pos);
    if (line.empty()) break;
    const auto colon = line.find(':');
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    // A header sent twice keeps its last value.
    r.headers[lower(line.substr(0, colon))] = value;
    pos = end + 2;
  }
  return r;
}

}  // namespace

HttpsTestServer::HttpsTestServer(const std::filesystem::path& directory)
    : certificateFile_(directory / "server-cert.pem"), keyFile_(directory / "server-key.pem") {
  // A client may hang up in the middle of an answer (a body it refuses).
  ::signal(SIGPIPE, SIG_IGN);
  make_certificate(certificateFile_, keyFile_);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  check(ctx != nullptr, "TLS context");
  context_ = ctx;
  check(SSL_CTX_use_certificate_file(ctx, certificateFile_.c_str(), SSL_FILETYPE_PEM) == 1, "certificate");
  check(SSL_CTX_use_PrivateKey_file(ctx, keyFile_.c_str(), SSL_FILETYPE_PEM) == 1, "private key");

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(listener_ >= 0, "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, so servers can run side by side; the number is read
  // back below for url().
  addr.sin_port = 0;
  check(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  check(::listen(listener_, 16) == 0, "listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  check(::pipe2(wake_, O_CLOEXEC) == 0, "pipe");
  // Answers 404 until the test calls handle(). No lock is needed, as the thread does not run yet.
  handler_ = [](const TestRequest&) { return TestResponse{404, "", {}, false}; };
  // Started last, because serve() uses the context, the listener and the pipe at once.
  thread_ = std::thread([this] { serve(); });
}

HttpsTestServer::~HttpsTestServer() {
  (void)!::write(wake_[1], "x", 1);
  // Waits for an answer in progress; the descriptors and the context may go only after the thread
  // has stopped using them.
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

// Takes effect from the next request; one that is already being answered keeps its own copy of the
// handler.
void HttpsTestServer::handle(TestHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::string HttpsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<TestRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpsTestServer::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at before the listener, so a stop wins over a connection that is still waiting.
    if (fds[1].revents) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void HttpsTestServer::answer(int client) {
  // A silent client would otherwise block the only thread, and with it the join in the destructor.
  timeval timeout{5, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(context_)), SSL_free);
  SSL_set_fd(ssl.get(), client);
  if (SSL_accept(ssl.get()) != 1) {
    // Empties this thread's OpenSSL error queue, so that the failure is not taken for one of the
    // next connection.
    ERR_clear_error();
    return;  // the client refused the certificate, or went away
  }
  std::string head;
  char buffer[4096];
  // A read may bring just a part of the head. A client that stops before the blank line is neither
  // recorded nor answered.
  while (head.find("\r\n\r\n") == std::string::npos) {
    const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const TestRequest request = parse_request(head);
  TestHandler handler;
  {
    // The request is recorded before the handler runs, and the handler runs on a copy outside the
    // lock, so it may call requests() or handle() without a deadlock.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    handler = handler_;
  }
  const TestResponse response = handler(request);

  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  if (response.status != 204 && !response.omitLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += "Connection: close\r\n\r\n";
  // With breakBody, a body of 10 bytes is announced as 10 and cut after 5.
  out += response.breakBody ? response.body.substr(0, response.body.size() / 2) : response.body;
  SSL_write(ssl.get(), out.data(), static_cast<int>(out.size()));
  // Sends the TLS close notice. A broken body goes without it, so the client sees the connection
  // cut off and not an orderly end.
  if (!response.breakBody) SSL_shutdown(ssl.get());
}

}  // namespace kiv::updates::testing
