#pragma once
#include <string>

// The shape of a self-contained ad component; nothing in the SDK makes one.
class AdsComponentBase {
 public:
  virtual ~AdsComponentBase() = default;
  virtual void Initialize(std::string adUnitId) {
    this->adUnitId = std::move(adUnitId);
    isInitialized = true;
  }
  virtual void LoadAd() = 0;
  virtual void ShowAd(std::string placement) = 0;
  virtual void DestroyAd() = 0;

 protected:
  std::string adUnitId;
  bool isInitialized = false;
};

// A banner as such a component: not implemented; every operation throws.
class BannerAdComponent : public AdsComponentBase {
 public:
  void LoadAd() override;
  void ShowAd(std::string placement) override;
  void DestroyAd() override;
};
