#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Audio/AudioSystem.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/LoadingUI.h"
#include "sdk/Ads/ZorbelAdsNull.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"
#include "tests/game/support/Shell.h"

namespace game::testing {

// What the start-up did, in order, with the game time of each entry.
struct Journal {
  struct Entry {
    std::string what;
    double time;
  };
  std::vector<Entry> entries;

  void Add(std::string what) { entries.push_back({std::move(what), engine::Time::TimeSinceStart()}); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.what);
    return names;
  }
  std::size_t Count(const std::string& what) const {
    std::size_t n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
  // Game time of the first entry named so; -1 without one.
  double TimeOf(const std::string& what) const {
    for (auto& e : entries) {
      if (e.what == what) return e.time;
    }
    return -1.0;
  }
};

// The ad object as the game sees it through the façade, writing down the calls.
class RecordingAds : public ZorbelAdsNull {
 public:
  explicit RecordingAds(Journal& journal) : journal_(journal) {}
  void Init() override { journal_.Add("ads init"); }
  void ShowBanner(BannerPosition position, std::string placement) override {
    journal_.Add(position == BannerPosition::BOTTOM && placement == "Banner" ? "banner" : "banner elsewhere");
  }
  void HideBanner() override { journal_.Add("hide banner"); }
  void ShowOpenAppAD() override { journal_.Add("app open"); }

 private:
  Journal& journal_;
};

// The whole game on a fresh device, launched into the home scene as the
// program launches it, with the ad object replaced by a recorder and the
// offline server answering (its replies may be changed by `editReply`).
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Log::Clear();
    device_ = std::make_unique<FreshDevice>();
    driver_ = std::make_unique<engine::HeadlessDriver>();
    AnswerOnTheDevice();
    driver_->GetEngine().AddSystem<engine::AudioSystem>();
    Zorbel::SDK::Ads::InstallSdk(driver_->GetEngine());
    InstallGame(driver_->GetEngine());
    logLines_ = engine::Log::Subscribe([this](const engine::LogLine& line) {
      if (line.text.rfind("Game DAta ________ ", 0) == 0) journal_.Add("game data log");
    });
  }
  void TearDown() override {
    logLines_.Reset();
    driver_.reset();
    device_.reset();
  }

  // The offline server answers, writing "login" into the journal for each log-in.
  void AnswerOnTheDevice() {
    FreshDevice::UseOfflineServer();
    Zorbel::SDK::Ads::ZorbelHttpSupport::SetFakeServerHook(
        [this](const std::string& path, const std::string& body) -> std::optional<std::string> {
          if (path == "/api/v1/user/login") journal_.Add("login");
          auto reply = Zorbel::SDK::Ads::FakeServer::Instance.GetFakeUrl(path, body);
          if (!reply || !editReply_) return reply;
          auto json = nlohmann::json::parse(*reply);
          editReply_(path, json);
          return json.dump();
        });
  }

  // Loads the first scene as the program does; the recorder replaces the ad adapter.
  void Launch() {
    Zorbel::SDK::Ads::ZorbelSupport::RegisterLoadHooks();
    engine::SceneManager::LoadSceneNow(SceneNames::HomeScene);
    Zorbel::SDK::Ads::ZorbelSupport::SetAds(&ads_);
    Watch();
  }

  GeneralFunction& Shell() { return *GeneralFunction::intance; }
  LoadingUI& Loading() { return *Shell().loadingUI; }
  float Bar() { return Loading().loadingSlideImage->FillAmount(); }
  float LoadingAlpha() { return Loading().canvasGroup->Alpha(); }

  // Frames that also write the loading screen's milestones into the journal.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      driver_->Step();
      Watch();
    }
  }
  void RunFor(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }
  bool RunStartUp() {
    return RunUntil([this] { return Shell().StartUpFinished(); }, 30.0);
  }

  // Taps the middle of a UI element, as a player would.
  void TapElement(const std::string& name) {
    auto* e = engine::World::Get().Find(name, engine::FindMode::IncludeInactive);
    ASSERT_NE(e, nullptr) << name;
    auto corners = e->GetComponent<engine::RectTransform>()->WorldCorners();
    driver_->Tap(engine::CanvasSpaceToScreen((corners[0] + corners[2]) * 0.5f));
    Step(2);
  }

  engine::NullAudioBackend& Audio() { return *engine::AudioSystem::Current()->NullBackend(); }
  std::size_t Plays(const std::string& clip) {
    std::size_t n = 0;
    for (auto& play : Audio().Plays()) n += play.clip == clip;
    return n;
  }

  Journal journal_;
  RecordingAds ads_{journal_};
  std::function<void(const std::string& path, nlohmann::json& reply)> editReply_;
  std::unique_ptr<FreshDevice> device_;
  std::unique_ptr<engine::HeadlessDriver> driver_;

 private:
  void Watch() {
    auto* shell = GeneralFunction::intance.Get();
    auto* loading = shell ? shell->loadingUI.Get() : nullptr;
    if (!loading) return;
    const float alpha = loading->canvasGroup->Alpha();
    if (alpha == 1.f && !shown_) {
      shown_ = true;
      journal_.Add(loading->loadingSlideImage->FillAmount() == 0.f ? "loading shown" : "loading shown, bar not empty");
    }
    for (float mark : {0.3f, 0.5f, 1.f}) {
      const std::string name = "bar " + std::to_string(mark).substr(0, 3);
      if (std::abs(loading->loadingSlideImage->FillAmount() - mark) < 1e-4f && !journal_.Count(name)) journal_.Add(name);
    }
    if (shown_ && alpha == 0.f && !journal_.Count("loading closed")) journal_.Add("loading closed");
  }
  bool shown_ = false;
  engine::Subscription logLines_;
};

// The same, launched and past its start-up.
class StartedShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Launch();
    ASSERT_TRUE(RunStartUp());
    Step(2);
  }
};

}  // namespace game::testing
