// A tiny HTTP server on 127.0.0.1 for the tests of the HTTP clients: it
// answers every request with the reply the test set (status, body, headers,
// an optional delay) and counts the requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A single thread accepts and serves one connection at a time, so a delayed reply also holds up
// the next client. The test thread talks to it only through the locked reply and the atomics.
class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string extra_headers;  // "Name: value\r\n" lines
    std::chrono::milliseconds delay{0};
  };

  HttpTestServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname() then reports, so servers
    // running side by side don't collide.
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because loop() uses fd_ as soon as it runs.
    thread_ = std::thread([this] { loop(); });
  }
  ~HttpTestServer() {
    // Stop, join, then close: closing first would leave loop() polling a descriptor that may
    // already be reused.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void set_reply(Reply r) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(r);
  }
  int requests() const { return requests_.load(); }

 private:
  void loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms limit bounds how long an idle server takes to notice stop_.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      serve(c);
      ::close(c);
    }
  }
  void serve(int c) {
    std::string request;
    char buf[1024];
    // The header may arrive in pieces, so it is gathered up to its blank line. A client that
    // stalls for a second or hangs up is neither counted nor answered.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    // Counted before the delay, so a test can tell that a request is in flight.
    ++requests_;
    Reply r;
    {
      std::lock_guard lock(mutex_);
      // Copied so that the lock is not held through the delay.
      r = reply_;
    }
    // Sleeps in short steps so that the destructor need not wait out a long delay.
    const auto until = std::chrono::steady_clock::now() + r.delay;
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n" +
                             "Content-Length: " + std::to_string(r.body.size()) + "\r\n" + r.extra_headers +
                             "Connection: close\r\n\r\n";
    // The client may have given up by now; MSG_NOSIGNAL then makes the send fail instead of
    // raising SIGPIPE.
    const std::string all = head + r.body;
    ::send(c, all.data(), all.size(), MSG_NOSIGNAL);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  Reply reply_;
  std::thread thread_;
};

}  // namespace testsupport
