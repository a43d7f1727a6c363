/*
 * Runs HTTP requests as blocking calls over curl's multi interface. send(), query_available() and
 * read() drive the transfer in the calling thread through pump(), while curl's callbacks fill the
 * header and body buffers. The first body bytes, or the end of the transfer, fix the header and
 * the status. Body bytes then gather in data_ until the reader takes them, and the transfer pauses
 * while too many wait. A session lists the multi handles of its live requests, so that close() can
 * wake them from another thread. A request has to be sent before its body can be read.
 */
#include "platform/comms/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Body bytes held before the transfer is paused until the reader catches up.
constexpr size_t kMaxBuffered = 1 << 20;
constexpr long kConnectTimeoutMs = 60000;
// A transfer that moves less than one byte a second for this long has timed out.
constexpr long kStallSeconds = 60;
// The longest pump() sleeps before it looks at the session and the transfer again.
constexpr int kPollMs = 100;

// curl's global set-up has to be finished before a handle is made; call_once makes threads that
// arrive together wait for the first one.
std::once_flag curl_once;
void init_curl() {
  std::call_once(curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Guards the CA file setting as well as the proxy.
std::mutex proxy_mutex;
std::string& proxy_setting() {
  static std::string proxy;
  return proxy;
}

std::string& ca_file_setting() {
  static std::string ca_file;
  return ca_file;
}

// Changes ASCII letters only, so header names compare the same under every locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// Answers a view into the caller's text, which must outlive it. Line ends are cut only from the
// back, where a header line carries its CR LF.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

CURL* easy_of(void* p) { return static_cast<CURL*>(p); }
CURLM* multi_of(void* p) { return static_cast<CURLM*>(p); }

}  // namespace

uint32_t http_error_from_curl(int curl_code) {
  struct Entry {
    CURLcode curl;
    uint32_t error;
  };
  // Several curl codes share one number: an unresolved proxy and an unresolved host both give
  // kNameNotResolved. A code that is not listed becomes kInternal.
  static constexpr Entry kTable[] = {
      {CURLE_UNSUPPORTED_PROTOCOL, http_error::kUnrecognizedScheme},
      {CURLE_URL_MALFORMAT, http_error::kInvalidUrl},
      {CURLE_COULDNT_RESOLVE_PROXY, http_error::kNameNotResolved},
      {CURLE_COULDNT_RESOLVE_HOST, http_error::kNameNotResolved},
      {CURLE_COULDNT_CONNECT, http_error::kCannotConnect},
      {CURLE_WEIRD_SERVER_REPLY, http_error::kInvalidServerResponse},
      {CURLE_PARTIAL_FILE, http_error::kConnectionAborted},
      {CURLE_OPERATION_TIMEDOUT, http_error::kTimeout},
      {CURLE_SSL_CONNECT_ERROR, http_error::kSecurityChannel},
      {CURLE_ABORTED_BY_CALLBACK, http_error::kCancelled},
      {CURLE_TOO_MANY_REDIRECTS, http_error::kRedirectFailed},
      {CURLE_GOT_NOTHING, http_error::kInvalidServerResponse},
      {CURLE_SEND_ERROR, http_error::kConnectionReset},
      {CURLE_RECV_ERROR, http_error::kConnectionAborted},
      {CURLE_SSL_CERTPROBLEM, http_error::kClientCertNeeded},
      {CURLE_SSL_CIPHER, http_error::kSecurityChannel},
      {CURLE_PEER_FAILED_VERIFICATION, http_error::kInvalidCa},
      {CURLE_BAD_CONTENT_ENCODING, http_error::kDecodingFailed},
      {CURLE_SSL_CACERT_BADFILE, http_error::kSecurityChannel},
      {CURLE_SSL_INVALIDCERTSTATUS, http_error::kInvalidCa},
      {CURLE_SSL_ISSUER_ERROR, http_error::kInvalidCa},
      {CURLE_HTTP2, http_error::kInvalidServerResponse},
      {CURLE_HTTP2_STREAM, http_error::kConnectionAborted},
  };
  if (curl_code == CURLE_OK) return 0;
  for (const Entry& e : kTable) {
    if (e.curl == curl_code) return e.error;
  }
  return http_error::kInternal;
}

// A request copies this setting in its constructor, so a change does not reach requests that
// already exist, even when they are sent again.
void set_http_proxy(std::string proxy) {
  std::lock_guard<std::mutex> lock(proxy_mutex);
  proxy_setting() = std::move(proxy);
}

void set_http_ca_file(std::string path) {
  std::lock_guard<std::mutex> lock(proxy_mutex);
  ca_file_setting() = std::move(path);
}

// ---- session

HttpSession::HttpSession(std::string user_agent) : user_agent_(std::move(user_agent)) { init_curl(); }

HttpSession::~HttpSession() = default;

void HttpSession::close() {
  // The flag is set before the wake-up, so a pump() that wakes finds the session closed.
  closed_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  for (void* multi : active_) curl_multi_wakeup(multi_of(multi));
}

void HttpSession::attach(void* multi) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_.push_back(multi);
}

