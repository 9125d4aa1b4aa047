/*
 * Makes the three banner operations throw std::logic_error through one shared helper, which puts
 * the called method's name into the message.
 */
#include "sdk/GoogleAdMob/AdsComponentBase.h"

#include <stdexcept>

namespace {
[[noreturn]] void NotImplemented(const char* what) {
  throw std::logic_error(std::string("BannerAdComponent::") + what + " is not implemented");
}
}  // namespace

void BannerAdComponent::LoadAd() { NotImplemented("LoadAd"); }
void BannerAdComponent::ShowAd(std::string) { NotImplemented("ShowAd"); }
void BannerAdComponent::DestroyAd() { NotImplemented("DestroyAd"); }
