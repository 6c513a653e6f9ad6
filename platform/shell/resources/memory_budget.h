#pragma once
// The memory that one web view's resources (images, menu nodes, trays) may
// hold. Each resource carries a Charge against its web view's budget, given
// back when the resource is freed: a node kept alive inside a menu after its
// rid was closed still counts, so closing rids cannot take a page past the
// limit.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/shell/runtime/error.h"

namespace shell::resources {

inline constexpr std::size_t default_memory_limit = 64u * 1024 * 1024;

struct MemoryBudget {
  std::size_t limit = default_memory_limit;
  std::size_t used = 0;
};

// Bytes taken from a budget; given back when the charge goes. Move-only.
struct Charge {
  std::weak_ptr<MemoryBudget> budget;
  std::size_t bytes = 0;

  Charge() = default;
  Charge(std::weak_ptr<MemoryBudget> from, std::size_t taken) : budget(std::move(from)), bytes(taken) {}
  Charge(Charge&& other) noexcept;
  Charge& operator=(Charge&& other) noexcept;
  Charge(const Charge&) = delete;
  Charge& operator=(const Charge&) = delete;
  ~Charge();
};

// The error of a resource that would take the budget past its limit.
std::string over_budget_message(const MemoryBudget& budget);

// Takes `bytes` from the budget, or an error (and nothing taken) past its limit.
Result<Charge> take_memory(const std::shared_ptr<MemoryBudget>& budget, std::size_t bytes);
// Changes what `charge` holds to `bytes`; past the limit an error, and the
// charge stays as it was. A charge whose budget is gone changes freely.
Result<> recharge(Charge& charge, std::size_t bytes);
// What is left under the limit.
std::size_t remaining(const MemoryBudget& budget);

}  // namespace shell::resources
