// The town's look in a small picture, by its properties rather than against a stored image: a
// sky that is not one flat colour, a bike's shadow on the road under it, no black holes, and
// the lowest shadow option drawing none.
// RS_SHOTS_DIR=DIR keeps the pictures.

#include <gtest/gtest.h>

#include "bike/moto_controller.h"
#include "controls/bike_camera.h"
#include "flow/config_menu.h"
#include "flow/graphics_options.h"
#include "platform/rendering.h"
#include "platform/rendering/settings.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui/rect.h"
#include "support/avenue_ride.h"
#include "support/offscreen_shot.h"

namespace rs {
namespace {

constexpr int kLookWidth = 320, kLookHeight = 180;

int LookLuma(const RgbImage& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

class TownLook : public testing_support::PicturedSessionTest {
 protected:
  TownLook() : PicturedSessionTest(kLookWidth, kLookHeight) {}

  void SetUp() override {
    PicturedSessionTest::SetUp();
    if (HasFatalFailure()) return;
    bike_ = testing_game::PutOnAvenue(0);
    ASSERT_NE(bike_, nullptr);
    Run(1.0f);  // settled on its wheels
    BikeCamera::instance->SetEnabled(false);
    // The interface off: only the town is judged.
    for (Canvas* c : Scene::Active()->FindObjectsOfType<Canvas>())
      c->gameObject()->SetActive(false);
  }
  static void Look(Vec3 from, Vec3 at, Vec3 up = kUp) {
    BikeCamera::instance->transform()->SetPositionAndRotation(from, LookRotation(at - from, up));
  }
  // Where on the road the bike's middle, at this height, casts its shadow.
  Vec3 ShadowOfBike(float height) const {
    Vec3 rays = -kUp;
    for (Light* l : Scene::Active()->ComponentsOfType<Light>())
      if (l->enabled()) {
        rays = l->transform()->forward();
        break;
      }
    const Vec3 ground = bike_->transform()->position() * Vec3(1.0f, 0.0f, 1.0f);
    return ground + Vec3(rays.x, 0.0f, rays.z) * (height / -rays.y);
  }
  struct Shadow {
    int pixels = 0;
    Vec2 centre{0.0f};
    float luma = 0.0f, openLuma = 0.0f;  // the shadow's, and the same road's without the bike
  };
  // The bike's own shadow in this view: pixels darker with the bike than without it, that are
  // not the bike itself (no different with the bike when shadows are off).
  Shadow BikeShadow(const RgbImage& withBike) {
    GameObject* bike = bike_->gameObject();
    const ShadowQuality kept = QualitySettings::shadows;
    bike->SetActive(false);
    const RgbImage without = shot_.Take();
    QualitySettings::shadows = ShadowQuality::Disable;
    const RgbImage plainWithout = shot_.Take();
    bike->SetActive(true);
    const RgbImage plainWith = shot_.Take();
    QualitySettings::shadows = kept;
    Shadow s;
    for (int y = 0; y < kLookHeight; ++y)
      for (int x = 0; x < kLookWidth; ++x) {
        const int dark = LookLuma(without, x, y) - LookLuma(withBike, x, y);
        const int body = std::abs(LookLuma(plainWith, x, y) - LookLuma(plainWithout, x, y));
        if (dark < 12 || body > 4) continue;
        ++s.pixels;
        s.centre += Vec2(x, y);
        s.luma += LookLuma(withBike, x, y);
        s.openLuma += LookLuma(without, x, y);
      }
    if (s.pixels > 0) {
      s.centre /= float(s.pixels);
      s.luma /= float(s.pixels);
      s.openLuma /= float(s.pixels);
    }
    return s;
  }

  MotoController* bike_ = nullptr;
};

TEST_F(TownLook, TheSkyShadesFromTheHorizonUpAndNothingIsBlack) {
  // Along the avenue from rider height, a little up, so the sky fills the top of the picture.
  const Vec3 at = bike_->transform()->position();
  Look(at + Vec3(-6.0f, 1.6f, 0.0f), at + Vec3(30.0f, 4.0f, 0.0f));
  const RgbImage img = shot_.Take("town_look_street");
  ASSERT_EQ(img.width, kLookWidth);
  // The top rows are sky: their colour changes from the top down, and across.
  auto mean = [&](int y0, int y1) {
    Vec3 sum(0.0f);
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kLookWidth; ++x) {
        const uint8_t* p = img.at(x, y);
        sum += Vec3(p[0], p[1], p[2]);
      }
    return sum / float((y1 - y0) * kLookWidth);
  };
  const Vec3 top = mean(0, 4), lower = mean(20, 24);
  EXPECT_GT(glm::length(top - lower), 8.0f) << "a flat sky";
  EXPECT_GT(top.b, top.r + 20.0f) << "blue overhead";
  // No pixel is black (an unlit face, or a NaN from the lighting, shows as black).
  int black = 0;
  for (size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    black += img.rgb[i] + img.rgb[i + 1] + img.rgb[i + 2] <= 3;
  EXPECT_EQ(black, 0);
}

TEST_F(TownLook, TheBikesShadowLiesUnderItDarkerThanTheRoad) {
  const Vec3 at = bike_->transform()->position();
  // From above, looking down at the bike: its footprint and the shadow beside it.
  Look(at + Vec3(0.0f, 7.0f, 0.0f), at, kForward);
  const RgbImage img = shot_.Take("town_look_bike_shadow");
  ASSERT_EQ(img.width, kLookWidth);
  const Shadow s = BikeShadow(img);
  EXPECT_GT(s.pixels, kLookWidth * kLookHeight / 200) << "no shadow of the bike";
  EXPECT_LT(s.luma, 0.75f * s.openLuma);
  // Where the sun puts it: near the road point under the bike's middle along the sun's rays.
  const Vec3 expected =
      Camera::main()->WorldToScreenPoint(ShadowOfBike(0.6f), kLookWidth, kLookHeight);
  EXPECT_LT(glm::length(s.centre - Vec2(expected)), kLookHeight * 0.15f)
      << "shadow at " << s.centre.x << "," << s.centre.y << ", expected near " << expected.x << ","
      << expected.y;
}

TEST_F(TownLook, TheLowestShadowOptionDrawsNoShadows) {
  ApplyShadowOption(0);
  const Vec3 at = bike_->transform()->position();
  Look(at + Vec3(0.0f, 7.0f, 0.0f), at, kForward);
  const RgbImage img = shot_.Take("town_look_lowest");
  EXPECT_EQ(RenderStats::last().shadowCasters, 0);
  EXPECT_LT(BikeShadow(img).pixels, 5);
}

// Ambient occlusion, switched on: the road under the parked bike darkens, nothing anywhere
// grows lighter, and the sky over the street is left as it was (no dark rim where the town
// meets it).
TEST_F(TownLook, AmbientOcclusionShadesUnderTheBikeAndLeavesTheSky) {
  auto* volume = Scene::Active()->FindObjectOfType<PostProcessVolume>(true);
  ASSERT_NE(volume, nullptr);
  auto* ao = volume->profile.Get<AmbientOcclusion>();
  ASSERT_NE(ao, nullptr);
  const Vec3 at = bike_->transform()->position();
  struct View {
    const char* name;
    Vec3 from, to;
  } views[] = {{"side", at + Vec3(0.0f, 1.0f, -4.0f), at + Vec3(0.0f, 0.3f, 0.0f)},
               {"street", at + Vec3(-6.0f, 1.6f, 0.0f), at + Vec3(30.0f, 4.0f, 0.0f)}};
  for (const View& v : views) {
    Look(v.from, v.to);
    ao->active = false;
    const RgbImage open = shot_.Take();
    ao->active = true;
    const RgbImage shaded = shot_.Take(std::string("town_look_ao_") + v.name);
    ao->active = false;
    int lighter = 0;
    for (int y = 0; y < kLookHeight; ++y)
      for (int x = 0; x < kLookWidth; ++x)
        lighter += LookLuma(shaded, x, y) > LookLuma(open, x, y) + 2;
    EXPECT_EQ(lighter, 0) << v.name;
    if (v.name == std::string("side")) {
      // The road just under the bike's middle.
      const Vec3 under =
          Camera::main()->WorldToScreenPoint(at * Vec3(1.0f, 0.0f, 1.0f), kLookWidth, kLookHeight);
      float openSum = 0.0f, shadedSum = 0.0f;
      int n = 0;
      for (int y = int(under.y) - 6; y <= int(under.y) + 6; ++y)
        for (int x = int(under.x) - 16; x <= int(under.x) + 16; ++x) {
          if (x < 0 || y < 0 || x >= kLookWidth || y >= kLookHeight) continue;
          openSum += LookLuma(open, x, y);
          shadedSum += LookLuma(shaded, x, y);
          ++n;
        }
      ASSERT_GT(n, 0);
      EXPECT_LT(shadedSum / n, 0.9f * openSum / n) << "no shade under the bike";
    } else {
      int changed = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kLookWidth; ++x)
          changed += std::abs(LookLuma(shaded, x, y) - LookLuma(open, x, y)) > 2;
      EXPECT_EQ(changed, 0) << "the sky darkened";
    }
  }
}

// The quality levels as the settings store them: the lowest draws no shadows, no full-screen
// pass and no multisampling at half size; the default shadows and the edge-smoothing pass; the
// best every effect (bloom's three passes, ambient occlusion, the composite) and four samples
// a pixel. Whichever, nothing is black.
TEST_F(TownLook, QualityLevelsSwitchShadowsEffectsAndAntiAliasing) {
  struct Case {
    const char* level;
    bool shadows;
    int passes, samples, sceneWidth;
  } cases[] = {{"lowest", false, 0, 0, kLookWidth / 2},
               {"default", true, 1, 0, kLookWidth},
               {"best", true, 5, 4, kLookWidth}};
  const Vec3 at = bike_->transform()->position();
  Look(at + Vec3(0.0f, 7.0f, 0.0f), at, kForward);
  ConfigMenu* menu = Scene::Active()->FindObjectOfType<ConfigMenu>(true);
  ASSERT_NE(menu, nullptr);
  for (const Case& c : cases) {
    ASSERT_TRUE(StoreQualityLevel(KeyValueStore::Get(), c.level));
    menu->CarregarConfiguracoesSalvas();
    LoadGraphicsOptions(KeyValueStore::Get());
    const RgbImage img = shot_.Take(std::string("town_look_quality_") + c.level);
    const RenderStats s = RenderStats::last();
    EXPECT_EQ(s.shadowCasters > 0, c.shadows) << c.level;
    EXPECT_EQ(s.effectDrawCalls, c.passes) << c.level;
    EXPECT_EQ(s.samples, c.samples) << c.level;
    EXPECT_EQ(s.sceneWidth, c.sceneWidth) << c.level;
    int black = 0;
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3)
      black += img.rgb[i] + img.rgb[i + 1] + img.rgb[i + 2] <= 3;
    EXPECT_EQ(black, 0) << c.level;
    const int shadowPixels = BikeShadow(img).pixels;
    if (c.shadows)
      EXPECT_GT(shadowPixels, kLookWidth * kLookHeight / 200) << c.level;
    else
      EXPECT_LT(shadowPixels, 5) << c.level;
  }
  GraphicsOptions::Reset();
}

}  // namespace
}  // namespace rs
