#pragma once
// A loopback HTTPS server for the tests: a certificate for 127.0.0.1 made
// when the server starts (its PEM file is what the client is told to
// trust), one connection at a time, each answered by the test's handler and
// then closed. Requests are recorded.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiv::updates::testing {

struct TestRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

struct TestResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Announces the whole body but closes the connection after half of it.
  bool breakBody = false;
  // Sends no Content-Length: the body ends when the connection closes.
  bool omitLength = false;
};

using TestHandler = std::function<TestResponse(const TestRequest&)>;

class HttpsTestServer {
 public:
  explicit HttpsTestServer(const std::filesystem::path& directory);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  void handle(TestHandler handler);
  std::string url(const std::string& path) const;
  const std::filesystem::path& certificate_file() const { return certificateFile_; }
  std::vector<TestRequest> requests() const;

 private:
  void serve();
  void answer(int client);

  std::filesystem::path certificateFile_;
  std::filesystem::path keyFile_;
  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  TestHandler handler_;
  std::vector<TestRequest> requests_;
  std::thread thread_;
};

}  // namespace kiv::updates::testing
