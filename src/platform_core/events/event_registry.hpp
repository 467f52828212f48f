#pragma once
// The pages' event subscriptions. Each listener belongs to one page of one
// window (the window's label and the page's load generation) and names
// either one window or none. GUI thread only.
//
// Delivery: an event addressed to window L reaches the listeners of that
// name whose target is L or no window, in every page; an event sent to all
// reaches every listener of that name. Nothing is queued for pages that
// subscribe later.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::platform {

struct PageRef {
  std::string windowLabel;
  std::uint64_t generation = 0;
  bool operator==(const PageRef&) const = default;
};

struct Listener {
  std::string event;
  std::uint32_t eventId = 0;
  PageRef owner;
  std::optional<std::string> target;  // none: events for any window
  std::uint64_t handlerId = 0;        // the page's callback
};

class EventRegistry {
 public:
  // Answers the new listener's id, unique in the process.
  std::uint32_t listen(std::string event, PageRef owner, std::optional<std::string> target,
                       std::uint64_t handlerId);
  // Ends one of the owner's own subscriptions; unknown ids change nothing.
  void unlisten(const PageRef& owner, std::string_view event, std::uint32_t eventId);
  // Drops every listener of a window's pages (reload, crash, close).
  void drop_window(std::string_view windowLabel);

  std::vector<Listener> listeners_for(std::string_view event, std::string_view addressedTo) const;
  std::vector<Listener> listeners_for_all(std::string_view event) const;

  // Whether the window's own current page listens for `event` addressed to
  // that window itself (the close request is held only then).
  bool page_listens_to_own(const PageRef& page, std::string_view event) const;

  std::size_t size() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
  std::uint32_t nextId_ = 0;
};

}  // namespace kiv::platform
