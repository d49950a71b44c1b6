#pragma once
// The interface toolkit: canvases of reference size 1920x1080 scaled to the screen, rect
// nodes with anchors and pivots, text and rich text, images, raw images, buttons, toggles,
// slider, integer input field, vertical list, on-screen joystick, hue-ring colour picker,
// tweens, and pointer events per finger. UI objects are ordinary scene objects carrying
// these components, named so that scripts and the dump find them.
//
// Where things are:
//   ui/rect.h          Canvas, RectTransform, UiGroup, RectMask, UiEvent,
//                      RectangleContainsScreenPoint
//   ui/graphics.h      Graphic, Image (with rounded vector shapes), RawImage, Text
//   ui/shapes.h        soft-edged vector shapes: polygons, lines, rounded rects, arcs
//   ui/icons.h         Icon and the icons drawn by code
//   ui/rich_text.h     UTF-8 and <color=#RRGGBB> parsing
//   ui/pointer.h       PointerData, PointerEvents (listeners from code), Selectable
//   ui/controls.h      Button, Toggle, ToggleGroup, Slider, InputField, VerticalLayoutGroup
//   ui/joystick.h      Joystick
//   ui/color_picker.h  ColorPicker, HsvToRgb, RgbToHsv
//   ui/animator.h      UiAnimator (bool states and trigger clips)
//   ui/ui_system.h     UiSystem: pointer delivery, hit tests, layout, draw list
//   ui/factory.h       ui::Create... helpers that build each control from code

#include "platform/ui/animator.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/controls.h"
#include "platform/ui/factory.h"
#include "platform/ui/graphics.h"
#include "platform/ui/icons.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_system.h"
