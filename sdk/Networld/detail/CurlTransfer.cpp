/*
 * Runs HTTP transfers without blocking the frame loop. Perform sets up an easy handle, gives it to
 * the engine's CurlPump together with a shared TransferState, and suspends. The pump's PreUpdate
 * moves the bytes, stores libcurl's result code and raises the done flag; Perform then resumes and
 * Classify turns the code into an outcome. InstallHttpPump has to run first, because Perform fails
 * at once when the engine has no pump.
 */
#include "sdk/Networld/detail/CurlTransfer.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/App/Engine.h"
#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Tasks/Scheduler.h"

namespace Zorbel::SDK::Ads::detail {

namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// How long one frame may wait for socket activity while transfers are in flight:
// enough to keep a headless loop from spinning, too little to hold up a frame.
constexpr int PollMilliseconds = 1;

// The callbacks and the error buffer reach this through raw pointers given to libcurl, so it lives
// on the heap and must not move while the transfer runs.
struct TransferState {
  std::string body;
  std::string statusLine;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURLcode code = CURLE_OK;
  bool done = false;
};

// The function-local static runs the global set-up on the first call and makes later calls do
// nothing.
void InitCurlOnce() {
  static const bool initialised = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialised;
}

// Drives every transfer of the process from the frame loop, before the updates.
class CurlPump final : public engine::FrameSystem {
 public:
  CurlPump() : multi_(curl_multi_init()) { current = this; }
  // Transfers still in flight are marked done with an abort code, so a coroutine that looks at its
  // state afterwards gets a connection error instead of waiting for ever.
  ~CurlPump() override {
    for (auto& [easy, state] : active_) {
      curl_multi_remove_handle(multi_.get(), easy);
      state->code = CURLE_ABORTED_BY_CALLBACK;
      state->done = true;
    }
    // A newer pump may hold the slot by now; its entry must stay.
    if (current == this) current = nullptr;
  }

  static CurlPump* Current() { return current; }

  void Add(CURL* easy, std::shared_ptr<TransferState> state) {
    active_.emplace(easy, std::move(state));
    curl_multi_add_handle(multi_.get(), easy);
  }
  // Does nothing for a handle that PreUpdate has already taken off, so a finished transfer and a
  // cancelled one can both come through here.
  void Remove(CURL* easy) {
    if (active_.erase(easy) > 0) curl_multi_remove_handle(multi_.get(), easy);
  }
  std::size_t Count() const { return active_.size(); }

  void PreUpdate() override {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    // The first pass advances the transfers, the poll waits briefly for a socket, and the second
    // pass picks up what arrived, so a quick reply can finish within the same frame.
    if (running > 0) {
      curl_multi_poll(multi_.get(), nullptr, 0, PollMilliseconds, nullptr);
      curl_multi_perform(multi_.get(), &running);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it = active_.find(message->easy_handle);
      if (it == active_.end()) continue;
      // The result is copied out before the handle is removed, because removal invalidates the
      // message. The map entry goes last, since its key is still needed for the removal.
      it->second->code = message->data.result;
      it->second->done = true;
      curl_multi_remove_handle(multi_.get(), it->first);
      active_.erase(it);
    }
  }

 private:
  static inline engine::PerEngine<CurlPump*> current{nullptr};
  MultiPtr multi_;
  std::unordered_map<CURL*, std::shared_ptr<TransferState>> active_;
};

// Takes the easy handle off the multi handle however the transfer ends.
struct Registration {
  // Perform declares this after the easy handle, so it is destroyed first: a handle has to leave
  // the multi handle before it is cleaned up. The pump is looked up again because it may have gone
  // during the wait.
  CURL* easy;
  ~Registration() {
    if (auto* pump = CurlPump::Current()) pump->Remove(easy);
  }
};

// Called once per received chunk, which has no terminating zero. Returning anything but the full
// byte count would make libcurl end the transfer with a write error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<TransferState*>(user)->body.append(data, size * count);
  return size * count;
}

// Keeps the last status line, so that after redirects it names the final reply.
std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
  std::string_view line(data, size * count);
  // "HTTP/1.1 404 Not Found" is kept without its line end, since it can become the error text.
  // Other header lines pass through unstored.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    static_cast<TransferState*>(user)->statusLine = line;
  }
  return size * count;
}

// A refused option (a value libcurl will not take, such as an address beyond its
// length limit) fails the set-up; the request routine completes its caller with it.
template <class T>
void Set(CURL* easy, CURLoption option, T value, const char* name) {
  // curl_easy_setopt is variadic and converts nothing, so T must be the exact type the option
  // expects; hence the 1L literals and the casts at the calls.
  if (CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK) {
    throw std::runtime_error(std::string("libcurl refused ") + name + ": " + curl_easy_strerror(code));
  }
}

