#pragma once
// The delivery app's made-up customers and addresses, and where deliveries go.

#include <string>
#include <vector>

namespace rs {

// Customer names. The app never draws the last entry of either list.
const std::vector<std::string>& DeliveryNames();
const std::vector<std::string>& DeliveryAddresses();

}  // namespace rs
