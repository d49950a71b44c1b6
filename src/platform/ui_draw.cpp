/*
 * Keeps one process-wide draw list, made on the first call.
 */
#include "platform/ui_draw.h"

namespace rs {

UiDrawList& CurrentUiDrawList() {
  static UiDrawList list;
  return list;
}

}  // namespace rs
