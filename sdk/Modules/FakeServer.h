#pragma once
#include <optional>
#include <string>

namespace Zorbel::SDK::Ads {

// Answers the back-end's requests on the device when the settings asset has
// isFakeServer set. Keeps a simulated account in the local store under keys
// that begin with "__" and answers in the back-end's reply envelope. It looks
// at the path alone: method, token and headers do not matter. SDK-internal.
class FakeServer {
 public:
  static FakeServer Instance;

  // The reply text for a request path and body; absent for a path it does not
  // know. Throws when a handler that reads the body gets no JSON object.
  std::optional<std::string> GetFakeUrl(const std::string& url, const std::string& json) const;

  // The fixed access token of the offline log-in: three Base64url parts of
  // 110, 110 and 43 characters whose "exp" lies far in the future.
  static const std::string& AccessToken();
};

}  // namespace Zorbel::SDK::Ads
