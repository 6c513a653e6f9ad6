/*
 * Keeps a web view's byte count: take_memory and recharge raise or change MemoryBudget::used. Each
 * Charge hands its bytes back through give_back when it is destroyed or overwritten. A Charge
 * holds only a weak pointer, so it may outlive its budget.
 */
#include "platform/shell/resources/memory_budget.h"

#include <algorithm>
#include <utility>

namespace shell::resources {
namespace {

void give_back(Charge& charge) {
  // Clamped so that used cannot wrap below zero. If the budget is already gone, there is nothing
  // to return.
  if (auto budget = charge.budget.lock()) budget->used -= std::min(budget->used, charge.bytes);
  charge.bytes = 0;
  charge.budget.reset();
}

std::string mebibytes(std::size_t bytes) {
  const std::size_t mib = 1024 * 1024;
  // A limit of 64 MiB prints as "64 MiB", while 1000000 prints as "1000000 bytes".
  if (bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Charge::Charge(Charge&& other) noexcept : budget(std::move(other.budget)), bytes(std::exchange(other.bytes, 0)) {}

Charge& Charge::operator=(Charge&& other) noexcept {
  if (this != &other) {
    // The old bytes go back before the new ones are taken over, so used never counts both.
    give_back(*this);
    budget = std::move(other.budget);
    bytes = std::exchange(other.bytes, 0);
  }
  return *this;
}

Charge::~Charge() { give_back(*this); }

std::string over_budget_message(const MemoryBudget& budget) {
  return "the page's images, menus and trays would hold more than " + mebibytes(budget.limit);
}

std::size_t remaining(const MemoryBudget& budget) { return budget.used >= budget.limit ? 0 : budget.limit - budget.used; }

Result<Charge> take_memory(const std::shared_ptr<MemoryBudget>& budget, std::size_t bytes) {
  if (bytes > remaining(*budget)) return fail(over_budget_message(*budget));
  budget->used += bytes;
  return Charge(budget, bytes);
}

Result<> recharge(Charge& charge, std::size_t bytes) {
  auto budget = charge.budget.lock();
  if (!budget) {
    charge.bytes = bytes;
    return {};
  }
  // Only growth is checked. Example: a charge of 100 with used 1000 and limit 1050 asks for 200;
  // it needs 100 more with only 50 left, so it fails. Shrinking always succeeds.
  if (bytes > charge.bytes && bytes - charge.bytes > remaining(*budget)) return fail(over_budget_message(*budget));
  budget->used = budget->used - std::min(budget->used, charge.bytes) + bytes;
  charge.bytes = bytes;
  return {};
}

}  // namespace shell::resources
