// The local ad network: answers load requests after its load delay, with an ad at its fill
// rate, and plays one full-screen ad at a time for its ad length.
//
// Every callback is raised on a short-lived thread of the network's own, as a real SDK
// raises them off the main thread. Advance waits for that thread before it returns, so a run
// at a fixed frame time gets the same answers in the same frames every time.

#include <algorithm>
#include <thread>

#include "platform/ads.h"

namespace rs {

// The record shared by an ad's handle and the network. A full-screen ad goes from loaded to shown,
// then waits in the queue or takes the screen, where remaining runs down until closable is set.
struct LocalAdState {
  enum class Kind { Banner, Interstitial, Rewarded } kind = Kind::Banner;
  std::string adUnitId;
  bool loaded = false;
  bool shown = false;
  bool destroyed = false;
  bool closable = false;
  double remaining = 0.0;  // s of the countdown left while on screen
  // A plain pointer to the view, cleared by Destroy, which the view's destructor also calls; a
  // pending load answer must check it before use.
  BannerView* banner = nullptr;
  // Weak, so an ad the game drops without showing is released. A strong pointer would form a
  // cycle, because the handle owns this state.
  std::weak_ptr<InterstitialAd> interstitial;
  std::weak_ptr<RewardedAd> rewarded;
  std::function<void(AdReward)> earned;
  // The network holds a shown ad until its closed event has been raised, as an SDK retains
  // the ad it presents: the game may drop its handle in the meantime.
  std::shared_ptr<void> keepAlive;
};

namespace {
constexpr double kTimeEpsilon = 1e-6;  // s; frame times summed in floats land a hair short
}

const AdSettings& ConfiguredAdSettings() {
  return LocalAdNetwork::Get().settings();
}

LocalAdNetwork& LocalAdNetwork::Get() {
  static LocalAdNetwork network;
  return network;
}

void LocalAdNetwork::Reset(const AdSettings& settings, uint64_t seed) {
  // The old events and ads are swapped into these locals, declared outside the locked block, so
  // that whatever their callbacks captured is destroyed after the mutex is released.
  std::vector<Event> dropped;
  std::shared_ptr<LocalAdState> screen;
  std::deque<std::shared_ptr<LocalAdState>> waiting;
  {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    rng_.seed(seed);
    now_ = 0.0;
    nextSeq_ = 0;
    dropped.swap(events_);
    screen.swap(onScreen_);
    waiting.swap(waiting_);
    banners_.clear();
    loadRequests_ = 0;
    adsShown_ = 0;
  }
  // Break the hold of shown ads on their handles; release outside the lock.
  if (screen) screen->keepAlive.reset();
  for (auto& w : waiting) w->keepAlive.reset();
}

// The lock is recursive because callers such as LoadFullScreen already hold it. A negative delay
// counts as 0, and nextSeq_ records the order among events due at the same time.
void LocalAdNetwork::Schedule(double delay, std::function<void()> fire) {
  std::lock_guard lock(mutex_);
  events_.push_back({now_ + std::max(0.0, delay), nextSeq_++, std::move(fire)});
}

// Expects the caller to hold the lock, as it advances the shared generator. Both callers check the
// unit identifier first, so a misconfigured request uses up no draw and leaves later results
// unchanged.
bool LocalAdNetwork::DrawFill() {
  // 53 random bits as a double in [0, 1): a fill rate of 1 always fills, 0 never does.
  const double u = double(rng_() >> 11) * 0x1.0p-53;
  return u < double(settings_.fillRate);
}

const std::string& LocalAdNetwork::UnitFor(AdFormat format) const {
  return format == AdFormat::Interstitial ? settings_.interstitialAdUnitId
                                          : settings_.rewardedAdUnitId;
}

// Works in two stages: under the lock it moves the clock and the countdown and takes out the due
// events, then it fires them with the lock released. An event scheduled by a callback, even with
// delay 0, waits for the next Advance.
void LocalAdNetwork::Advance(double realSeconds) {
  std::vector<Event> due;
  {
    std::lock_guard lock(mutex_);
    now_ += std::max(0.0, realSeconds);
    // Only the ad on screen counts down; those in waiting_ keep their full length until Present
    // gives them the screen.
    if (onScreen_ && !onScreen_->closable) {
      onScreen_->remaining -= std::max(0.0, realSeconds);
      if (onScreen_->remaining <= kTimeEpsilon) {
        onScreen_->remaining = 0.0;
        onScreen_->closable = true;
        if (onScreen_->kind == LocalAdState::Kind::Rewarded && onScreen_->earned) {
          auto earned = onScreen_->earned;
          // Pushed before the due events are split off, so the reward is raised within this same
          // Advance.
          events_.push_back({now_, nextSeq_++, [earned] { earned(AdReward{"Reward", 1.0}); }});
        }
      }
    }
    // Events still in the future move to the front and stay in events_; the tail from split
    // onwards is due.
    auto split = std::stable_partition(events_.begin(), events_.end(),
                                       [&](const Event& e) { return e.at > now_ + kTimeEpsilon; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
    events_.erase(split, events_.end());
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
    // Time first, then scheduling order: two answers due at 2.0 s fire in the order they were
    // requested.
    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
  });
  std::thread worker([&due] {
    for (Event& e : due) e.fire();
  });
  // The mutex must not be held here: callbacks lock it from the worker, and a recursive mutex
  // admits only its owning thread, so the join would never end.
  worker.join();
}

double LocalAdNetwork::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool LocalAdNetwork::adOnScreen() const {
  std::lock_guard lock(mutex_);
  return onScreen_ != nullptr;
}

std::optional<AdFormat> LocalAdNetwork::formatOnScreen() const {
  std::lock_guard lock(mutex_);
  if (!onScreen_) return std::nullopt;
  return onScreen_->kind == LocalAdState::Kind::Rewarded ? AdFormat::Rewarded
                                                         : AdFormat::Interstitial;
}

float LocalAdNetwork::countdown() const {
  std::lock_guard lock(mutex_);
  return onScreen_ ? float(onScreen_->remaining) : 0.0f;
}

bool LocalAdNetwork::closable() const {
  std::lock_guard lock(mutex_);
  return onScreen_ && onScreen_->closable;
}

bool LocalAdNetwork::bannerOnScreen() const {
  std::lock_guard lock(mutex_);
  // The network holds banners weakly, so a view that is gone simply fails to lock and is skipped.
  for (const auto& w : banners_)
    if (auto b = w.lock(); b && b->loaded && !b->destroyed) return true;
  return false;
}

int LocalAdNetwork::loadRequests() const {
  std::lock_guard lock(mutex_);
  return loadRequests_;
}

int LocalAdNetwork::adsShown() const {
  std::lock_guard lock(mutex_);
  return adsShown_;
}

void LocalAdNetwork::Present(const std::shared_ptr<LocalAdState>& ad) {
  // Called with the lock held.
  if (onScreen_) {
    // A waiting ad isn't counted in adsShown_ until Close brings it back through Present.
    waiting_.push_back(ad);
    return;
  }
  onScreen_ = ad;
  ++adsShown_;
  ad->remaining = std::max(0.0, double(settings_.adLength));
  ad->closable = false;
  if (ad->remaining <= kTimeEpsilon) {
    // No countdown: the close button is up at once, and a rewarded ad has been watched.
    ad->remaining = 0.0;
    ad->closable = true;
    if (ad->kind == LocalAdState::Kind::Rewarded && ad->earned) {
      auto earned = ad->earned;
      // This runs outside Advance's own countdown step, so the reward is raised at the next
      // Advance.
      events_.push_back({now_, nextSeq_++, [earned] { earned(AdReward{"Reward", 1.0}); }});
    }
  }
}

// Frees the screen at once but only schedules the closed event, so the game's handler runs on the
// network's thread and not inside this call. The first waiting ad takes the screen before the
// function returns.
bool LocalAdNetwork::Close() {
  std::lock_guard lock(mutex_);
  if (!onScreen_ || !onScreen_->closable) return false;
  std::shared_ptr<LocalAdState> ad = std::move(onScreen_);
  onScreen_.reset();
  events_.push_back({now_, nextSeq_++, [ad] {
                       // The handler is copied out because releasing keepAlive may destroy the ad
                       // that owns it; the copy can still be called afterwards.
                       std::function<void()> closed;
                       if (ad->kind == LocalAdState::Kind::Interstitial) {
                         if (auto owner = ad->interstitial.lock())
                           closed = owner->OnAdFullScreenContentClosed;
                       } else if (auto owner = ad->rewarded.lock()) {
                         closed = owner->OnAdFullScreenContentClosed;
                       }
                       ad->keepAlive.reset();
                       if (closed) closed();
                     }});
  if (!waiting_.empty()) {
    auto next = waiting_.front();
    waiting_.pop_front();
    Present(next);
  }
  return true;
}

// The outcome is decided now, but success and failure alike are answered after the load delay, so
// answer never runs inside the call. Requests that fail count in loadRequests_ too.
void LocalAdNetwork::LoadFullScreen(
    AdFormat format, const std::string& adUnitId,
    std::function<void(std::shared_ptr<LocalAdState>, std::optional<AdError>)> answer) {
  std::lock_guard lock(mutex_);
  ++loadRequests_;
  const double delay = std::max(0.0f, settings_.loadDelay);
  const std::string& expected = UnitFor(format);
  if (adUnitId.empty() || adUnitId != expected) {
    std::string why = "ad unit '" + adUnitId + "' is not configured for " +
                      (format == AdFormat::Interstitial ? "interstitial" : "rewarded") +
                      " ads (see ads.json)";
    Schedule(delay, [answer, why] { answer(nullptr, AdError{why}); });
    return;
  }
  if (!DrawFill()) {
    Schedule(delay, [answer] { answer(nullptr, AdError{"no fill"}); });
    return;
  }
  auto state = std::make_shared<LocalAdState>();
  state->kind = format == AdFormat::Interstitial ? LocalAdState::Kind::Interstitial
                                                 : LocalAdState::Kind::Rewarded;
  state->adUnitId = adUnitId;
  Schedule(delay, [answer, state] {
    // Set before the answer, so the game's callback can already find CanShowAd true and show the
    // ad.
    state->loaded = true;
    answer(state, std::nullopt);
  });
}

// ---- MobileAds ----

void MobileAds::Initialize(std::function<void()> onInitComplete) {
  if (!onInitComplete) return;
  // Even with no delay, the callback comes at the next Advance and never from inside Initialize.
  LocalAdNetwork::Get().Schedule(0.0, std::move(onInitComplete));
}

// ---- BannerView ----

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition)
    : state_(std::make_shared<LocalAdState>()) {
  state_->kind = LocalAdState::Kind::Banner;
  state_->adUnitId = std::move(adUnitId);
  state_->banner = this;
  LocalAdNetwork& net = LocalAdNetwork::Get();
  std::lock_guard lock(net.mutex_);
  net.banners_.push_back(state_);
}

BannerView::~BannerView() {
  Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  std::lock_guard lock(net.mutex_);
  ++net.loadRequests_;
  if (state_->destroyed) return;
  // A banner that gets no ad stays empty; nothing is raised.
  if (state_->adUnitId.empty() || state_->adUnitId != net.settings_.bannerAdUnitId ||
      !net.DrawFill())
    return;
  // The event holds the shared state and not the view, which may be destroyed during the load
  // delay; the state then tells it so.
  auto state = state_;
  net.Schedule(std::max(0.0f, net.settings_.loadDelay), [state] {
    std::function<void()> loaded;
    {
      std::lock_guard lock(LocalAdNetwork::Get().mutex_);
      if (state->destroyed || !state->banner) return;
      state->loaded = true;
      // Copied under the lock and called after it is released, so the handler doesn't run with the
      // network locked.
      loaded = state->banner->OnBannerAdLoaded;
    }
    if (loaded) loaded();
  });
}

void BannerView::Destroy() {
  std::lock_guard lock(LocalAdNetwork::Get().mutex_);
  state_->destroyed = true;
  state_->banner = nullptr;
}

// ---- InterstitialAd ----

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LocalAdNetwork::Get().LoadFullScreen(
      AdFormat::Interstitial, adUnitId,
      [callback](std::shared_ptr<LocalAdState> state, std::optional<AdError> error) {
        // Without a callback nobody could receive the ad, so no handle is made.
        if (!callback) return;
        if (!state) return callback(nullptr, std::move(error));
        auto ad = std::make_shared<InterstitialAd>();
        ad->state_ = state;
        state->interstitial = ad;
        callback(std::move(ad), std::nullopt);
      });
}

