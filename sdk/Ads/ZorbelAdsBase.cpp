#include "sdk/Ads/ZorbelAdsBase.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Tasks/Scheduler.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/ZorbelConstants.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelReply.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace {

using Zorbel::SDK::Ads::RewardAdsPosition;
using Zorbel::SDK::Ads::ZorbelHttpSupport;
using Zorbel::SDK::Ads::ZorbelSupport;
using Result = IZorbelAds::Result;

// Real seconds before each of the five reward checks.
constexpr double PollWaits[] = {2.0, 5.0, 5.0, 5.0, 5.0};
constexpr double FocusReloadSpacing = 5.0;

// One rewarded request: its outcome, decided by the first callback of its pair.
struct RewardRequest {
  engine::CompletionSource<Result> outcome;
  RewardAdsPosition position = RewardAdsPosition::Normal;
  bool decided = false;
};

enum class PollKind { RewardedVideo, RewardedInterstitial };

// The announcement goes out before anyone knows whether an ad is loaded; it
// counts when a reply envelope came back, whatever the back-end answers inside it.
engine::Task<bool> Announce(nlohmann::ordered_json body) {
  auto reply = co_await ZorbelHttpSupport::SendRequest(std::string(Zorbel::SDK::Ads::ZorbelConstants::Http::typeAds), "PUT",
                                                      body.dump(2), ZorbelHttpSupport::RequestTimeout());
  co_return Zorbel::SDK::Ads::detail::ReadReply(reply).Received();
}

// Merges the confirmation's cooldowns in the reply's own key order.
void MergeCooldowns(const nlohmann::ordered_json& reply) {
  auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) {
    engine::Log::Error("Data field is missing in response.");
    return;
  }
  auto countdown = data->find("adsCountdown");
  if (countdown == data->end() || !countdown->is_object()) {
    engine::Log::Error("adsCountdown data is missing.");
    return;
  }
  if (auto* user = ZorbelSupport::GetUser()) user->adCooldownHelper.AssignData(*countdown);
}

// Asks the back-end, after each wait, whether it has granted the reward.
engine::Task<> PollReward(std::shared_ptr<RewardRequest> request, PollKind kind) {
  auto record = Result::CreateResultFail();
  try {
    for (double wait : PollWaits) {
      co_await engine::Delay(wait, engine::Clock::Real);
      auto sent = co_await ZorbelHttpSupport::SendRequest(std::string(Zorbel::SDK::Ads::ZorbelConstants::Http::Reward), "GET", "",
                                                         ZorbelHttpSupport::RequestTimeout());
      // An unreadable answer is a failed check, as a lost connection is: the next wait asks again.
      auto reply = Zorbel::SDK::Ads::detail::ReadReply(sent);
      if (reply.Received() && reply.record.isSuccess) {
        record.isSuccess = true;
        if (kind == PollKind::RewardedVideo) MergeCooldowns(reply.envelope);
        break;
      }
      engine::Log::Info("không có phần thưởng, đang thử lại");
    }
    if (record.isSuccess && (kind == PollKind::RewardedInterstitial || request->position == RewardAdsPosition::Shop)) {
      auto* user = ZorbelSupport::GetUser();
      if (!user) throw std::runtime_error("no account whose money could be read again");
      (void)co_await user->GetMoneyAsync();
    }
  } catch (const engine::TaskCancelled&) {
    request->outcome.SetResult(record);
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  request->outcome.SetResult(record);
}

// Flow B of either rewarded kind: announce, arm the kind's callback pair, call
// its show hook; the first callback of the pair decides the outcome.
engine::Task<Result> RunRewarded(ZorbelAdsBase& ads, nlohmann::ordered_json announcement, RewardAdsPosition position,
                                 ZorbelAdsBase::Callback& onSuccess, ZorbelAdsBase::Callback& onFailed, PollKind kind,
                                 const char* label, std::function<void()> show) {
  if (!co_await Announce(std::move(announcement))) co_return Result::CreateResultFail();

  auto request = std::make_shared<RewardRequest>();
  request->position = position;
  onSuccess = [owner = &ads, request, kind] {
    if (std::exchange(request->decided, true)) return;
    owner->StartRoutine([request, kind] { return PollReward(request, kind); });
  };
  onFailed = [request] {
    if (std::exchange(request->decided, true)) return;
    request->outcome.SetResult(Result::CreateResultFail());
  };
  try {
    show();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(label) + " show failed: " + e.what());
    if (!std::exchange(request->decided, true)) request->outcome.SetResult(Result::CreateResultFail());
  }
  co_return co_await request->outcome.AsTask();
}

}  // namespace

