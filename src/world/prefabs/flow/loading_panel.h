#pragma once
// The loading panel: a full-screen backdrop with a fill bar and its percentage, shown by the
// loading routine (flow/loading.h) while the next scene loads.

#include <string>

namespace rs {

class GameObject;

// Builds the panel hidden under parent (an object of a canvas), stretched over it. The bar's
// fill is the first image inside it and the percentage the first label, as the loading
// routine reads them; the backdrop and the bar's track are raw images so they do not count.
GameObject* BuildLoadingPanel(GameObject* parent, const std::string& name = "loadingScreen");

}  // namespace rs
