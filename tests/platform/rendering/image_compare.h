#pragma once
// Looking at rendered pictures in tests.

#include <string>

#include "core/math.h"
#include "platform/rendering/image.h"

namespace rs {

// Mean brightness (0..255) of the square of pixels around a point.
float Luma(const RgbImage& img, Vec2 at, int radius = 1);
// Pixels of a rectangle (x1, y1 exclusive; -1: the image's edge) where any channel differs
// by more than the tolerance.
int DifferingPixels(const RgbImage& a, const RgbImage& b, int x0 = 0, int y0 = 0, int x1 = -1,
                    int y1 = -1, int tolerance = 8);
// A PNG file as RGB; empty when it cannot be read.
RgbImage LoadPng(const std::string& path);

}  // namespace rs