void ZorbelAdsBase::InvokeOnce(Callback& invoked, Callback& other) {
  auto call = std::move(invoked);
  invoked = nullptr;
  other = nullptr;
  if (call) call();
}

engine::Task<bool> ZorbelAdsBase::ShowInterstitialAdAsync(std::string placement) {
  co_return co_await ShowInterstitialAdAync(std::move(placement));
}

engine::Task<Result> ZorbelAdsBase::ShowVideoRewardAsync(Position position, std::string rewardAdCDType,
                                                         std::string placement) {
  co_return co_await ShowRewardAdsAsync(position, std::move(rewardAdCDType), std::move(placement));
}

engine::Task<bool> ZorbelAdsBase::ShowInterstitialAdAync(std::string placement) {
  engine::CompletionSource<bool> outcome;
  InterstitialOnAdSuccess = [outcome]() mutable { outcome.SetResult(true); };
  InterstitialOnAdFailed = [outcome]() mutable { outcome.SetResult(false); };
  try {
    ShowInterstitialAd(std::move(placement));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Interstitial show failed: ") + e.what());
    outcome.SetResult(false);
  }
  co_return co_await outcome.AsTask();
}

engine::Task<Result> ZorbelAdsBase::ShowRewardAdsAsync(Position position, std::string rewardAdCDType,
                                                       std::string placement) {
  nlohmann::ordered_json announcement;
  announcement["typeAds"] = static_cast<int>(position);
  announcement["typeAdsCountdown"] = rewardAdCDType + "_" + platform::DeviceInfo::ApplicationId();
  return RunRewarded(*this, std::move(announcement), position, RewardedOnAdSuccess, RewardedOnAdFailed,
                     PollKind::RewardedVideo, "Rewarded",
                     [this, placement = std::move(placement)]() mutable { ShowRewardAds(std::move(placement)); });
}

engine::Task<Result> ZorbelAdsBase::ShowRewardIntersitialAsync() {
  nlohmann::ordered_json announcement;
  announcement["typeAds"] = static_cast<int>(RewardAdsPosition::Intersitial);
  return RunRewarded(*this, std::move(announcement), RewardAdsPosition::Intersitial, RewardedIntersitialOnAdSuccess,
                     RewardedIntersitialOnAdFailed, PollKind::RewardedInterstitial, "Rewarded interstitial",
                     [this] { ShowRewardIntersitialAds(); });
}

void ZorbelAdsBase::OnApplicationFocus(bool focused) {
  if (!focused) return;
  const auto now = static_cast<float>(engine::Time::TimeSinceStart());
  if (now - lastLoadTime <= FocusReloadSpacing) return;
  lastLoadTime = now;
  // Not awaited: the reload refreshes the account and its cooldowns itself.
  Zorbel::SDK::Ads::ZorbelLoginSupport::LoadUser().Forget();
}

void ZorbelAdsBase::OnDestroy() {
  // An ad object that goes leaves the façade to the null object.
  if (&ZorbelSupport::Ads() == static_cast<IZorbelAds*>(this)) ZorbelSupport::SetAds(nullptr);
  // Requests still pending end failed rather than leave their callers waiting.
  InvokeOnce(InterstitialOnAdFailed, InterstitialOnAdSuccess);
  InvokeOnce(RewardedOnAdFailed, RewardedOnAdSuccess);
  InvokeOnce(RewardedIntersitialOnAdFailed, RewardedIntersitialOnAdSuccess);
}
