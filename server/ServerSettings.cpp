/*
 * Turns the JSON settings into ServerSettings and answers lookups on the result.
 * ReadServerSettings walks the tree through Section objects, which carry the dotted path of their
 * node, so that the first wrong value throws a SettingsError naming its key. Absent values keep
 * their defaults. CheckServingSettings is a separate, later step for what only serving needs, such
 * as the certificate and the token secret. The lookups on AppSettings turn cooldown types into
 * per-game keys and back, and the account store uses them when it confirms a view.
 */
#include "server/ServerSettings.h"

#include <algorithm>
#include <limits>
#include <regex>
#include <set>

namespace woodspin::server {
namespace {

using nlohmann::json;

// Reads one object of the settings, naming each value by its dotted key in errors.
class Section {
 public:
  // Keeps a reference to the node, not a copy, so the JSON must outlive the Section and every
  // Child made from it. The path is empty only for the root, which therefore adds no leading dot
  // to the keys.
  Section(const json& node, std::string path) : node_(node), path_(std::move(path)) {
    if (!node_.is_object()) Fail(path_.empty() ? "the settings" : path_, "must be an object");
  }

  [[noreturn]] static void Fail(const std::string& key, const std::string& what) {
    throw SettingsError("setting " + key + " " + what);
  }

  std::string Key(std::string_view name) const { return path_.empty() ? std::string(name) : path_ + "." + std::string(name); }
  // An explicit null counts as absent, so writing null for a setting gives its fallback instead of
  // a type error.
  const json* Find(std::string_view name) const {
    auto it = node_.find(name);
    return it == node_.end() || it->is_null() ? nullptr : &*it;
  }

  std::string Text(std::string_view name, std::string fallback) const {
    const json* v = Find(name);
    if (!v) return fallback;
    if (!v->is_string()) Fail(Key(name), "must be a string");
    return v->get<std::string>();
  }