bool InterstitialAd::CanShowAd() const {
  std::lock_guard lock(LocalAdNetwork::Get().mutex_);
  return state_ && state_->loaded && !state_->shown && !state_->destroyed;
}

void InterstitialAd::Show() {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  std::lock_guard lock(net.mutex_);
  if (!state_ || !state_->loaded || state_->shown || state_->destroyed) return;
  state_->shown = true;
  // shared_from_this needs an ad owned by a shared_ptr, which Load provides through make_shared.
  state_->keepAlive = shared_from_this();
  net.Present(state_);
}

// Only marks the state; CanShowAd and Show refuse the ad from then on.
void InterstitialAd::Destroy() {
  std::lock_guard lock(LocalAdNetwork::Get().mutex_);
  if (state_) state_->destroyed = true;
}

// ---- RewardedAd ----

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LocalAdNetwork::Get().LoadFullScreen(
      AdFormat::Rewarded, adUnitId,
      [callback](std::shared_ptr<LocalAdState> state, std::optional<AdError> error) {
        if (!callback) return;
        if (!state) return callback(nullptr, std::move(error));
        auto ad = std::make_shared<RewardedAd>();
        ad->state_ = state;
        state->rewarded = ad;
        callback(std::move(ad), std::nullopt);
      });
}

bool RewardedAd::CanShowAd() const {
  std::lock_guard lock(LocalAdNetwork::Get().mutex_);
  return state_ && state_->loaded && !state_->shown && !state_->destroyed;
}