void HttpSession::detach(void* multi) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_.erase(std::remove(active_.begin(), active_.end(), multi), active_.end());
}

// ---- request

HttpRequest::HttpRequest(HttpSession& session, std::string url, std::string method, std::string body)
    : session_(session), url_(std::move(url)), method_(std::move(method)), body_(std::move(body)) {
  init_curl();
  secure_ = starts_with_nocase(url_, "https");
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  // A request without its handles still exists; send() then answers kInternal.
  if (!easy_ || !multi_) return;
  session_.attach(multi_);

  CURL* e = easy_of(easy_);
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_USERAGENT, session_.user_agent().c_str());
  // Keeps curl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Another scheme in the URL fails in curl as an unsupported protocol and comes out as
  // kUnrecognizedScheme.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed, but a secure request never continues unencrypted.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure_ ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  {
    std::lock_guard<std::mutex> lock(proxy_mutex);
    // Set even when empty: an empty string tells curl to use no proxy, while an unset option would
    // let it read the environment.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy_setting().c_str());
    if (!ca_file_setting().empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca_file_setting().c_str());
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpRequest::on_header);
  // curl keeps this pointer, so the request must stay at its address; copying is deleted for that
  // reason too.
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  if (method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    // curl does not copy these bytes; body_ must stay unchanged as long as the handle may send it.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.data());
  }
}

HttpRequest::~HttpRequest() {
  // Leaves the session's list first, so that close() in another thread cannot wake a multi handle
  // that is already freed. The easy handle then has to leave the multi handle before either is
  // cleaned up.
  if (multi_) session_.detach(multi_);
  if (attached_) curl_multi_remove_handle(multi_of(multi_), easy_of(easy_));
  if (easy_) curl_easy_cleanup(easy_of(easy_));
  if (multi_) curl_multi_cleanup(multi_of(multi_));
}