  std::int64_t Integer(std::string_view name, std::int64_t fallback, std::int64_t low, std::int64_t high) const {
    const json* v = Find(name);
    if (!v) return fallback;
    // The unsigned comparison comes first because a value above the signed 64-bit range would turn
    // negative when read as int64_t. The cast of high needs high to be zero or more, as it is for
    // every caller here. A number written with a fraction, such as 8443.0, is refused because JSON
    // holds it as a floating-point value.
    if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) ||
        v->get<std::int64_t>() < low || v->get<std::int64_t>() > high) {
      Fail(Key(name), "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return v->get<std::int64_t>();
  }

  // A duration in seconds, fractions allowed.
  double Seconds(std::string_view name, double fallback, double low, double high) const {
    const json* v = Find(name);
    if (!v) return fallback;
    if (!v->is_number() || v->get<double>() < low || v->get<double>() > high) {
      Fail(Key(name), "must be a number of seconds from " + Number(low) + " to " + Number(high));
    }
    return v->get<double>();
  }

  bool Boolean(std::string_view name, bool fallback) const {
    const json* v = Find(name);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(Key(name), "must be true or false");
    return v->get<bool>();
  }

  // A missing object reads as an empty one, so every value below it takes its fallback and callers
  // need no test for absence. The empty object is static because the returned Section refers to
  // it.
  Section Child(std::string_view name) const {
    static const json empty = json::object();
    const json* v = Find(name);
    return Section(v ? *v : empty, Key(name));
  }

  const json& Node() const { return node_; }

 private:
  // JSON's own formatting keeps the limits short in messages: 0.05 stays 0.05, where
  // std::to_string would give 0.050000.
  static std::string Number(double value) { return json(value).dump(); }

  const json& node_;
  std::string path_;
};

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A key record as the client reads it: only the named members, texts or whole numbers.
json KeyRecord(const Section& app, std::string_view name, std::initializer_list<std::string_view> texts,
               std::initializer_list<std::string_view> numbers = {}) {
  // An absent record becomes JSON null, not an empty object, which is how the rest of the code
  // tells "not set" from "set".
  if (!app.Find(name)) return nullptr;
  Section record = app.Child(name);
  std::set<std::string_view> known(texts);
  known.insert(numbers.begin(), numbers.end());
  // An unknown member stops the read instead of being dropped, so a mistyped key name is reported
  // by its full path.
  for (auto& [member, value] : record.Node().items()) {
    if (!known.count(member)) Section::Fail(record.Key(member), "is not a member of this key record");
  }
  json out = json::object();
  for (auto member : texts) {
    // Only members that have a value are copied; one that is absent or null leaves no trace in the
    // record, rather than an empty text.
    if (record.Find(member)) out[std::string(member)] = record.Text(member, "");
  }
  for (auto member : numbers) {
    if (record.Find(member)) out[std::string(member)] = record.Integer(member, 0, 0, kInt32Max);
  }
  return out;
}

// Reads one entry of "applications". The application id is the only required value, because
// requests are matched to a game by it and the cooldown keys end in it.
AppSettings ReadApplication(const std::string& name, const Section& app) {
  AppSettings out;
  out.name = name;
  out.gamePackageId = app.Text("gamePackageId", "");
  if (out.gamePackageId.empty()) Section::Fail(app.Key("gamePackageId"), "must name the application id");
  out.gameId = app.Integer("gameId", 0, 0, kInt32Max);
  if (const json* config = app.Find("gameConfig")) {
    if (!config->is_object()) Section::Fail(app.Key("gameConfig"), "must be an object");
    out.gameConfig = *config;
  }
  out.adMob = KeyRecord(app, "adMob", {"bannerId", "interId", "rewardedId", "nativeId", "openId", "rewardedInterstitialKey"},
                        {"minimumAdCountdown", "rewardedInterstitialWaiting", "rewardedInterstitialCountdown"});
  out.tapJoy = KeyRecord(app, "tapJoy", {"key"});
  out.fyber = KeyRecord(app, "fyber", {"appId"});
  out.ironSource = KeyRecord(app, "ironSource", {"banner", "interstitial", "reward", "appId"});
  Section cooldowns = app.Child("cooldownSeconds");
  for (auto& [type, value] : cooldowns.Node().items()) {
    // The name must be in kCooldownTypes, since ViewCooldownKey builds keys only from that table
    // and a duration under another name would never apply. The message lists the accepted names.
    if (std::none_of(kCooldownTypes.begin(), kCooldownTypes.end(), [&](const CooldownType& t) { return t.name == type; })) {
      std::string known;
      for (const CooldownType& t : kCooldownTypes) known += (known.empty() ? "" : ", ") + std::string(t.name);
      Section::Fail(cooldowns.Key(type), "is not a cooldown type the game sends (" + known + ")");
    }
    out.cooldownSeconds[type] = cooldowns.Integer(type, 0, 0, kInt32Max);
  }
  Section money = app.Child("rewardMoney");
  // The order must follow the numeric values of AdPosition (Normal 0, Shop 1, Intersitial 2),
  // because ConfirmView indexes this array with the view's position. A position left out grants 0.
  out.rewardMoney = {static_cast<std::int32_t>(money.Integer("Normal", 0, 0, kInt32Max)),
                     static_cast<std::int32_t>(money.Integer("Shop", 0, 0, kInt32Max)),
                     static_cast<std::int32_t>(money.Integer("Intersitial", 0, 0, kInt32Max))};
  out.rewardCallbackSecret = app.Text("rewardCallbackSecret", "");
  out.offerWallCallbackSecret = app.Text("offerWallCallbackSecret", "");
  return out;
}

// "database" is the SQLite file's name, or an object that chooses the engine.
DatabaseSettings ReadDatabase(const Section& root) {
  DatabaseSettings out;
  const json* node = root.Find("database");
  // The short form: a plain string is the SQLite file, and everything else keeps its default. Any
  // other type that is not an object or null is refused by Child below.
  if (node && node->is_string()) {
    out.file = node->get<std::string>();
    if (out.file.empty()) Section::Fail("database", "must name the database file");
    return out;
  }
  Section database = root.Child("database");
  std::string engine = database.Text("engine", "sqlite");
  // PostgreSQL needs a connection address, while SQLite can run on defaults alone. The file name
  // and the connection count are read and checked for either engine.
  if (engine == "postgresql") {
    out.engine = DatabaseEngine::Postgresql;
    out.connection = database.Text("connection", "");
    if (out.connection.empty()) {
      Section::Fail("database.connection", "must give the PostgreSQL connection address when database.engine is postgresql");
    }
  } else if (engine != "sqlite") {
    Section::Fail("database.engine", "must be sqlite or postgresql");
  }
  out.file = database.Text("file", out.file);
  if (out.file.empty()) Section::Fail("database.file", "must name the database file");
  out.connections = static_cast<int>(database.Integer("connections", out.connections, 1, 1000));
  return out;
}

}  // namespace

// Lists the keys by hand, so a setting added to the readers in this file needs an entry here too,
// or the check for unread keys will not know it. A "*" stands for a name the operator chooses or a
// cooldown type.
std::vector<engine::KnownSetting> ServerSettingKeys() {
  using enum engine::SettingKind;
  return {
      {"listen.host", Text},
      {"listen.port", WholeNumber},
      {"listen.plainHttp", TrueOrFalse},
      {"tls.certificate", Text},
      {"tls.key", Text},
      // "database" is the SQLite file's name, or an object that chooses the engine.
      {"database", Text},
      {"database.engine", Text},
      {"database.file", Text},
      {"database.connection", Text},
      {"database.connections", WholeNumber},
      {"token.secret", Text},
      {"token.lifetimeSeconds", WholeNumber},
      {"limits.maxBodyBytes", WholeNumber},
      {"limits.maxHeadBytes", WholeNumber},
      {"limits.maxHeaders", WholeNumber},
      {"limits.handshakeSeconds", Number},
      {"limits.headSeconds", Number},
      {"limits.bodySeconds", Number},
      {"limits.bodyMinBytesPerSecond", WholeNumber},
      {"limits.keepAliveSeconds", Number},
      {"limits.keepAliveMaxRequests", WholeNumber},
      {"limits.writeSeconds", Number},
      {"limits.maxConnections", WholeNumber},
      {"limits.maxConnectionsPerAddress", WholeNumber},
      {"limits.ioThreads", WholeNumber},
      {"limits.threads", WholeNumber},
      {"limits.stopSeconds", Number},
      {"log.requests", TrueOrFalse},
      {"applications.*.gamePackageId", Text},
      {"applications.*.gameId", WholeNumber},
      {"applications.*.gameConfig", Object},
      // The key records are checked member by member when read.
      {"applications.*.adMob", Object},
      {"applications.*.tapJoy", Object},
      {"applications.*.fyber", Object},
      {"applications.*.ironSource", Object},
      {"applications.*.cooldownSeconds.*", WholeNumber},
      {"applications.*.rewardMoney.Normal", WholeNumber},
      {"applications.*.rewardMoney.Shop", WholeNumber},
      {"applications.*.rewardMoney.Intersitial", WholeNumber},
      {"applications.*.rewardCallbackSecret", Text},
      {"applications.*.offerWallCallbackSecret", Text},
  };
}

std::string DatabaseSettings::Describe() const {
  if (engine == DatabaseEngine::Sqlite) return "SQLite " + file;
  // The address's own words, without the password: key=value pairs or a URI's user:password@.
  static const std::regex password(R"((password\s*=\s*)('[^']*'|\S+))", std::regex::icase);
  static const std::regex uriPassword(R"((://[^:/@]*):[^@/]*@)");
  // The quoted form is tried before the unquoted one, because a quoted password may contain
  // spaces: "password='a b' user=x" becomes "password=*** user=x", where matching up to the first
  // space would leave part of it visible. The second replacement keeps the user name of a URI and
  // hides what stands between the colon and the "@".
  std::string shown = std::regex_replace(connection, password, "$1***");
  shown = std::regex_replace(shown, uriPassword, "$1:***@");
  return "PostgreSQL " + shown;
}

std::string AppSettings::CooldownKey(std::string_view type) const { return std::string(type) + "_" + gamePackageId; }

// Strips this game's suffix and looks for the type at the given position. With the id "app",
// "levelUpCD_app" at Normal comes back unchanged, "_app" at Normal becomes "gameplayCD_app", the
// first Normal entry of the table, and "levelUpCD_app" at Shop gives an empty text. Intersitial
// has no entry in the table, so it gives an empty text for every key.
std::string AppSettings::ViewCooldownKey(AdPosition position, std::string_view key) const {
  std::string suffix = "_" + gamePackageId;
  if (!key.ends_with(suffix)) return "";
  std::string_view type = key.substr(0, key.size() - suffix.size());
  for (const CooldownType& t : kCooldownTypes) {
    if (t.position == position && (type.empty() || t.name == type)) return CooldownKey(t.name);
  }
  return "";
}

std::int64_t AppSettings::CooldownFor(std::string_view cooldownKey) const {
  std::string suffix = "_" + gamePackageId;
  // A key no longer than the suffix has no type in front of it, so it starts no cooldown.
  // Otherwise the part before the suffix is looked up: with the id "app", "levelUpCD_app" finds
  // the seconds stored under "levelUpCD".
  if (cooldownKey.size() <= suffix.size() || !cooldownKey.ends_with(suffix)) return 0;
  auto it = cooldownSeconds.find(cooldownKey.substr(0, cooldownKey.size() - suffix.size()));
  return it == cooldownSeconds.end() ? 0 : it->second;
}

// The pointer refers to an element of applications, so it is valid only while that vector is
// neither changed nor destroyed.
const AppSettings* ServerSettings::FindApplication(std::string_view gamePackageId) const {
  for (const auto& app : applications) {
    if (app.gamePackageId == gamePackageId) return &app;
  }
  return nullptr;
}

const AppSettings* ServerSettings::FindApplicationByKey(const json AppSettings::*record, std::string_view member,
                                                        std::string_view key) const {
  for (const auto& app : applications) {
    // The caller chooses the record through a pointer to member, so one search serves both offer
    // walls. Games without that record hold null there and are skipped.
    const json& keys = app.*record;
    if (!keys.is_object()) continue;
    auto it = keys.find(member);
    if (it != keys.end() && it->is_string() && it->get_ref<const std::string&>() == key) return &app;
  }
  return nullptr;
}

// Most fallbacks come from the freshly built result, which keeps the defaults in the struct's
// declaration. Nothing is returned unless every value passed its check, as a failure leaves by
// exception.
ServerSettings ReadServerSettings(const json& values) {
  ServerSettings out;
  Section root(values, "");
  Section listen = root.Child("listen");
  out.host = listen.Text("host", out.host);
  out.port = static_cast<int>(listen.Integer("port", out.port, 0, 65535));
  out.plainHttp = listen.Boolean("plainHttp", false);
  Section tls = root.Child("tls");
  out.certificate = tls.Text("certificate", "");
  out.privateKey = tls.Text("key", "");
  out.database = ReadDatabase(root);
  Section token = root.Child("token");
  out.tokenSecret = token.Text("secret", "");
  out.tokenLifetimeSeconds = token.Integer("lifetimeSeconds", out.tokenLifetimeSeconds, 60, 365LL * 86400);
  Section limits = root.Child("limits");
  // This fallback is written out, as are those of maxHeadBytes and bodyMinBytesPerSecond, so a new
  // default in the struct must be repeated here to take effect.
  out.maxBodyBytes = static_cast<std::size_t>(limits.Integer("maxBodyBytes", 65536, 256, 64LL * 1024 * 1024));
  out.maxHeadBytes = static_cast<std::size_t>(limits.Integer("maxHeadBytes", 16384, 1024, 1024 * 1024));
  out.maxHeaders = static_cast<int>(limits.Integer("maxHeaders", out.maxHeaders, 8, 10000));
  out.handshakeSeconds = limits.Seconds("handshakeSeconds", out.handshakeSeconds, 0.05, 600);
  out.headSeconds = limits.Seconds("headSeconds", out.headSeconds, 0.05, 600);
  out.bodySeconds = limits.Seconds("bodySeconds", out.bodySeconds, 0.05, 3600);
  out.bodyMinBytesPerSecond =
      static_cast<std::size_t>(limits.Integer("bodyMinBytesPerSecond", 65536, 1, 1024LL * 1024 * 1024));
  out.keepAliveSeconds = limits.Seconds("keepAliveSeconds", out.keepAliveSeconds, 0.05, 3600);
  out.keepAliveMaxRequests =
      static_cast<int>(limits.Integer("keepAliveMaxRequests", out.keepAliveMaxRequests, 1, 1000000000));
  out.writeSeconds = limits.Seconds("writeSeconds", out.writeSeconds, 0.05, 600);
  out.maxConnections = static_cast<int>(limits.Integer("maxConnections", out.maxConnections, 1, 10000000));
  out.maxConnectionsPerAddress =
      static_cast<int>(limits.Integer("maxConnectionsPerAddress", out.maxConnectionsPerAddress, 0, 10000000));
  out.ioThreads = static_cast<int>(limits.Integer("ioThreads", out.ioThreads, 0, 1024));
  out.threads = static_cast<int>(limits.Integer("threads", out.threads, 1, 1024));
  out.stopSeconds = limits.Seconds("stopSeconds", out.stopSeconds, 0, 3600);
  out.logRequests = root.Child("log").Boolean("requests", out.logRequests);
  Section apps = root.Child("applications");
  for (auto& [name, value] : apps.Node().items()) {
    // An application set to null is read as an empty object and then refused for its missing
    // gamePackageId.
    AppSettings app = ReadApplication(name, apps.Child(name));
    // Application ids must be unique: FindApplication returns the first match, so a second game
    // with the same id could never be found. The test runs before the new entry is added, or it
    // would find itself.
    if (out.FindApplication(app.gamePackageId)) {
      Section::Fail(apps.Key(name) + ".gamePackageId", "repeats the application id " + app.gamePackageId);
    }
    out.applications.push_back(std::move(app));
  }
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.starts_with("127.");
}

// Kept apart from reading so that a caller that does not serve can load the settings without a
// certificate or a token secret. With plainHttp on, the certificate and key are not required, but
// the host must be loopback.
void CheckServingSettings(const ServerSettings& settings) {
  if (settings.plainHttp && !IsLoopbackHost(settings.host)) {
    throw SettingsError("setting listen.plainHttp is allowed only on a loopback host, not " + settings.host);
  }
  if (!settings.plainHttp && (settings.certificate.empty() || settings.privateKey.empty())) {
    throw SettingsError("settings tls.certificate and tls.key must name the certificate and its private key");
  }
  // An empty secret gets its own message, since it is a missing value rather than a short one. The
  // 32 in the other text repeats kMinimumSecretLength and must change with it.
  if (settings.tokenSecret.size() < kMinimumSecretLength) {
    throw SettingsError(settings.tokenSecret.empty()
                            ? "setting token.secret is not set (pass --dev for a random one in development)"
                            : "setting token.secret must be at least 32 characters long");
  }
  if (settings.applications.empty()) throw SettingsError("setting applications names no application");
}

}  // namespace woodspin::server
