#pragma once

#include <algorithm>
#include <exception>
#include <vector>

namespace climate::realtime {

// Listeners told in the order they were added, each at most once. One that throws does not keep
// the others from hearing the news: the first error is thrown again once all have been told.
template <typename Listener> class ListenerList {
public:
    void add(Listener& listener) {
        if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end()) {
            m_listeners.push_back(&listener);
        }
    }
    void remove(Listener& listener) { std::erase(m_listeners, &listener); }

    // Calls `event(listener)` for every listener.
    template <typename Event> void tell(const Event& event) const {
        std::exception_ptr first;
        // A copy: a listener may add or remove one while it is told.
        const std::vector<Listener*> listeners = m_listeners;
        for (Listener* listener : listeners) {
            try {
                event(*listener);
            } catch (...) {
                if (!first) {
                    first = std::current_exception();
                }
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
    }

private:
    std::vector<Listener*> m_listeners;
};

} // namespace climate::realtime
