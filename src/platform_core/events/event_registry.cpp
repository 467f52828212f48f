/*
 * Keeps subscriptions in one flat list in order of registration, which lookups scan and preserve.
 * Lookups return copies, so a caller can go through them while listeners are added or dropped.
 * Removal matches either one page's listener or a whole window label.
 */
#include "platform_core/events/event_registry.hpp"

#include <algorithm>

namespace kiv::platform {

std::uint32_t EventRegistry::listen(std::string event, PageRef owner,
                                    std::optional<std::string> target, std::uint64_t handlerId) {
  const std::uint32_t id = nextId_++;
  listeners_.push_back({std::move(event), id, std::move(owner), std::move(target), handlerId});
  return id;
}

void EventRegistry::unlisten(const PageRef& owner, std::string_view event, std::uint32_t eventId) {
  std::erase_if(listeners_, [&](const Listener& l) {
    // The owner comparison includes the generation, so a page cannot end a subscription made by an
    // earlier load of its window.
    return l.eventId == eventId && l.event == event && l.owner == owner;
  });
}

void EventRegistry::drop_window(std::string_view windowLabel) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.owner.windowLabel == windowLabel; });
}

std::vector<Listener> EventRegistry::listeners_for(std::string_view event,
                                                   std::string_view addressedTo) const {
  std::vector<Listener> out;
  for (const Listener& l : listeners_) {
    // A listener with target "a" is skipped for an event addressed to "b"; one without a target
    // matches both.
    if (l.event == event && (!l.target || *l.target == addressedTo)) out.push_back(l);
  }
  return out;
}

std::vector<Listener> EventRegistry::listeners_for_all(std::string_view event) const {
  std::vector<Listener> out;
  std::copy_if(listeners_.begin(), listeners_.end(), std::back_inserter(out),
               [&](const Listener& l) { return l.event == event; });
  return out;
}

bool EventRegistry::page_listens_to_own(const PageRef& page, std::string_view event) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    // An absent target compares unequal to any label, so listeners for any window do not count
    // here.
    return l.event == event && l.owner == page && l.target == page.windowLabel;
  });
}

}  // namespace kiv::platform