void RewardedAd::Show(std::function<void(AdReward)> onUserEarnedReward) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  std::lock_guard lock(net.mutex_);
  if (!state_ || !state_->loaded || state_->shown || state_->destroyed) return;
  state_->shown = true;
  // Must be set before Present, which schedules the reward straight away when the ad length is 0.
  state_->earned = std::move(onUserEarnedReward);
  state_->keepAlive = shared_from_this();
  net.Present(state_);
}

void RewardedAd::Destroy() {
  std::lock_guard lock(LocalAdNetwork::Get().mutex_);
  if (state_) state_->destroyed = true;
}

// ---- the main-thread queue ----

AdMainThreadQueue& AdMainThreadQueue::Get() {
  static AdMainThreadQueue queue;
  return queue;
}

void AdMainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  work_.push_back(std::move(work));
}

void AdMainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets work run without the lock, so it can call Post; what it posts
    // lands in the emptied work_ and waits for the next Drain.
    batch.swap(work_);
  }
  for (auto& w : batch) w();
}

void AdMainThreadQueue::Clear() {
  // Declared before the lock, so it is destroyed after the lock is released, along with whatever
  // the dropped work captured.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(work_);
}

std::size_t AdMainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return work_.size();
}

void AdsBeginFrame(float realSeconds) {
  // Advance must come first: it returns after its callbacks have run, so work they post is drained
  // in this same frame and not one later.
  LocalAdNetwork::Get().Advance(realSeconds);
  AdMainThreadQueue::Get().Drain();
}

}  // namespace rs
