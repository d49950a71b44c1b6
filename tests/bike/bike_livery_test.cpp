// The paint slots of every catalogue bike: an unpainted bike (white tints, as the save file
// has no paint for it) shows its own factory livery, and a paint recolours it.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "catalogue/bike_catalogue.h"
#include "customisation/moto_customs_ref.h"
#include "platform/frame.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

// The colours a slot's panel shows: its material's tint over each texel of its texture.
std::vector<Vec3> PanelColours(GameObject* bike, const std::string& slot) {
  for (MeshRenderer* r : bike->GetComponentsInChildren<MeshRenderer>())
    for (const MaterialRef& m : r->materials()) {
      if (!m || m->name.rfind(slot, 0) != 0) continue;
      std::vector<Vec3> out;
      if (!m->mainTexture) return {Vec3(m->color)};
      const std::vector<uint8_t>& px = m->mainTexture->pixels();
      for (size_t i = 0; i + 3 < px.size(); i += 4)
        out.push_back(Vec3(px[i], px[i + 1], px[i + 2]) / 255.0f * Vec3(m->color));
      return out;
    }
  return {};
}

Vec3 Mean(const std::vector<Vec3>& colours) {
  Vec3 sum(0.0f);
  for (Vec3 c : colours) sum += c;
  return colours.empty() ? sum : sum / float(colours.size());
}

TEST(BikeLivery, AnUnpaintedBikeShowsItsFactoryLiveryAndAPaintRecoloursIt) {
  auto store = KeyValueStore::InMemory();
  KeyValueStore::SetCurrent(store.get());
  {
    FrameLoop loop;
    Scene scene("Livery");
    Scene::SetActive(&scene);
    std::set<std::vector<float>> liveries;  // every bike's mean colour of each slot
    for (int i = 0; i < int(GameBikeCatalogue().size()); ++i) {
      GameObject* bike = BuildBike(scene, GameBikeCatalogue()[size_t(i)], i);
      auto* customs = bike->GetComponent<MotoCustonsRef>();
      ASSERT_NE(customs, nullptr);
      customs->LoadModifications();  // nothing stored: every slot white
      EXPECT_EQ(customs->atualpColor, Vec4(1.0f));
      std::vector<float> means;
      for (const char* slot : {"ColorPrimary", "ColorSecondary", "ColorTerciary"}) {
        const std::vector<Vec3> panel = PanelColours(bike, slot);
        ASSERT_FALSE(panel.empty()) << slot;
        int coloured = 0;
        for (Vec3 c : panel) coloured += glm::length(Vec3(1.0f) - c) > 0.2f;
        // The tank at least (a frame may be white from the factory).
        if (slot[5] == 'P') {
          EXPECT_GT(coloured, int(panel.size()) / 4) << bike->name() << "'s tank is white";
        }
        const Vec3 m = Mean(panel);
        means.insert(means.end(), {m.r, m.g, m.b});
      }
      liveries.insert(means);
      // Painted red, the tank reads red, its graphics still lighter and darker.
      customs->ApplyColor(Vec4(1.0f, 0.0f, 0.0f, 1.0f), 0);
      const std::vector<Vec3> red = PanelColours(bike, "ColorPrimary");
      const Vec3 m = Mean(red);
      EXPECT_GT(m.r, 0.4f) << bike->name();
      EXPECT_LT(m.g + m.b, 0.1f * m.r) << bike->name();
      float lo = 1.0f, hi = 0.0f;
      for (Vec3 c : red) lo = std::min(lo, c.r), hi = std::max(hi, c.r);
      EXPECT_GT(hi - lo, 0.3f) << bike->name() << ": the stripes are gone";
    }
    EXPECT_EQ(liveries.size(), GameBikeCatalogue().size()) << "two bikes wear one livery";
    Scene::SetActive(nullptr);
  }
  KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace rs
