#pragma once
// Advertisements: a banner strip, interstitials and rewarded ads.
//
// The calls follow a mobile ad SDK: initialise once; create a banner, load it and hear when
// it has an ad; load an interstitial or a rewarded ad with a callback that receives the ad or
// an error; ask whether a loaded ad can be shown, show it, hear when the player closed it
// (and, for a rewarded ad, when the player earned the reward); destroy what is no longer
// wanted.
//
// On this machine they are served by LocalAdNetwork, our stand-in for an ad network: its fill
// rate, load delay and ad length come from assets/ads.json (or the command line), and a shown
// ad is a full-screen "Publicidade" panel with a countdown and then a close button. Like a
// real SDK it raises every callback on a thread of its own. Game code must therefore hand a
// callback over to the main thread (AdMainThreadQueue) before it touches game state; the
// queue is drained at the start of each frame.
//
// The network keeps its own clock in real seconds, moved by the frame loop (AdsBeginFrame).
// Loads and countdowns do not stop when the game's time scale is 0, as with a real SDK.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rs {

// ---- settings ----

// The build's ad settings: the three ad unit identifiers of the publisher's account and how
// the local network behaves.
struct AdSettings {
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  float fillRate = 1.0f;   // [0, 1], share of load requests answered with an ad
  float loadDelay = 1.0f;  // s of real time from a load request to its answer, >= 0
  float adLength = 5.0f;   // s of real time a full-screen ad plays before it can be closed, >= 0
};

struct AdSettingsResult {
  AdSettings settings;  // defaults for whatever could not be read
  std::string error;    // empty when the file was read in full
};

// Reads ads.json. Every field is optional except the three unit identifiers; a missing file,
// malformed JSON or a value out of range gives an error naming the file and the field.
AdSettingsResult LoadAdSettings(const std::string& path);
// Where ads.json is (platform/assets.h says where it is looked for); "assets/ads.json" when
// it is nowhere, so that reading it fails with that name.
std::string FindAdSettingsFile();
AdSettingsResult ParseAdSettings(const std::string& json, const std::string& sourceName);
// Applies the command-line overrides "ad-fill", "ad-delay" and "ad-length" (values as typed).
// A bad value is left unapplied and named in the returned error; the others still apply.
std::string ApplyAdOverrides(AdSettings& settings, const std::string& fill,
                             const std::string& delay, const std::string& length);

// The settings this run was started with (ads.json and the command line). The game takes the
// ad unit identifiers it asks for from here.
const AdSettings& ConfiguredAdSettings();

// ---- the SDK's calls ----

struct AdRequest {};  // a new, empty ad request
struct AdError {
  std::string message;
};
struct AdReward {
  std::string type;
  double amount = 0.0;
};
enum class AdSize { Banner };   // the standard 320 x 50 banner
enum class AdPosition { Top };  // the top of the screen
enum class AdFormat { Interstitial, Rewarded };

class MobileAds {
 public:
  // Starts the SDK; onInitComplete is raised on the network's thread when it is ready.
  static void Initialize(std::function<void()> onInitComplete);
};

struct LocalAdState;

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();  // destroys the banner
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Raised on the network's thread when an ad has filled the banner. Set it before LoadAd.
  std::function<void()> OnBannerAdLoaded;
  void LoadAd(const AdRequest& request);
  void Destroy();

 private:
  friend class LocalAdNetwork;
  std::shared_ptr<LocalAdState> state_;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  // Raises callback on the network's thread with the ad, or with no ad and an error.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

  // True while the ad is loaded, not yet shown and not destroyed.
  bool CanShowAd() const;
  void Show();
  void Destroy();
  // Raised on the network's thread when the player has closed the ad.
  std::function<void()> OnAdFullScreenContentClosed;

 private:
  friend class LocalAdNetwork;
  std::shared_ptr<LocalAdState> state_;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

  bool CanShowAd() const;
  // onUserEarnedReward is raised on the network's thread once the ad has played to the end.
  void Show(std::function<void(AdReward)> onUserEarnedReward);
  void Destroy();
  std::function<void()> OnAdFullScreenContentClosed;

 private:
  friend class LocalAdNetwork;
  std::shared_ptr<LocalAdState> state_;
};

// ---- the local network ----

class LocalAdNetwork {
 public:
  static LocalAdNetwork& Get();

  // Forgets every ad and pending answer and starts again at time 0 with these settings.
  // The fill draws come from a generator of the network's own, seeded here.
  void Reset(const AdSettings& settings, uint64_t seed = 1);
  const AdSettings& settings() const { return settings_; }

  // Moves the clock by realSeconds and raises every callback that fell due, in order, on a
  // thread of the network's own; returns once they have all run.
  void Advance(double realSeconds);
  double now() const;

  // What the player sees.
  bool adOnScreen() const;
  std::optional<AdFormat> formatOnScreen() const;
  float countdown() const;  // s left before the close button appears (0 once it has)
  bool closable() const;    // the close button is up
  bool bannerOnScreen() const;

  // The close button: closes the ad on screen once its countdown has run out; its closed
  // event follows at the next Advance. False, and nothing done, when there is nothing to close.
  bool Close();

  // Counters for tests and the dump.
  int loadRequests() const;
  int adsShown() const;

 private:
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;
  friend class MobileAds;
  struct Event {
    double at;
    uint64_t seq;
    std::function<void()> fire;
  };
  void Schedule(double delay, std::function<void()> fire);
  // Decides a load request now: an answer with fill after the load delay.
  bool DrawFill();
  void Present(const std::shared_ptr<LocalAdState>& ad);
  void LoadFullScreen(
      AdFormat format, const std::string& adUnitId,
      std::function<void(std::shared_ptr<LocalAdState>, std::optional<AdError>)> answer);
  const std::string& UnitFor(AdFormat format) const;

  mutable std::recursive_mutex mutex_;
  AdSettings settings_;
  std::mt19937_64 rng_{1};
  double now_ = 0.0;
  uint64_t nextSeq_ = 0;
  std::vector<Event> events_;
  std::shared_ptr<LocalAdState> onScreen_;
  std::deque<std::shared_ptr<LocalAdState>> waiting_;  // shown while another was on screen
  std::vector<std::weak_ptr<LocalAdState>> banners_;
  int loadRequests_ = 0;
  int adsShown_ = 0;
};

// ---- handing callbacks to the main thread ----

// SDK callbacks post here from any thread; the frame loop runs what was posted, in order, at
// the start of the next frame. Work posted while the queue drains waits for the next drain.
class AdMainThreadQueue {
 public:
  static AdMainThreadQueue& Get();
  void Post(std::function<void()> work);
  void Drain();
  void Clear();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

// The start of a frame for the ads: moves the network by the frame's real time, then drains
// the main-thread queue.
void AdsBeginFrame(float realSeconds);

}  // namespace rs
