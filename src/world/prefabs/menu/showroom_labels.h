#pragma once
// The showroom's name plates: the shown bike's and car's name, their place in the list and
// the bike's state (locked, in the garage, selected) in plain words and colour, kept in step
// with the main menu as the player browses, buys and selects.

#include <string>
#include <vector>

#include "platform/scene.h"

namespace rs {

class Text;
class Image;

class ShowroomLabels : public Component {
 public:
  struct Entry {
    std::string name;
    std::string kind;  // a word about the vehicle: its style, or how it is unlocked
  };
  std::vector<Entry> bikes, cars;
  Ref<Text> bikeName, bikeInfo, bikeState, carName, carInfo;
  Ref<Image> bikeStateBack;

  void Start() override;
  void Update() override;

 private:
  void ShowBike(int index, int state);
  void ShowCar(int index);
  std::vector<std::string> bikeKeys_;
  int shownBike_ = -2, shownState_ = -2, shownCar_ = -2;
};

}  // namespace rs
