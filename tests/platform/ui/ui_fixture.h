#pragma once
// A scene with one canvas on a 1280x720 screen (0.667 px per canvas unit), fed through the
// real input queue.

#include <gtest/gtest.h>

#include "platform/engine_state.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineState::ResetAll();
    Input::Reset();
    Canvas::SetScreenSize(1280, 720);
    Scene::SetActive(&scene);
    canvas = ui::CreateCanvas(scene, "Canvas");
    root = canvas->gameObject();
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    Input::Reset();
  }
  UiSystem& system() { return UiSystem::Of(scene); }
  // Applies the queued input as the start of a frame does.
  void Frame() {
    Input::BeginFrame();
    system().ProcessInput();
  }
  void Touch(int finger, TouchPhase phase, Vec2 at) {
    Input::FeedTouch(finger, phase, at);
    Frame();
  }
  // A button of 300x100 canvas units with its centre at a canvas point from the bottom-left.
  Button* MakeButton(const std::string& name, Vec2 centre) {
    Button* b = ui::CreateButton(root, name, name, Vec2(300, 100));
    b->GetComponent<RectTransform>()->Place(Vec2(0.0f), centre, Vec2(300, 100), Vec2(0.5f));
    return b;
  }
  Vec2 CentreOf(const Component* c) {
    return c->GetComponent<RectTransform>()->screenRect().center();
  }

  Scene scene{"UiTest"};
  Canvas* canvas = nullptr;
  GameObject* root = nullptr;
};

}  // namespace rs
