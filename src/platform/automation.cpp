/*
 * Holds the process's one handler table, created on first call.
 */
#include "platform/automation.h"

namespace rs {

ScriptHandlers& Automation() {
  static ScriptHandlers handlers;
  return handlers;
}

}  // namespace rs
