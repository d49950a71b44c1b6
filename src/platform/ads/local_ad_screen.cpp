/*
 * Copies the ad network's state onto the scene objects and passes the close button's press back to
 * the network, refreshing straight afterwards so the objects already match the outcome.
 */
#include "platform/ads/local_ad_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/ui/graphics.h"

namespace rs {

namespace {
void SetActiveIfChanged(GameObject* obj, bool active) {
  if (obj && obj->activeSelf() != active) obj->SetActive(active);
}
}  // namespace

void LocalAdScreen::Refresh() {
  const LocalAdNetwork& net = LocalAdNetwork::Get();
  const bool onScreen = net.adOnScreen();
  const bool closable = onScreen && net.closable();
  SetActiveIfChanged(panel.get(), onScreen);
  SetActiveIfChanged(closeButton.get(), closable);
  SetActiveIfChanged(banner.get(), net.bannerOnScreen());
  // The small bias stops float noise from adding a second: 3.00005 shows 3, not 4. The floor of 1
  // keeps 0 from showing while the ad still cannot be closed.
  countdownText = onScreen && !closable
                      ? std::to_string(std::max(1, int(std::ceil(net.countdown() - 1e-4f))))
                      : std::string();
  if (countdownLabel) countdownLabel->text = countdownText;
}

bool LocalAdScreen::PressClose() {
  if (!closeButton || !closeButton->activeInHierarchy()) return false;
  const bool closed = LocalAdNetwork::Get().Close();
  Refresh();
  return closed;
}

}  // namespace rs
