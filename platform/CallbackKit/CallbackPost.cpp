#include "platform/CallbackKit/CallbackPost.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform {

namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

void PrepareHttps() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

HttpsReply HttpsPost(const std::string& url, const std::string& body, const HttpsPostOptions& options) {
  HttpsReply reply;
  CURL* easy = curl_easy_init();
  if (!easy) return reply;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  if (!options.protocols.empty()) curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, options.protocols.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMilliseconds);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode code = curl_easy_perform(easy);
  if (code == CURLE_OK) {
    reply.outcome = HttpsOutcome::Answered;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    reply.outcome = HttpsOutcome::TransferFailed;
    reply.body.clear();
    reply.errorSummary = curl_easy_strerror(code);
    reply.error = errorBuffer[0] ? errorBuffer : reply.errorSummary;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return reply;
}

std::string HmacSha256Hex(const std::string& key, const std::string& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &length);
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 15];
  }
  return text;
}

}  // namespace platform
