#include "app/demo.h"

#include <algorithm>
#include <cstdio>

#include "core/money.h"
#include "platform/dump.h"

namespace rs {

std::string DemoScript() {
  // Timed for the first bike on the avenue: throttle through the gears, then short pulls on
  // the stick while the engine is in its pull, releasing before the front climbs too far.
  std::string s =
      "# The demo ride: start the engine, ride down the avenue, pull wheelies.\n"
      "0.5 tap engineButton\n"
      "2.0 press forward\n"
      "3.5 joystick 0 -1\n"
      "4.3 joystick 0 0\n";
  char line[64];
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(line, sizeof line, "%.2f joystick 0 -1\n%.2f joystick 0 0\n",
                  4.3 + 0.8 * i - 0.35, 4.3 + 0.8 * i - 0.1);
    s += line;
  }
  s += "14.0 release forward\n"
       "18.0 quit\n";
  return s;
}

void DemoReporter::Observe(double gameTime) {
  const Json bikes = StateDump::Get().Take().value("bikes", Json::array());
  const Json* ridden = nullptr;
  for (const Json& b : bikes)
    if (b.value("inMoto", false)) ridden = &b;
  if (!ridden) return;
  const double speed = ridden->value("speed", 0.0);
  const bool onWheelie = ridden->value("isOnWheelie", false);
  topSpeed_ = std::max(topSpeed_, speed);
  if (onWheelie && wheelieSince_ < 0.0) {
    wheelieSince_ = gameTime;
    ++wheelies_;
  } else if (!onWheelie && wheelieSince_ >= 0.0) {
    longestWheelie_ = std::max(longestWheelie_, gameTime - wheelieSince_);
    wheelieSince_ = -1.0;
  }
  if (gameTime + 1e-9 < nextReport_) return;
  nextReport_ += 1.0;
  std::printf("demo %5.1f s: speed %3.0f, gear %d, engine %s%s", gameTime, speed,
              ridden->value("currGear", 0), ridden->value("statusEngine", false) ? "on" : "off",
              onWheelie ? "" : "\n");
  if (onWheelie)
    std::printf(", wheelie at %.0f degrees, grau %.1f\n", -ridden->value("wheelieInclination", 0.0),
                ridden->value("rewardGrau", 0.0));
}

void DemoReporter::PrintSummary(int moneyBefore, int moneyAfter) const {
  std::printf("demo ride: top speed %.0f, %d wheelie%s, longest %.1f s, earned R$ %s\n", topSpeed_,
              wheelies_, wheelies_ == 1 ? "" : "s", longestWheelie_,
              FormatMoney(moneyAfter - moneyBefore).c_str());
}

}  // namespace rs
