#include "vehicles/traffic_engine_sound.h"

#include <algorithm>

#include "core/numbers.h"
#include "platform/audio/audio_scene.h"
#include "platform/time.h"
#include "vehicles/car_rules.h"
#include "vehicles/car_sound.h"

namespace rs {

void TrafficEngineSound::Start() {
  for (int i = 0; i < voices; ++i) {
    GameObject* obj = gameObject()->scene()->CreateGameObject("TrafficEngineVoice", gameObject());
    auto* s = obj->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->minDistance = 4.0f;
    s->maxDistance = hearingDistance;
    s->SetVolume(0.0f);
    s->SetClip(clip);
    s->Play();
    voices_.push_back({s, -1});
  }
}

void TrafficEngineSound::Register(GameObject* car) {
  if (!car) return;
  Car c;
  c.controller = car->GetComponent<VehicleController>();
  if (!c.controller) return;
  if (const CarSound* s = car->GetComponent<CarSound>()) {
    c.totalGears = s->totalGears;
    c.maxSpeed = s->maxSpeed;
  }
  DropGoneCars();
  // Room for the most cars the traffic keeps, and as many again for respawned ones that have
  // not yet been dropped, so that no frame grows the list.
  if (cars_.capacity() == 0) cars_.reserve(size_t(2 * kMostCars));
  if (cars_.size() < size_t(2 * kMostCars)) cars_.push_back(c);
}

void TrafficEngineSound::DropGoneCars() {
  // Voices hold indices into the list: they let go of every car and take theirs again.
  for (Voice& v : voices_) v.car = -1;
  cars_.erase(
      std::remove_if(cars_.begin(), cars_.end(), [](const Car& k) { return !k.controller; }),
      cars_.end());
  for (size_t i = 0; i < cars_.size(); ++i)
    if (cars_[i].voice >= 0 && cars_[i].voice < int(voices_.size()))
      voices_[size_t(cars_[i].voice)].car = int(i);
}

int TrafficEngineSound::heard() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.car >= 0;
  return n;
}

const AudioSource* TrafficEngineSound::voice(int i) const {
  return i >= 0 && i < int(voices_.size()) ? voices_[size_t(i)].source.get() : nullptr;
}

const VehicleController* TrafficEngineSound::voiceCar(int i) const {
  if (i < 0 || i >= int(voices_.size())) return nullptr;
  const int car = voices_[size_t(i)].car;
  return car >= 0 ? cars_[size_t(car)].controller.get() : nullptr;
}

void TrafficEngineSound::Update() {
  const Scene* scene = gameObject()->scene();
  const AudioScene* audio = scene ? scene->FindService<AudioScene>() : nullptr;
  const Vec3 ear = audio ? audio->Listener().position : Vec3(0.0f);
  for (Car& c : cars_) {
    c.chosen = false;
    c.distance = c.controller ? glm::length(c.controller->transform()->position() - ear) : 1e30f;
  }
  // The nearest few within hearing: a pass per voice, the list being short.
  for (size_t v = 0; v < voices_.size(); ++v) {
    Car* best = nullptr;
    for (Car& c : cars_)
      if (!c.chosen && c.distance < hearingDistance && (!best || c.distance < best->distance))
        best = &c;
    if (!best) break;
    best->chosen = true;
  }
  // Voices let go of cars no longer chosen, then the chosen cars without one take the free.
  for (Voice& v : voices_)
    if (v.car >= 0 && !cars_[size_t(v.car)].chosen) {
      cars_[size_t(v.car)].voice = -1;
      v.car = -1;
    }
  for (size_t i = 0; i < cars_.size(); ++i) {
    Car& c = cars_[i];
    if (!c.chosen || c.voice >= 0) continue;
    for (size_t k = 0; k < voices_.size(); ++k)
      if (voices_[k].car < 0) {
        voices_[k].car = int(i);
        c.voice = int(k);
        if (AudioSource* s = voices_[k].source.get()) {
          s->SetVolume(0.0f);  // from silence, so the jump to its new car is not heard
          const float speed = c.controller->speed;
          s->SetPitch(CarPitchGoal(speed, CarGear(speed, c.totalGears, c.maxSpeed), c.totalGears,
                                   c.maxSpeed));
        }
        break;
      }
  }
  const float dt = Time::deltaTime;
  for (Voice& v : voices_) {
    AudioSource* s = v.source.get();
    if (!s) continue;
    if (v.car < 0) {
      s->SetVolume(Approach(s->volume(), 0.0f, fadeRate, dt));
      continue;
    }
    const Car& c = cars_[size_t(v.car)];
    s->transform()->SetPosition(c.controller->transform()->position());
    const float speed = c.controller->speed;
    const float goal =
        CarPitchGoal(speed, CarGear(speed, c.totalGears, c.maxSpeed), c.totalGears, c.maxSpeed);
    s->SetPitch(Approach(s->pitch(), goal, EngineFlow, dt));
    const float fade = std::clamp((hearingDistance - c.distance) / fadeDistance, 0.0f, 1.0f);
    s->SetVolume(Approach(s->volume(), volume * fade, fadeRate, dt));
  }
}

}  // namespace rs
