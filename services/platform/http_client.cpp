/*
 * Fetches one small reply with a blocking libcurl transfer. HttpGet first puts the address through
 * IsAllowedFetchUrl, then runs the transfer with three callbacks that share one Transfer record:
 * on_body collects the body, on_header picks out the retry delay and on_progress watches the
 * caller's abort flag. Failures come back as text in error with transport_ok still false.
 */
#include "services/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace services {

namespace {

// Lives on HttpGet's stack for one transfer; curl hands its address to the callbacks as their user
// pointer.
struct Transfer {
  std::string body;
  size_t limit = 0;
  bool too_long = false;
  const std::atomic<bool>* abort = nullptr;
  std::optional<long> retry_after;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body never grows past the limit; a reply of exactly limit
  // bytes still passes.
  if (t->body.size() + n > t->limit) {
    t->too_long = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::string_view kRetry = "retry-after:";
  if (lower.rfind(kRetry, 0) == 0) {
    try {
      // stol skips the blank after the colon, so "Retry-After: 120" gives 120. What it throws must
      // be caught here, because an exception must not pass through curl's C code.
      t->retry_after = std::stol(line.substr(kRetry.size()));
    } catch (...) {
      // A date instead of seconds: the caller's default applies.
    }
  }
  // Any other count would make curl fail the transfer, so a header that is of no use is still
  // reported as taken.
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which HttpGet reports as
  // "cancelled".
  return t->abort && t->abort->load() ? 1 : 0;
}

std::string lower_copy(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

bool IsAllowedFetchUrl(const std::string& url, std::string* why) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    if (why) *why = "not a valid address";
    return false;
  }
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(u.get(), CURLUPART_HOST, &host, 0);
  const std::string s = scheme ? lower_copy(scheme) : "";
  const std::string h = host ? lower_copy(host) : "";
  curl_free(scheme);
  curl_free(host);
  if (s == "https") return true;
  // curl gives an IPv6 host with its brackets, hence "[::1]".
  if (s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]")) return true;
  if (why) *why = s == "http" ? "plain http is only allowed for a loopback host" : "only https addresses are fetched";
  return false;
}

HttpResponse HttpGet(const HttpRequest& request) {
  HttpResponse out;
  std::string why;
  if (!IsAllowedFetchUrl(request.url, &why)) {
    out.error = why;
    return out;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    out.error = "the HTTP client could not be started";
    return out;
  }
  Transfer t;
  t.limit = request.max_body_bytes;
  t.abort = request.abort;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");  // the scheme rule above narrows http further
  // A redirect is not followed but comes back as its 3xx status, so its target is not fetched
  // without passing IsAllowedFetchUrl.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for timeouts, which would not suit a worker thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Progress calls are off by default; without this line on_progress would not run and abort would
  // have no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "inkride-remote-config/1");
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // Asked first, because curl itself reports only a general write error here.
    if (t.too_long) {
      out.error = "the reply is longer than " + std::to_string(request.max_body_bytes) + " bytes";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
      out.error = "cancelled";
    } else {
      out.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    }
    return out;
  }
  out.transport_ok = true;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
  out.body = std::move(t.body);
  out.retry_after_seconds = t.retry_after;
  return out;
}

}  // namespace services