void HttpRequest::set_credentials(const std::string& user, const std::string& password) {
  if (!easy_) return;
  curl_easy_setopt(easy_of(easy_), CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(easy_of(easy_), CURLOPT_PASSWORD, password.c_str());
  // Lets curl choose among the methods the server offers, which can take an extra round trip;
  // on_header() drops the header of that first answer.
  curl_easy_setopt(easy_of(easy_), CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
}

void HttpRequest::set_proxy_credentials(const std::string& user, const std::string& password) {
  if (!easy_) return;
  curl_easy_setopt(easy_of(easy_), CURLOPT_PROXYUSERNAME, user.c_str());
  curl_easy_setopt(easy_of(easy_), CURLOPT_PROXYPASSWORD, password.c_str());
  curl_easy_setopt(easy_of(easy_), CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
}

size_t HttpRequest::on_header(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  std::string_view line(data, n);
  // Each response (redirects, authentication rounds, interim answers) starts
  // with its status line; only the last one's header is kept.
  if (starts_with_nocase(line, "HTTP/")) r->block_.clear();
  r->block_.append(line);
  // A count other than n would make curl abort the transfer.
  return n;
}

size_t HttpRequest::on_body(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  // Body bytes prove that the header is complete, so the collected block becomes the final one
  // here and send() can return.
  if (!r->header_done_) {
    r->header_done_ = true;
    r->headers_ = r->block_;
    long code = 0;
    curl_easy_getinfo(easy_of(r->easy_), CURLINFO_RESPONSE_CODE, &code);
    r->status_ = static_cast<int>(code);
  }
  // The limit is tested before appending, so the buffer can pass it by one piece. curl keeps the
  // refused piece and delivers it again after the pause ends.
  if (r->data_.size() - r->data_pos_ >= kMaxBuffered) {
    r->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  r->data_.append(data, n);
  return n;
}

void HttpRequest::reset_transfer() {
  block_.clear();
  headers_.clear();
  header_done_ = false;
  done_ = false;
  result_ = CURLE_OK;
  paused_ = false;
  data_.clear();
  data_pos_ = 0;
  status_ = 0;
}

template <class Ready>
uint32_t HttpRequest::pump(Ready ready) {
  for (;;) {
    // Tested before the session's flag, so bytes already buffered can still be read after close().
    // A return of 0 may also mean that the transfer failed; callers look at finish_error() for
    // that.
    if (ready() || done_) return 0;
    if (session_.closed()) return http_error::kCancelled;
    int running = 0;
    if (curl_multi_perform(multi_of(multi_), &running) != CURLM_OK) return http_error::kInternal;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_of(multi_), &left)) {
      if (m->msg == CURLMSG_DONE) {
        done_ = true;
        result_ = m->data.result;
      }
    }
    if (ready() || done_) return 0;
    // Sleeps until the socket has work, close() wakes it or kPollMs has passed.
    curl_multi_poll(multi_of(multi_), nullptr, 0, kPollMs, nullptr);
  }
}

uint32_t HttpRequest::finish_error() const {
  // A server that closed without answering reads as an empty answer.
  if (result_ == CURLE_GOT_NOTHING) return 0;
  return http_error_from_curl(result_);
}

uint32_t HttpRequest::send() {
  if (!easy_ || !multi_) return http_error::kInternal;
  if (session_.closed()) return http_error::kCancelled;
  // A handle has to leave the multi handle before it can be added again, and adding it is what
  // starts a new transfer.
  if (attached_) {
    curl_multi_remove_handle(multi_of(multi_), easy_of(easy_));
    attached_ = false;
  }
  reset_transfer();
  if (curl_multi_add_handle(multi_of(multi_), easy_of(easy_)) != CURLM_OK) return http_error::kInternal;
  attached_ = true;
  uint32_t err = pump([this] { return header_done_; });
  if (err) return err;
  if (!header_done_) {
    // The transfer ended before any body byte: an empty body, or a failure.
    uint32_t failure = finish_error();
    if (failure) return failure;
    header_done_ = true;
    headers_ = block_;
    long code = 0;
    // After an empty answer from a closed connection the code stays 0, which status() reports as
    // no response.
    if (result_ == CURLE_OK) curl_easy_getinfo(easy_of(easy_), CURLINFO_RESPONSE_CODE, &code);
    status_ = static_cast<int>(code);
  }
  return 0;
}

std::string HttpRequest::header(std::string_view name) const {
  std::string_view all(headers_);
  while (!all.empty()) {
    size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // The lengths must agree as well, or asking for "Content" would match "Content-Type". The
    // first matching field wins.
    if (trim(line.substr(0, colon)).size() == name.size() && starts_with_nocase(line, name))
      return std::string(trim(line.substr(colon + 1)));
  }
  return {};
}

uint32_t HttpRequest::query_available(size_t& n) {
  n = 0;
  if (!attached_) return http_error::kInternal;
  // Resumes only below half the limit (512 KiB of 1 MiB), so the transfer does not stop and start
  // with each small read.
  if (paused_ && data_.size() - data_pos_ < kMaxBuffered / 2) {
    // Cleared before the call because curl may deliver the held piece from inside
    // curl_easy_pause(), and on_body() may then pause again.
    paused_ = false;
    curl_easy_pause(easy_of(easy_), CURLPAUSE_CONT);
  }
  uint32_t err = pump([this] { return data_.size() > data_pos_; });
  if (err) return err;
  n = data_.size() - data_pos_;
  // An error shows only once the buffer is empty, so the bytes that came before a broken
  // connection are still handed out.
  if (n == 0 && done_) return finish_error();
  return 0;
}

// Gives what is waiting, up to n, and does not try to fill the buffer. With n of 0 it still waits,
// and a count of 0 then does not mean the end.
uint32_t HttpRequest::read(void* buffer, size_t n, size_t& got) {
  got = 0;
  size_t waiting = 0;
  uint32_t err = query_available(waiting);
  if (err) return err;
  got = std::min(n, waiting);
  if (got) std::memcpy(buffer, data_.data() + data_pos_, got);
  data_pos_ += got;
  if (data_pos_ == data_.size()) {
    data_.clear();
    data_pos_ = 0;
  } else if (data_pos_ > (64u << 10) && data_pos_ > data_.size() / 2) {
    // Drops the consumed front only when it is over 64 KiB and more than half the buffer, so fewer
    // bytes move than were read: with 100000 of 150000 consumed, 50000 move.
    data_.erase(0, data_pos_);
    data_pos_ = 0;
  }
  return 0;
}

}  // namespace plat
