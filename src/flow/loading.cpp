/*
 * Runs a scene change as a coroutine: the background load's progress is polled once a frame,
 * turned into a fraction and a label for the panel, and tested for releasing the held activation.
 */
#include "flow/loading.h"

#include <algorithm>

#include "core/log.h"
#include "core/numbers.h"
#include "platform/scenes.h"
#include "platform/ui/graphics.h"

namespace rs {

float LoadingFraction(float progress) {
  return std::clamp(progress / kLoadingReleaseProgress, 0.0f, 1.0f);
}

std::string LoadingLabel(float fraction) {
  return std::to_string(RoundHalfEven(double(fraction) * 100.0)) + "%";
}

Routine LoadingRoutine(GameObject* loadingScreen, std::string sceneName) {
  // Held as a Ref, like the fill and label, because scene objects can be destroyed between frames.
  Ref<GameObject> panel = loadingScreen;
  Ref<Image> fill;
  Ref<Text> label;
  if (panel) {
    panel->SetActive(true);
    fill = panel->GetComponentInChildren<Image>();
    label = panel->GetComponentInChildren<Text>();
  } else {
    Log::Error("loading '" + sceneName + "': no loading panel to show; loading anyway");
  }
  const auto load = SceneManager::Get().LoadSceneAsync(sceneName, false);
  if (label) label->text = "0%";
  while (!load->isDone) {
    const float p = load->progress;
    const float f = LoadingFraction(p);
    if (label) label->text = LoadingLabel(f);
    if (fill) fill->fillAmount = f;
    // Raw progress is tested, not the label: 0.797 already reads 100% by rounding but is still
    // held.
    if (p >= kLoadingReleaseProgress) {
      if (label) label->text = "100%";
      load->allowSceneActivation = true;
    }
    co_await NextFrame();
  }
}

}  // namespace rs
