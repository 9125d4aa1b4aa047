#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/App/Engine.h"

namespace platform {

// What an offer wall's servers send our back-end when a user has completed an
// offer: a signed currency callback. The stand-ins play those servers: they post
// from the engine's worker threads (another machine, in the real world), so the
// game's frames never wait on it; the answer is written down on the main thread.
struct CurrencyCallback {
  std::string wall;           // "tapjoy" or "fyber": the wall's name in the path and the signed text
  std::string transactionId;  // made per completion; a replay sends the same one
  std::string userId;
  std::string appKey;
  std::int64_t amount = 0;
};

enum class DeliveryState { Pending, Credited, Refused, Failed };

struct Delivery {
  DeliveryState state = DeliveryState::Failed;
  int httpStatus = 0;  // 0: no reply
  std::string code;    // the reply's "success"."code", or why nothing was sent
};

// Settings: "offerWalls.backend" (the back-end's origin, e.g. https://127.0.0.1:8443; without it
// nothing is sent), "offerWalls.caFile" (the authority that signed its certificate), and
// "offerWalls.secret" (the game's offer-wall callback secret, as the back-end holds it).
//
// An engine system: the deliveries belong to the engine it was installed on,
// and the engine's end waits for those under way (a credit the walls' servers
// have begun is not lost with the game), so a new engine starts with none.
class CurrencyCallbacks : public engine::FrameSystem {
 public:
  struct Impl;
  CurrencyCallbacks();
  ~CurrencyCallbacks() override;

  // Adds the callbacks to the engine once; InstallSdk and the stand-ins' tests call it.
  static CurrencyCallbacks& Install(engine::Engine& engine);
  // The engine's callbacks; throws std::logic_error when none are installed.
  static CurrencyCallbacks& Get();
  static bool IsInstalled();

  // Signs and posts the callback; answers an id for StatusOf.
  static std::uint64_t Send(CurrencyCallback callback);
  // Posts the callback of `id` again, unchanged (a wall that delivers twice).
  static std::uint64_t Resend(std::uint64_t id);
  static Delivery StatusOf(std::uint64_t id);
  // Blocks until the delivery of `id` is answered or `maxSeconds` of real time pass, and
  // writes the answer down at once; for tests, whose frames do not wait for another machine.
  static Delivery WaitAnswered(std::uint64_t id, double maxSeconds);
  // The id of the newest callback sent, 0 for none.
  static std::uint64_t LastSent();
  static std::size_t PendingCount();
  // The path of a wall's callback on the back-end.
  static std::string PathOf(const std::string& wall);
  // The JSON body, signed with `secret`.
  static std::string SignedBody(const CurrencyCallback& callback, const std::string& secret);

  // Waits for every delivery under way.
  void Shutdown() override;
  // The deliveries, for the helpers of the stand-in's own source.
  Impl& State() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
