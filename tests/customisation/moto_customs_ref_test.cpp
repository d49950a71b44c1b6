/*
 * Checks how a bike's part variants and three paint colours move between the MotoCustonsRef
 * component, the key-value store and the materials on screen. Each test gets a fresh bike and an
 * in-memory store; loading shows one variant per group and paints the slots, ApplyColor repaints
 * and records a colour, and saving writes the current state back. The active scene, current store
 * and log are shared state, so SetUp prepares them before the bike is built and TearDown releases
 * the scene and store.
 */
#include "customisation/moto_customs_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/store.h"

namespace rs {
namespace {

// A small bike: a body with a primary and a secondary material and an unpainted one, an
// exhaust group of three variants painted with the tertiary slot, and a seat group of two.
class PaintedBike : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetActive(&scene);
    KeyValueStore::SetCurrent(store.get());
    // Tests count the log's lines, so entries left by earlier tests must go.
    Log::Clear();
    Log::SetEcho(false);
    root = scene.CreateGameObject("bike");
    custom = root->AddComponent<MotoCustonsRef>();
    body = Renderer(root, "body", {"ColorPrimary_Frame", "Chrome", "ColorSecondary_Tank"});
    fender = Renderer(root, "fender", {"ColorPrimary_Fender"});
    Parts exhausts{"Escapamento", {}, 0};
    for (int i = 0; i < 3; ++i) {
      MeshRenderer* r = Renderer(root, "exhaust" + std::to_string(i), {"ColorTerciary_Pipe"});
      exhaust[i] = r;
      exhausts.parts.push_back(r->gameObject());
    }
    exhausts.parts.push_back(nullptr);  // an empty entry is skipped
    Parts seats{"Banco",
                {Renderer(root, "seat0", {"Leather"})->gameObject(),
                 Renderer(root, "seat1", {"Leather"})->gameObject()},
                0};
    // The groups are copied in, so tests change them through custom->modifications, not through
    // these locals.
    custom->modifications = {exhausts, seats};
    // The index prefixes the store keys, as in "3_Banco".
    custom->indexBike = 3;
  }
  void TearDown() override {
    Log::SetEcho(true);
    // The current store and active scene are cleared here, while the members they point to still
    // exist.
    KeyValueStore::SetCurrent(nullptr);
    Scene::SetActive(nullptr);
  }

  MeshRenderer* Renderer(GameObject* parent, const std::string& name,
                         std::initializer_list<const char*> materials) {
    GameObject* obj = scene.CreateGameObject(name, parent);
    auto* r = obj->AddComponent<MeshRenderer>();
    std::vector<MaterialRef> list;
    for (const char* m : materials) {
      // Every material gets its own object in the same dull colour, so a test can tell painted
      // from untouched and shared from separate.
      auto material = std::make_shared<Material>(m, Vec4(0.1f, 0.2f, 0.3f, 1.0f));
      material->SetFloat("_Glossiness", 0.7f);
      list.push_back(material);
    }
    r->SetMaterials(list);
    return r;
  }
  // Must not be asked about variant 3 of group 0, which is the null entry.
  bool Visible(int group, int variant) const {
    return custom->modifications[group].parts[variant]->activeSelf();
  }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Scene scene{"Test"};
  GameObject* root = nullptr;
  MotoCustonsRef* custom = nullptr;
  MeshRenderer *body = nullptr, *fender = nullptr, *exhaust[3] = {};
};

