#pragma once
// How a fault that ends a component's callback reaches the log: one error line per fault, the
// first time it happens. A missing reference met every frame (an Update that reads a field
// the scene left empty) is reported once per reference and component, not sixty times a
// second; a different reference, or the same one on another component, gets a line of its
// own. What was reported is forgotten when a scene loads.

#include <cstdint>
#include <exception>
#include <string_view>

namespace rs {

class Component;

// Logs the fault that ended `callback` ("Start", "Update", ...; empty for the per-frame
// calls) of component c, unless the same fault of c was logged before.
void ReportComponentFault(const Component* c, std::string_view callback, const std::exception& e);
// Fault lines held back since the last scene load, because they had been logged before.
int64_t RepeatedComponentFaults();

}  // namespace rs
