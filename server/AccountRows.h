#pragma once
#include "server/AccountStore.h"

// How a result row becomes an account or a view, for every engine. `Row` answers Text, Integer,
// OptionalText, IsNull and Flag by column number.
namespace woodspin::server {

// The columns ReadAccount and ReadView expect, in this order, in every engine's schema.
inline constexpr const char* kAccountColumns =
    "id, app_id, device_id, ads_id, platform, locked, coin, money, exp, level_map_current, win, lose, high_record, "
    "game_data, buy_no_ads, tapjoy_clicks, fyber_clicks, created_at, last_login";
inline constexpr const char* kViewColumns = "id, account_id, position, cooldown_key, confirmed_at, amount, received";

template <class Row>
Account ReadAccount(const Row& row) {
  Account a;
  a.id = row.Text(0);
  a.gamePackageId = row.Text(1);
  a.deviceId = row.Text(2);
  a.adsId = row.OptionalText(3);
  a.platform = static_cast<int>(row.Integer(4));
  a.locked = row.Flag(5);
  a.coin = row.Integer(6);
  a.money = row.Integer(7);
  a.exp = row.Integer(8);
  a.levelMapCurrent = row.Integer(9);
  a.win = row.Integer(10);
  a.lose = row.Integer(11);
  a.highRecord = row.Integer(12);
  a.gameData = row.Text(13);
  a.buyNoAds = row.Flag(14);
  a.tapjoyClicks = row.Integer(15);
  a.fyberClicks = row.Integer(16);
  a.createdAt = row.Integer(17);
  a.lastLogin = row.Integer(18);
  return a;
}

template <class Row>
RewardView ReadView(const Row& row) {
  RewardView v;
  v.id = row.Text(0);
  v.accountId = row.Text(1);
  v.position = static_cast<AdPosition>(row.Integer(2));
  v.cooldownKey = row.Text(3);
  if (!row.IsNull(4)) v.confirmedAt = row.Integer(4);
  v.amount = row.Integer(5);
  v.received = row.Flag(6);
  return v;
}

}  // namespace woodspin::server
