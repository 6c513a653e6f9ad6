// The contract's hooks on the recording port: its backend stands for one
// session bus, so a second launch is a second claim on the same backend, and
// a page message is posted through its driver.

#include "platform/shell/test_port/driver.h"
#include "platform/shell/tests/contract/contract.h"

namespace contract {

std::shared_ptr<const shell::Backend> make_backend() { return shell::test_port::backend(); }

std::function<bool()> start_second_launch(const std::shared_ptr<const shell::Backend>& backend,
                                          const std::string& identifier, std::vector<std::string> arguments) {
  auto claim = backend->claim_or_hand_over(identifier, arguments, "/", nullptr);
  const bool handed_over = claim && claim->handed_over;
  return [handed_over] { return handed_over; };
}

std::function<std::string()> post_from_page(const shell::AppHandle& app, const shell::WindowHandle& window,
                                            std::shared_ptr<PageLog>, const std::string& body) {
  const auto& record = shell::test_port::window_record(window);
  const std::size_t index = record.messages.size();
  shell::test_port::post_page_message(app, shell::window_label(window), record.url, body);
  return [&record, index] { return record.messages.at(index).reply.value_or(""); };
}

}  // namespace contract
