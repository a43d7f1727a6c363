// HTTP and HTTPS requests on libcurl, read the way the system's code reads
// them: send a request, look at the status and the header, then pull the
// body piece by piece. Server certificates are always verified. Failures are
// the error numbers below (mapped from curl's codes in one table).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Error numbers of HTTP requests.
namespace http_error {
constexpr uint32_t kTimeout = 12002;
constexpr uint32_t kInternal = 12004;
constexpr uint32_t kInvalidUrl = 12005;
constexpr uint32_t kUnrecognizedScheme = 12006;
constexpr uint32_t kNameNotResolved = 12007;
constexpr uint32_t kCancelled = 12017;
constexpr uint32_t kCannotConnect = 12029;
constexpr uint32_t kConnectionAborted = 12030;
constexpr uint32_t kConnectionReset = 12031;
constexpr uint32_t kCertDateInvalid = 12037;
constexpr uint32_t kCertNameInvalid = 12038;
constexpr uint32_t kClientCertNeeded = 12044;
constexpr uint32_t kInvalidCa = 12045;
constexpr uint32_t kInvalidServerResponse = 12152;
constexpr uint32_t kRedirectFailed = 12156;
constexpr uint32_t kSecurityChannel = 12157;
constexpr uint32_t kDecodingFailed = 12175;
}  // namespace http_error

// The error number of a curl result code (0 for success).
uint32_t http_error_from_curl(int curl_code);

// The proxy every request goes through; empty (the default) connects
// directly, ignoring any proxy of the environment.
void set_http_proxy(std::string proxy);

// The certificates that servers are verified against: a PEM file, or the
// system's store when empty (the default).
void set_http_ca_file(std::string path);

// A session: the user agent of its requests and a way to abort them.
class HttpSession {
 public:
  explicit HttpSession(std::string user_agent);
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;
  ~HttpSession();

  const std::string& user_agent() const { return user_agent_; }
  // Closes the session from any thread: requests blocked in it end with
  // http_error::kCancelled, and later ones fail the same way.
  void close();
  bool closed() const { return closed_.load(); }

 private:
  friend class HttpRequest;
  void attach(void* multi);
  void detach(void* multi);

  std::string user_agent_;
  std::atomic<bool> closed_{false};
  std::mutex mutex_;
  std::vector<void*> active_;
};

class HttpRequest {
 public:
  // `method` "GET" or "POST"; `body` is sent with a POST.
  HttpRequest(HttpSession& session, std::string url, std::string method = "GET", std::string body = {});
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest();

  // Credentials for the server and for the proxy, used by the next send().
  void set_credentials(const std::string& user, const std::string& password);
  void set_proxy_credentials(const std::string& user, const std::string& password);

  // Sends the request (again, when it was sent before) and waits until the
  // response's header has arrived: 0 or an error number. A server that
  // closes without answering gives 0 with status 0 and an empty body.
  uint32_t send();
  // The status code of the response (0 when there was none).
  int status() const { return status_; }
  // The header lines of the final response, each ended by CR LF.
  const std::string& raw_headers() const { return headers_; }
  // The value of a header field (name without case), trimmed; empty when absent.
  std::string header(std::string_view name) const;

  // Waits until body bytes are waiting or the body has ended: 0 with the
  // number waiting (0 at the end), or an error number.
  uint32_t query_available(size_t& n);
  // Reads up to n body bytes: 0 with the count (0 at the end), or an error number.
  uint32_t read(void* buffer, size_t n, size_t& got);

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);
  // Drives the transfer until `ready()` holds or it ends; an error number.
  template <class Ready>
  uint32_t pump(Ready ready);
  void reset_transfer();
  uint32_t finish_error() const;

  HttpSession& session_;
  std::string url_;
  std::string method_;
  std::string body_;
  void* easy_ = nullptr;
  void* multi_ = nullptr;
  bool attached_ = false;
  bool secure_ = false;

  std::string block_;    // header lines of the response being received
  std::string headers_;  // the final response's header lines
  bool header_done_ = false;
  bool done_ = false;
  int result_ = 0;  // curl's result once done
  bool paused_ = false;
  std::string data_;
  size_t data_pos_ = 0;
  int status_ = 0;
};

}  // namespace plat