// Moves the body out of the state, so it can be called once per transfer.
TransferOutcome Classify(CURL* easy, TransferState& state) {
  TransferOutcome outcome;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
  outcome.body = std::move(state.body);
  switch (state.code) {
    case CURLE_OK:
      // libcurl reports a 404 or 500 as CURLE_OK here, so the status decides. A 404 becomes a
      // ProtocolError that keeps its body; a 302 that was not followed counts as Success.
      if (outcome.status >= 400) {
        outcome.result = TransferResult::ProtocolError;
        outcome.error = state.statusLine.empty() ? "HTTP " + std::to_string(outcome.status) : state.statusLine;
      } else {
        outcome.result = TransferResult::Success;
      }
      break;
    case CURLE_OPERATION_TIMEDOUT:
      outcome.result = TransferResult::ConnectionError;
      outcome.error = "Request timeout";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      outcome.result = TransferResult::ConnectionError;
      outcome.error = "Redirect limit exceeded";
      break;
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
      outcome.result = TransferResult::DataProcessingError;
      break;
    default:
      outcome.result = TransferResult::ConnectionError;
      // The buffer starts zeroed, so a zero first byte means libcurl left no detail and its
      // general text for the code is used.
      outcome.error = state.errorBuffer[0] ? state.errorBuffer : curl_easy_strerror(state.code);
      break;
  }
  return outcome;
}

}  // namespace

void InstallHttpPump(engine::Engine& engine) {
  // Has to come before the pump is made, whose constructor already calls into libcurl.
  InitCurlOnce();
  if (!engine.GetSystem<CurlPump>()) engine.AddSystem<CurlPump>();
}

engine::Task<TransferOutcome> Perform(TransferDef def) {
  auto* pump = CurlPump::Current();
  if (!pump) {
    // Nothing would ever drive the transfer: fail it now rather than hang.
    engine::ReportProgrammerError("HTTP request to " + def.url + " sent with no HTTP pump installed (InstallSdk)");
    TransferOutcome failed;
    failed.result = TransferResult::ConnectionError;
    failed.error = "no HTTP pump installed";
    co_return failed;
  }
  EasyPtr easy(curl_easy_init());
  if (!easy) throw std::runtime_error("libcurl could not create a transfer");
  auto state = std::make_shared<TransferState>();
  CURL* e = easy.get();

  SlistPtr headers;
  for (auto& header : def.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), header.c_str());
    // On failure the old list is untouched and still owned, so the throw frees it. On success the
    // new pointer leads the same list, so ownership is released before the reset, which would
    // otherwise free it.
    if (!grown) throw std::runtime_error("libcurl could not build the request headers");
    (void)headers.release();
    headers.reset(grown);
  }
  Set(e, CURLOPT_URL, def.url.c_str(), "CURLOPT_URL");
  Set(e, CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
  Set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
  Set(e, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
  Set(e, CURLOPT_ACCEPT_ENCODING, "", "CURLOPT_ACCEPT_ENCODING");
  Set(e, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
  Set(e, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
  if (!def.caFile.empty()) Set(e, CURLOPT_CAINFO, def.caFile.c_str(), "CURLOPT_CAINFO");
  if (def.hasBody) {
    // With the size given, libcurl does not look for a terminating zero, so a body containing zero
    // bytes is sent whole.
    Set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(def.body.size()), "CURLOPT_POSTFIELDSIZE_LARGE");
    // libcurl keeps this pointer without copying; the body stays valid because def lives in the
    // coroutine frame.
    Set(e, CURLOPT_POSTFIELDS, def.body.c_str(), "CURLOPT_POSTFIELDS");
    // POSTFIELDS makes the request a POST; this puts the caller's verb, such as PUT, in its place.
    Set(e, CURLOPT_CUSTOMREQUEST, def.method.c_str(), "CURLOPT_CUSTOMREQUEST");
  } else if (def.method == "HEAD") {
    // Reached only when the caller cleared hasBody, which defaults to true. A HEAD sent as a
    // custom verb would leave libcurl waiting for a body that does not come.
    Set(e, CURLOPT_NOBODY, 1L, "CURLOPT_NOBODY");
  } else {
    Set(e, CURLOPT_CUSTOMREQUEST, def.method.c_str(), "CURLOPT_CUSTOMREQUEST");
  }
  if (headers) Set(e, CURLOPT_HTTPHEADER, headers.get(), "CURLOPT_HTTPHEADER");
  if (def.timeoutSeconds > 0.0) {
    // 1.5 seconds become 1500. A value under a millisecond is cut to 0, which libcurl takes as no
    // limit.
    Set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(def.timeoutSeconds * 1000.0), "CURLOPT_TIMEOUT_MS");
  }
  if (def.redirectLimit > 0) {
    Set(e, CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    Set(e, CURLOPT_MAXREDIRS, static_cast<long>(def.redirectLimit), "CURLOPT_MAXREDIRS");
  }
  Set(e, CURLOPT_WRITEFUNCTION, &WriteBody, "CURLOPT_WRITEFUNCTION");
  Set(e, CURLOPT_WRITEDATA, state.get(), "CURLOPT_WRITEDATA");
  Set(e, CURLOPT_HEADERFUNCTION, &WriteHeader, "CURLOPT_HEADERFUNCTION");
  Set(e, CURLOPT_HEADERDATA, state.get(), "CURLOPT_HEADERDATA");
  Set(e, CURLOPT_ERRORBUFFER, state->errorBuffer, "CURLOPT_ERRORBUFFER");

  pump->Add(e, state);
  // From here on, leaving the coroutine in whatever way, cancellation included, takes the handle
  // off the pump.
  Registration registration{e};
  // A named awaiter: g++ 12 destroys a capturing lambda temporary inside co_await twice.
  auto finished = engine::WaitUntil([state] { return state->done; });
  co_await finished;
  co_return Classify(e, *state);
}

// A finished transfer stops counting in PreUpdate, before its coroutine has resumed.
std::size_t ActiveTransferCount() {
  auto* pump = CurlPump::Current();
  return pump ? pump->Count() : 0;
}

}  // namespace Zorbel::SDK::Ads::detail
