// One HTTP GET of a small text reply with libcurl, for the outside services'
// desktop implementations. Blocking: call it on a worker thread. Timeouts are
// always set. Plain http is accepted only for loopback hosts (local test
// servers); everything else must be https.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace services {

struct HttpRequest {
  std::string url;
  std::chrono::milliseconds timeout{10000};          // whole transfer
  std::chrono::milliseconds connect_timeout{5000};
  size_t max_body_bytes = 1 << 20;                   // a longer reply is an error
  const std::atomic<bool>* abort = nullptr;          // set to give up early
};

struct HttpResponse {
  bool transport_ok = false;  // a reply arrived (any status)
  long status = 0;
  std::string body;
  std::string error;          // why no reply arrived, or why it was refused
  std::optional<long> retry_after_seconds;
};

HttpResponse HttpGet(const HttpRequest& request);

// Whether `url` may be fetched: https anywhere, http only on 127.0.0.1,
// localhost or [::1]. Sets `why` when not.
bool IsAllowedFetchUrl(const std::string& url, std::string* why = nullptr);

}  // namespace services