TEST_F(PaintedBike, NeverCustomisedLoadsFirstVariantsAndWhitePaint) {
  // Starts away from 0 to show that loading resets the index when nothing is stored.
  custom->modifications[0].atualIndex = 2;
  custom->LoadModifications();
  EXPECT_TRUE(Visible(0, 0));
  EXPECT_FALSE(Visible(0, 1));
  EXPECT_FALSE(Visible(0, 2));
  EXPECT_TRUE(Visible(1, 0));
  EXPECT_FALSE(Visible(1, 1));
  EXPECT_EQ(custom->modifications[0].atualIndex, 0);
  for (Vec4 c : {custom->atualpColor, custom->atualsColor, custom->atualtColor})
    EXPECT_EQ(c, Vec4(1.0f));
  EXPECT_EQ(body->materials()[0]->color, Vec4(1.0f));
  EXPECT_EQ(body->materials()[1]->name, "Chrome");  // not a paint slot: left alone
  EXPECT_EQ(body->materials()[1]->color, Vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PaintedBike, SaveWritesTheColourTextAndVariantsAndLoadBringsThemBack) {
  custom->modifications[0].atualIndex = 2;
  custom->modifications[1].atualIndex = 1;
  custom->ApplyColor({1.0f, 0.5f, 0.0f, 1.0f}, 0);
  custom->ApplyColor({0.2f, 0.2f, 0.2f, 1.0f}, 1);
  custom->SaveModifications();
  EXPECT_FALSE(store->hasPending());  // the save went through
  EXPECT_EQ(store->GetString("3_ColorPrimary"), "255,128,0");
  EXPECT_EQ(store->GetString("3_ColorSecondary"), "51,51,51");
  // Slot 2 was not painted in this test, so its starting white is what gets saved.
  EXPECT_EQ(store->GetString("3_ColorTerciary"), "255,255,255");
  EXPECT_EQ(store->GetInt("3_Escapamento", -1), 2);
  EXPECT_EQ(store->GetInt("3_Banco", -1), 1);

  // Unsaved changes are undone by the next load.
  custom->ApplyColor(Vec4(0.0f, 0.0f, 1.0f, 1.0f), 0);
  // Changes only the index in memory; the stored 2 wins at the load.
  custom->modifications[0].atualIndex = 0;
  custom->LoadModifications();
  EXPECT_TRUE(Visible(0, 2));
  EXPECT_FALSE(Visible(0, 0));
  EXPECT_TRUE(Visible(1, 1));
  EXPECT_FLOAT_EQ(custom->atualpColor.g, 128.0f / 255.0f);
  // This variant was hidden at first; the load shows it and paints it in the stored white.
  EXPECT_EQ(exhaust[2]->materials()[0]->color, Vec4(1.0f));

  // A save with no change in between stores the loaded variant again.
  store->SetInt("3_Escapamento", 7);
  // The component's index is the source for saving: its 2 replaces the 7 put straight into the
  // store.
  custom->SaveModifications();
  EXPECT_EQ(store->GetInt("3_Escapamento"), 2);
}

TEST_F(PaintedBike, UnreadableColourTextIsLoggedAndLeavesItsSlotAlone) {
  // A grey that differs from the default white, so a reset by the failed read would show.
  custom->atualsColor = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
  store->SetString("3_ColorPrimary", "1,2,3,4");
  store->SetString("3_ColorSecondary", "12,34");
  store->SetString("3_ColorTerciary", "300,0,0");
  custom->LoadModifications();
  // Only "12,34" is refused. "1,2,3,4" counts as readable with its fourth piece dropped, and
  // "300,0,0" is taken as it is.
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(Log::Lines()[0].text, "Cor inválida em 3_ColorSecondary: 12,34");
  EXPECT_EQ(custom->atualsColor, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // A repaint would have replaced the material with a copy named just "ColorSecondary".
  EXPECT_EQ(body->materials()[2]->name, "ColorSecondary_Tank");  // not repainted
  EXPECT_EQ(custom->atualpColor, Vec4(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1.0f));
  EXPECT_FLOAT_EQ(exhaust[0]->materials()[0]->color.r, 300.0f / 255.0f);  // not clamped
  // The bad slot is still saved from its current colour.
  custom->SaveModifications();
  // 0.5 * 255 = 127.5, which rounds to the even 128.
  EXPECT_EQ(store->GetString("3_ColorSecondary"), "128,128,128");
}

TEST_F(PaintedBike, RepaintingShareOneNewCopyPerSlotOnVisibleRenderers) {
  custom->LoadModifications();  // exhaust 0 visible, 1 and 2 hidden
  // Exhaust 1 was hidden when the load painted, so this is still its original material.
  const MaterialRef hiddenBefore = exhaust[1]->materials()[0];
  custom->ApplyColor({0.0f, 1.0f, 0.0f, 1.0f}, 0);
  const MaterialRef first = body->materials()[0];
  custom->ApplyColor({1.0f, 0.0f, 0.0f, 1.0f}, 0);
  const MaterialRef latest = body->materials()[0];
  // The test still holds the first copy, so the second cannot reuse its address and pass for the
  // same object.
  EXPECT_NE(first, latest);  // a new copy every time
  EXPECT_EQ(fender->materials()[0], latest);
  // The copy carries the bare slot name, and a second ApplyColor still finds it, as the change
  // from first to latest shows.
  EXPECT_EQ(latest->name, "ColorPrimary");
  EXPECT_EQ(latest->color, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  // The fixture sets no _Metallic, so 0.6 is not a value carried over from it, unlike the
  // glossiness below.
  EXPECT_FLOAT_EQ(latest->GetFloat("_Metallic"), 0.6f);
  EXPECT_FLOAT_EQ(latest->GetFloat("_Glossiness"), 0.7f);  // kept from the original
  EXPECT_EQ(body->materials()[2]->color, Vec4(1.0f));      // the secondary is untouched

  custom->ApplyColor({0.0f, 0.0f, 1.0f, 1.0f}, 2);
  EXPECT_EQ(exhaust[0]->materials()[0]->color, Vec4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(exhaust[1]->materials()[0], hiddenBefore);  // hidden variants are not painted
}

TEST_F(PaintedBike, AnyOtherSlotPaintsEveryVisibleMaterialAndRecordsNothing) {
  custom->LoadModifications();
  // The three recorded colours are noted after the load, to compare once the odd slot is painted.
  const Vec4 p = custom->atualpColor, s = custom->atualsColor, t = custom->atualtColor;
  custom->ApplyColor({0.0f, 1.0f, 1.0f, 1.0f}, 5);
  const MaterialRef one = body->materials()[0];
  // Slot 5 has an empty name, and the shared copy takes it. The paint reaches Chrome and Leather
  // too, which no named slot touches.
  EXPECT_EQ(one->name, "");
  // The false leaves out hidden variants, which keep their own materials.
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false))
    for (const MaterialRef& m : r->materials()) EXPECT_EQ(m, one) << r->gameObject()->name();
  EXPECT_EQ(custom->atualpColor, p);
  EXPECT_EQ(custom->atualsColor, s);
  EXPECT_EQ(custom->atualtColor, t);
}

TEST_F(PaintedBike, SlotWithNoVisibleMaterialStillRecordsTheColour) {
  store->SetInt("3_Escapamento", 9);  // no such variant: every exhaust hidden
  custom->LoadModifications();
  for (int j = 0; j < 3; ++j) EXPECT_FALSE(Visible(0, j));
  custom->ApplyColor({0.0f, 0.0f, 0.0f, 1.0f}, 2);
  // The colour is recorded even though no renderer took it, so the save below can store it as
  // "0,0,0".
  EXPECT_EQ(custom->atualtColor, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // The variants were hidden before the load's paint, so they keep their original material.
  EXPECT_EQ(exhaust[0]->materials()[0]->name, "ColorTerciary_Pipe");
  custom->SaveModifications();
  EXPECT_EQ(store->GetString("3_ColorTerciary"), "0,0,0");
  // The index 9 is kept as loaded and written back, neither clamped to the group's size nor reset
  // to 0.
  EXPECT_EQ(store->GetInt("3_Escapamento"), 9);
}

}  // namespace
}  // namespace rs
