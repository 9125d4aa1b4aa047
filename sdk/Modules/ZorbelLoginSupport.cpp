#include "sdk/Modules/ZorbelLoginSupport.h"

#include <stdexcept>

#include "engine/Core/Log.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/AdvertiseIdManager.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelReply.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads {

engine::Task<std::optional<std::string>> ZorbelLoginSupport::GetAdsID() {
  auto* manager = AdvertiseIdManager::Instance();
  if (!manager) {
    engine::Log::Error("No AdvertiseIdManager in the loaded scenes; logging in without an advertising id");
    co_return std::nullopt;
  }
  try {
    co_return co_await manager->GetAdvertisingIdForAndroid();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Advertising id lookup failed; logging in without one: ") + e.what());
  }
  co_return std::nullopt;
}

void ZorbelLoginSupport::ApplyAccount(const nlohmann::ordered_json& data) {
  auto& user = *_userInfo;
  if (user) {
    user->LoadUser(data);
    // Progress made while the back-end was out of reach (an offline start, a
    // failed push, a kill before the push) goes out now that it answers.
    user->StartPush();
  } else {
    user = ZorbelUser::FromServer(data);
  }
}

engine::Task<ZorbelResultRequest> ZorbelLoginSupport::LoginUser() {
  ZorbelSupport::Initialise();
  auto adsId = co_await GetAdsID();
  auto gamePackageId = platform::DeviceInfo::ApplicationId();
  auto deviceId = platform::DeviceInfo::UniqueDeviceId();
  adMode = AdMode::Admob;

  nlohmann::ordered_json body;
  body["adsId"] = adsId ? nlohmann::ordered_json(*adsId) : nlohmann::ordered_json(nullptr);
  body["gamePackageId"] = gamePackageId;
  body["deviceId"] = deviceId;
  body["platform"] = 0;
  body["adMode"] = true;
  const auto sent = co_await ZorbelHttpSupport::SendRequest("/api/v1/user/login", "POST", body.dump(2),
                                                           ZorbelHttpSupport::RequestTimeout());
  // An accepted log-in must carry the account object and its token; one that
  // does not is a failed log-in, as a lost connection is.
  std::string token;
  auto reply = detail::ReadReply(sent, [&token](const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record) {
    if (!record.isSuccess) return;
    const auto& accessToken = detail::RequiredMember(detail::RequiredObject(envelope, "data"), "accessToken");
    if (!accessToken.is_string()) throw std::runtime_error("\"accessToken\" is not a string: " + accessToken.dump());
    token = accessToken.get<std::string>();
  });

  if (reply.Failed()) {
    if (!User()) _userInfo = ZorbelUser::FromLocalStore();
    isLoggeds_ = false;
    co_return reply.record;
  }
  if (!reply.Received()) co_return ZorbelResultRequest::CreateResultFail(std::nullopt);
  if (reply.record.isSuccess) {
    ZorbelHttpSupport::SetToken(std::move(token));
    ApplyAccount(reply.envelope.at("data"));
    isLoggeds_ = true;
    ZorbelSupport::Init();
  }
  co_return reply.record;
}

engine::Task<ZorbelResultRequest> ZorbelLoginSupport::LoginAsync() {
  auto record = co_await LoginUser();
  ZorbelSupport::Analytics.LogEvent("Login", record.isSuccess ? "Login Success" : "Login Fail", std::int32_t{1});
  co_return record;
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelLoginSupport::LoadUser() {
  const auto& token = ZorbelHttpSupport::Token();
  if (token.empty()) co_return ZorbelResultRequest::CreateResultFail("No Token");
  if (JwtUtility::IsTokenExpired(token)) {
    ZorbelHttpSupport::SetToken("");
    co_return ZorbelResultRequest::CreateResultFail("Token Expired");
  }
  const auto sent = co_await ZorbelHttpSupport::SendRequest("/api/v1/user/info", "GET", "",
                                                           ZorbelHttpSupport::RequestTimeout());
  auto reply = detail::ReadReply(sent, [](const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record) {
    if (record.isSuccess) (void)detail::RequiredObject(envelope, "data");
  });
  if (!reply.Received()) co_return reply.Record();
  if (reply.record.isSuccess) {
    ApplyAccount(reply.envelope.at("data"));
    isLoggeds_ = true;
  }
  co_return reply.record;
}

}  // namespace Zorbel::SDK::Ads
