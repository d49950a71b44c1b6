/*
 * Sets up the ad network from ads.json and the command line, then ties it to the frame loop and
 * the state dump. InstallAds does its work once, at start-up; from then on the events hook drives
 * the network each frame, and AdsDump reads the shared network, record and manager.
 */
#include "ads/monetization_manager.h"
#include "app/session.h"
#include "app/subsystems.h"
#include "core/log.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace rs {

namespace {

std::string Extra(const Options& options, const char* name) {
  auto it = options.extra.find(name);
  return it == options.extra.end() ? std::string() : it->second;
}

Json AdsDump() {
  const AdsRecord& record = AdsRecord::Get();
  const LocalAdNetwork& net = LocalAdNetwork::Get();
  Json out = Json::object();
  out["shown"] = record.shown;
  out["rewarded"] = record.rewarded;
  out["dropped"] = record.dropped;
  out["onScreen"] = net.adOnScreen();
  const auto format = net.formatOnScreen();
  // The format is empty while there is no ad to name, which gives null; a format other than
  // Rewarded reads "interstitial".
  out["format"] =
      !format ? Json(nullptr) : Json(*format == AdFormat::Rewarded ? "rewarded" : "interstitial");
  out["countdown"] = net.countdown();
  out["closable"] = net.closable();
  out["banner"] = net.bannerOnScreen();
  MonetizationManager* m = MonetizationManager::instance;
  out["loadingAd"] = m && m->LoadingAd && m->LoadingAd->activeSelf();
  out["hasRequest"] = m && m->hasRequest;
  return out;
}

}  // namespace

// Start-up work of the ads subsystem: the network's settings, the frame's first step (move
// the network, then run the callbacks it handed to the main thread) and the "ads" dump field.
void InstallAds(Session& session) {
  const AssetLookup file = FindAsset("ads.json");
  AdSettingsResult settings;
  // A file that is not found and one that fails to load both end in settings.error, so start-up
  // logs the problem and carries on.
  if (file.path.empty())
    settings.error = file.error;
  else
    settings = LoadAdSettings(file.path);
  if (!settings.error.empty())
    Log::Error("ads: " + settings.error + "; ads without a configured unit will not load");
  const Options& o = session.options();
  // Applied after the file is read, so the command line wins; an option that was not given arrives
  // as an empty string.
  const std::string overrides = ApplyAdOverrides(settings.settings, Extra(o, "ad-fill"),
                                                 Extra(o, "ad-delay"), Extra(o, "ad-length"));
  if (!overrides.empty()) Log::Error("ads: " + overrides + "; the value from ads.json stays");

  // Callbacks still queued from before must not run in this session's first frame.
  AdMainThreadQueue::Get().Clear();
  LocalAdNetwork::Get().Reset(settings.settings, o.seed);
  AdsRecord::Get().Clear();

  // The lambda reads the time step afresh each frame; being unscaled, it does not follow the
  // game's time scale.
  session.loop().hooks.events.push_back([] { AdsBeginFrame(Time::unscaledDeltaTime); });
  StateDump::Get().Add("ads", AdsDump);
}

}  // namespace rs
